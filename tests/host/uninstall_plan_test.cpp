// What the uninstaller removes, decided from the folder's facts, and whether an install into an
// existing folder would hand the user's files to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/installation.hpp"
#include "engine/texts.hpp"
#include "removal/uninstall_plan.hpp"

using namespace removal;
using engine::fileKind;

namespace {

const std::string own = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";

// A removal of an entry, as the table writes it: "name" with everything below it, "=name" alone.
std::vector<entryRemoval> removals(std::initializer_list<std::string> names) {
    std::vector<entryRemoval> r;
    for (const std::string& n : names)
        r.push_back(n[0] == '=' ? entryRemoval{n.substr(1), false} : entryRemoval{n, true});
    return r;
}

// The installation as the installer leaves it, uninstalled by its own 卸载.exe: the record names
// the folder, and the user keeps a file and a folder in it.
uninstallFacts installed(std::string dir) {
    uninstallFacts f;
    f.dir = std::move(dir);
    f.installation = {true, true, fileKind::ours};
    f.recordedDir = f.dir;
    f.entries = {{"Orvik-gauge仪表.exe"}, {"data"}, {"notes.txt"}, {"卸载.exe", true}};
    f.userWide = {{"C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk", "D:\\Roaming\\Orvik-gauge仪表.lnk"},
                  "C:\\Users\\Ann\\AppData\\Roaming\\Vistrel",
                  "HKEY_CURRENT_USER\\Software\\Uninstall\\Orvik"};
    return f;
}

// The plan removes exactly the shortcuts, the settings folder and the record the facts name, or
// none of them.
void expectUserWide(bool removed, const uninstallFacts& f, const uninstallPlan& p) {
    const userWideFacts none;
    const userWideFacts& want = removed ? f.userWide : none;
    EXPECT_EQ(want.shortcuts, p.shortcuts);
    EXPECT_EQ(want.settingsDir, p.settingsDir);
    EXPECT_EQ(want.record, p.record);
}

}   // namespace

namespace removal {
void PrintTo(const entryRemoval& e, std::ostream* os) { *os << (e.withContents ? "" : "=") << e.name; }
}   // namespace removal

TEST(UninstallPlan, TableOfFolders) {
    struct Case {
        const char* what;
        uninstallFacts facts;
        bool isInstallation, removeUserWide;
        std::vector<entryRemoval> entries;
        removalScope delayed;   // wholeTree, deleteUninstaller, removeEmptyFolder
    };
    auto with = [](uninstallFacts f, auto change) {
        change(f);
        return f;
    };
    const std::vector<Case> cases = {
        {"own folder: all of it, the running 卸载.exe after the uninstaller's end",
         installed(own),
         true,
         true,
         removals({"Orvik-gauge仪表.exe", "data", "notes.txt"}),
         {true, true, true}},
        {"own folder, uninstalled by a copy of the setup program: our 卸载.exe goes at once",
         with(installed(own),
              [](uninstallFacts& f) {
                  f.entries = {{"Orvik-gauge仪表.exe"}, {"setup-copy.exe", true}, {"卸载.exe"}};
              }),
         true,
         true,
         removals({"Orvik-gauge仪表.exe", "卸载.exe"}),
         {true, true, true}},
        {"shared folder: the application only, then 卸载.exe, then the folder if empty",
         installed("C:\\Users\\Ann\\Tools"),
         true,
         true,
         removals({"=Orvik-gauge仪表.exe"}),
         {false, true, true}},
        {"known folder named like the product: the two files, the folder stays",
         with(installed(own), [](uninstallFacts& f) { f.folder.isKnownFolder = true; }),
         true,
         true,
         removals({"=Orvik-gauge仪表.exe"}),
         {false, true, false}},
        {"the folder is a link: the two files, never the folder",
         with(installed(own), [](uninstallFacts& f) { f.folder.isLink = true; }),
         true,
         true,
         removals({"=Orvik-gauge仪表.exe"}),
         {false, true, false}},
        {"a drive root: the two files",
         installed("D:\\"),
         true,
         true,
         removals({"=Orvik-gauge仪表.exe"}),
         {false, true, false}},
        {"a link inside: everything beside it goes, but no rd /s that would follow it",
         with(installed(own), [](uninstallFacts& f) { f.holdsLink = true; }),
         true,
         true,
         removals({"Orvik-gauge仪表.exe", "data", "notes.txt"}),
         {false, true, true}},
        {"another program's 卸载.exe in an installation: never deleted, not with the folder either",
         with(installed(own),
              [](uninstallFacts& f) {
                  f.installation.uninstaller = fileKind::foreign;
                  f.entries = {{"Orvik-gauge仪表.exe"}, {"setup-copy.exe", true}, {"卸载.exe"}, {"data"}};
              }),
         true,
         true,
         removals({"Orvik-gauge仪表.exe", "data"}),
         {false, false, true}},
        {"names as the system opens them: \"卸载.exe \" is the other program's 卸载.exe",
         with(installed(own),
              [](uninstallFacts& f) {
                  f.installation.uninstaller = fileKind::foreign;
                  f.entries = {{"Orvik-gauge仪表.exe"}, {"setup-copy.exe", true}, {"卸载.exe "}, {"卸载.EXE.."}};
              }),
         true,
         true,
         removals({"Orvik-gauge仪表.exe"}),
         {false, false, true}},
        {"a 卸载.exe that is no program is not known to be ours: it stays",
         with(installed("C:\\Users\\Ann\\Tools"),
              [](uninstallFacts& f) { f.installation.uninstaller = fileKind::notAProgram; }),
         true,
         true,
         removals({"=Orvik-gauge仪表.exe"}),
         {false, false, true}},
        {"a 卸载.exe that cannot be read stays, and so the folder is not removed whole",
         with(installed(own),
              [](uninstallFacts& f) {
                  f.installation.uninstaller = fileKind::unknown;
                  f.entries = {{"Orvik-gauge仪表.exe"}, {"setup-copy.exe", true}, {"卸载.exe"}, {"data"}};
              }),
         true,
         true,
         removals({"Orvik-gauge仪表.exe", "data"}),
         {false, false, true}},
        {"a folder named 卸载.exe is never handed to del",
         with(installed("C:\\Users\\Ann\\Tools"),
              [](uninstallFacts& f) {
                  f.installation.recordNamesIt = true;
                  f.installation.uninstaller = fileKind::notAFile;
              }),
         true,
         true,
         removals({"=Orvik-gauge仪表.exe"}),
         {false, false, true}},
        {"a second installation by our 卸载.exe: its files go, the recorded one keeps record and shortcuts",
         with(installed("D:\\Copy\\Orvik-gauge仪表"),
              [](uninstallFacts& f) {
                  f.installation.recordNamesIt = false;
                  f.recordedDir = own;
              }),
         true,
         false,
         removals({"Orvik-gauge仪表.exe", "data", "notes.txt"}),
         {true, true, true}},
        {"no record at all, our 卸载.exe beside the application",
         with(installed(own),
              [](uninstallFacts& f) {
                  f.installation.recordNamesIt = false;
                  f.recordedDir.clear();
              }),
         true,
         true,
         removals({"Orvik-gauge仪表.exe", "data", "notes.txt"}),
         {true, true, true}},
        {"the recorded folder is gone: nothing to list, the rest still goes",
         with(installed(own),
              [](uninstallFacts& f) {
                  f.installation.holdsApp = false;
                  f.installation.uninstaller = fileKind::none;
                  f.entries.clear();
              }),
         true,
         true,
         {},
         {true, false, true}},
        // Not an installation: nothing at all, and the installation the record names stays whole.
        {"a downloads folder: another 卸载.exe and the user's copy of the application",
         with(installed("C:\\Users\\Ann\\Downloads"),
              [](uninstallFacts& f) {
                  f.installation = {false, true, fileKind::foreign};
                  f.recordedDir = own;
                  f.entries = {{"OrvikGaugeSetup.exe", true}, {"Orvik-gauge仪表.exe"}, {"卸载.exe"}, {"a.pdf"}};
              }),
         false,
         false,
         {},
         {false, false, false}},
        {"an unpacked archive named like the product, no record",
         with(installed("C:\\Users\\Ann\\Downloads\\Orvik-gauge仪表"),
              [](uninstallFacts& f) {
                  f.installation = {false, true, fileKind::none};
                  f.recordedDir.clear();
                  f.entries = {{"Orvik-gauge仪表.exe", true}, {"报告.docx"}};
              }),
         false,
         false,
         {},
         {false, false, false}},
        {"our 卸载.exe without the application beside it",
         with(installed("C:\\Users\\Ann\\Downloads\\Orvik-gauge仪表"),
              [](uninstallFacts& f) {
                  f.installation = {false, false, fileKind::ours};
                  f.recordedDir.clear();
                  f.entries = {{"卸载.exe", true}, {"报告.docx"}};
              }),
         false,
         false,
         {},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uninstallPlan p = planUninstall(c.facts);
        EXPECT_EQ(c.isInstallation, p.isInstallation);
        expectUserWide(c.removeUserWide, c.facts, p);
        EXPECT_EQ(c.entries, p.entries);
        EXPECT_EQ(c.delayed.wholeTree, p.delayed.wholeTree);
        EXPECT_EQ(c.delayed.deleteUninstaller, p.delayed.deleteUninstaller);
        EXPECT_EQ(c.delayed.removeEmptyFolder, p.delayed.removeEmptyFolder);
    }
}

// Only our own 卸载.exe is deleted; whatever else stands under its name is kept, and the plan says
// so. Where no installation is, a recorded folder that is gone still has its record, shortcuts
// and settings removed, and nothing of the folder the uninstaller runs from.
TEST(UninstallPlan, KeptUninstallersAndARecordedFolderThatIsGone) {
    for (auto [kind, kept] : {std::pair{fileKind::ours, false},
                              {fileKind::none, false},
                              {fileKind::notAFile, false},
                              {fileKind::foreign, true},
                              {fileKind::notAProgram, true},
                              {fileKind::unknown, true}}) {
        uninstallFacts f = installed(own);
        f.installation.uninstaller = kind;
        f.entries[3].isSelf = false;
        const uninstallPlan p = planUninstall(f);
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(kept, p.keepsUninstaller);
        EXPECT_EQ(kept,
                  std::find(p.entries.begin(), p.entries.end(), entryRemoval{"卸载.exe", true}) == p.entries.end());
        EXPECT_EQ(kind == fileKind::ours, p.delayed.deleteUninstaller);
    }

    uninstallFacts downloads = installed("C:\\Users\\Ann\\Downloads");
    downloads.installation = {false, true, fileKind::foreign};
    downloads.recordedDir = own;
    downloads.entries = {{"OrvikGaugeSetup.exe", true}, {"Orvik-gauge仪表.exe"}, {"卸载.exe"}};
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the recorded folder is gone" : "the recorded folder is there");
        downloads.recordedDirGone = gone;
        const uninstallPlan p = planUninstall(downloads);
        EXPECT_FALSE(p.isInstallation);
        EXPECT_EQ(gone, p.recordOnly);
        expectUserWide(gone, downloads, p);
        EXPECT_EQ(std::vector<entryRemoval>{}, p.entries);
        EXPECT_FALSE(p.delayed.wholeTree || p.delayed.deleteUninstaller || p.delayed.removeEmptyFolder);
    }
    EXPECT_EQ("Orvik-gauge仪表 的安装文件夹已不存在：\n" + own + "\n将删除它的安装记录、快捷方式和本机设置。",
              engine::texts::removal::goneFolderText(own));
}

TEST(UninstallPlan, TheRefusalNamesTheFolderAndTheInstallation) {
    EXPECT_EQ("此文件夹不是 Orvik-gauge仪表 的安装位置，没有删除任何内容：\nC:\\Users\\Ann\\Downloads\n\n"
              "Orvik-gauge仪表 安装在：\n" +
                  own + "\n请在 设置 → 应用 中卸载它。",
              engine::texts::removal::notAnInstallationText("C:\\Users\\Ann\\Downloads", own));
    EXPECT_EQ("此文件夹不是 Orvik-gauge仪表 的安装位置，没有删除任何内容：\nD:\\Orvik-gauge仪表\n\n"
              "本机没有 Orvik-gauge仪表 的安装记录。",
              engine::texts::removal::notAnInstallationText("D:\\Orvik-gauge仪表", ""));
}

TEST(Installation, OursByTheRecordOrByOurUninstallerBesideTheApplication) {
    using engine::installationFacts;
    EXPECT_TRUE(engine::isInstallation({true, false, fileKind::none}));   // the record names it, even emptied
    EXPECT_TRUE(engine::isInstallation({false, true, fileKind::ours}));
    EXPECT_FALSE(engine::isInstallation({false, true, fileKind::foreign}));
    EXPECT_FALSE(engine::isInstallation({false, true, fileKind::notAProgram}));
    EXPECT_FALSE(engine::isInstallation({false, false, fileKind::ours}));
    EXPECT_FALSE(engine::isInstallation({false, true, fileKind::none}));
}

// Only a folder the uninstaller would remove whole, holding something not ours, and not our
// installation already, stops an install.
TEST(Installation, AnExistingProductFolderWithTheUsersFilesIsNoSurprise) {
    struct Case {
        const char* dir;
        std::vector<std::string> names;
        bool installation, refused;
    };
    const Case cases[] = {
        {"D:\\Downloads\\Orvik-gauge仪表", {"报告.docx", "Orvik-gauge仪表.exe"}, false, true},
        {"D:\\Downloads\\orvik-GAUGE仪表", {"photos"}, false, true},      // letter case aside
        {"D:\\Downloads\\Orvik-gauge仪表", {"报告.docx"}, true, false},   // the installation being updated
        {"D:\\Downloads\\Orvik-gauge仪表", {}, false, false},
        {"D:\\Downloads\\Orvik-gauge仪表", {"ORVIK-GAUGE仪表.EXE", "卸载.exe"}, false, false},   // only our names
        // a replacement cut short by a crash left its new files: still only ours
        {"D:\\Downloads\\Orvik-gauge仪表", {"Orvik-gauge仪表.exe.new", "卸载.exe.new"}, false, false},
        {"D:\\Downloads\\Orvik-gauge仪表", {".new"}, false, true},
        {"D:\\Tools", {"报告.docx"}, false, false},   // the uninstaller leaves other files there alone
        {"D:\\", {"报告.docx"}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refused, engine::takesOverUserFiles(c.dir, c.names, c.installation)) << c.dir;
}

// Out of a folder that is not the product's own, an installation of a file set takes exactly
// what its 卸载.exe lists: the listed files at the top and below, then the subfolders they lie in
// (deepest first, only when left empty); the user's files stay, and so do names the list does
// not hold. A link below the folder keeps everything below the top: it may lead elsewhere.
TEST(UninstallPlan, AFileSetGoesByItsListElsewhere) {
    const std::string desktop = "C:\\Users\\Ann\\Desktop";
    uninstallFacts f = installed(desktop);
    f.entries = {{"Orvik-gauge仪表.exe"}, {"helper.dll"}, {"data"}, {"notes.txt"}, {"其他.dll"}, {"卸载.exe", true}};
    f.installedNames = {"Orvik-gauge仪表.exe", "HELPER.dll", "gone.dll", "data\\maps\\world.bin", "data\\readme.txt"};
    auto ifEmpty = [](std::string name) { return entryRemoval{std::move(name), false, true}; };
    const std::vector<entryRemoval> want = {
        {"Orvik-gauge仪表.exe", false}, {"helper.dll", false}, {"data\\maps\\world.bin", false},
        {"data\\readme.txt", false},    ifEmpty("data\\maps"), ifEmpty("data"),
    };
    uninstallPlan p = planUninstall(f);
    EXPECT_EQ(want, p.entries);
    EXPECT_FALSE(p.delayed.wholeTree);

    f.holdsLink = true;
    p = planUninstall(f);
    EXPECT_EQ((std::vector<entryRemoval>{{"Orvik-gauge仪表.exe", false}, {"helper.dll", false}}), p.entries);

    // A list naming the uninstaller never takes another program's 卸载.exe
    f.holdsLink = false;
    f.installation.uninstaller = fileKind::foreign;
    f.installedNames = {"Orvik-gauge仪表.exe", "卸载.exe"};
    f.entries = {{"Orvik-gauge仪表.exe"}, {"卸载.exe "}};
    p = planUninstall(f);
    EXPECT_EQ((std::vector<entryRemoval>{{"Orvik-gauge仪表.exe", false}}), p.entries);
}
