// What the uninstaller removes, decided from the folder's facts, and whether an install into an
// existing folder would hand the user's files to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/installation/installation.hpp"
#include "engine/product/texts.hpp"
#include "removal/uninstall_plan.hpp"

using namespace removal;
using engine::fileKind;

namespace {

// The product's own folder in these tests: its last component is the product name. Rows that
// expect the folder to be cleared entry by entry use this path or another one ending in that name;
// rows about shared folders end in something else.
const std::string own = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";

// What the plan removes of the folder, as the table writes it: "name" with everything below it,
// "=name" as the one entry, "?name" only when left empty; names relative to the folder.
std::vector<std::string> removals(const uninstallPlan& p, const std::string& dir) {
    std::vector<std::string> r;
    // A drive root such as "D:\" already ends in a backslash. A second one would give a prefix
    // that no step's path starts with, and the root's row would see nothing removed. The directory
    // must not be empty, because back() needs a last character.
    const std::string prefix = dir.back() == '\\' ? dir : dir + '\\';
    bool files = false;   // within the steps that remove the folder's files
    for (const uninstallStep& s : p.steps) {
        // Each status step sets the flag anew, so it is on from removingFiles to the next status
        // line. This matters when the folder is the desktop: the shortcut
        // Desktop\Orvik-gauge仪表.lnk lies below it too, and without the flag it would be reported
        // as one of the folder's files.
        if (s.kind == stepKind::status) files = s.text == engine::texts::steps::removingFiles;
        // rfind with position 0 is a plain "starts with". As the prefix ends in a backslash, a
        // step on the folder itself is skipped, and so is a neighbour whose name merely begins
        // with the same letters.
        if (!files || s.path.rfind(prefix, 0) != 0) continue;
        const std::string name = s.path.substr(prefix.size());
        // Steps of other kinds, keepFile among them, add nothing, so a file the plan keeps shows
        // up as a missing name.
        if (s.kind == stepKind::removeTree) r.push_back(name);
        if (s.kind == stepKind::deleteFile) r.push_back("=" + name);
        if (s.kind == stepKind::removeIfEmpty) r.push_back("?" + name);
    }
    return r;
}

// The overload for expected values: a braced list becomes a vector in the order written. The tests
// compare vectors, so the order of the removals counts as well as the names.
std::vector<std::string> removals(std::initializer_list<std::string> names) { return names; }

// The paths of the plan's steps of one kind.
std::vector<std::string> pathsOf(const uninstallPlan& p, stepKind kind) {
    std::vector<std::string> r;
    // This covers the whole plan, unlike removals, so shortcuts and files of the folder come out
    // together and the caller has to tell them apart.
    for (const uninstallStep& s : p.steps)
        if (s.kind == kind) r.push_back(s.path);
    return r;
}

// The installation as the installer leaves it, uninstalled by its own 卸载.exe: the record names
// the folder, and the user keeps a file and a folder in it.
uninstallFacts installed(std::string dir) {
    // The base that most cases start from; a test changes only the facts it is about.
    uninstallFacts f;
    f.dir = std::move(dir);
    // In order: the record names this folder, the application is in it, and the 卸载.exe in it is
    // ours.
    f.installation = {true, true, fileKind::ours};
    // Copied from f.dir, since the parameter has been moved from by now.
    f.recordedDir = f.dir;
    // The second member, isSelf, marks the program that is running.
    // KeptUninstallersAndARecordedFolderThatIsGone reaches 卸载.exe as entries[3], so its place in
    // this list must not change.
    f.entries = {{"Orvik-gauge仪表.exe"}, {"data"}, {"notes.txt"}, {"卸载.exe", true}};
    // The shortcuts, the settings folder and the record, in the order expectUserWide reads them.
    // The first shortcut lies on the desktop, which a later test also uses as the installation
    // folder.
    f.userWide = {{"C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk", "D:\\Roaming\\Orvik-gauge仪表.lnk"},
                  "C:\\Users\\Ann\\AppData\\Roaming\\Vistrel",
                  "HKEY_CURRENT_USER\\Software\\Uninstall\\Orvik"};
    return f;
}

// The plan removes exactly the shortcuts, the settings folder and the record the facts name, or
// none of them.
void expectUserWide(bool removed, const uninstallFacts& f, const uninstallPlan& p) {
    const userWideFacts& u = f.userWide;
    // In a shared folder the application's files go by deleteFile too, so the shortcuts are picked
    // out by their ending. The size check comes first because size() - 4 would wrap around for a
    // shorter path and substr would throw.
    std::vector<std::string> lnks;
    for (const std::string& path : pathsOf(p, stepKind::deleteFile))
        if (path.size() > 4 && path.substr(path.size() - 4) == ".lnk") lnks.push_back(path);
    EXPECT_EQ(removed ? u.shortcuts : std::vector<std::string>{}, lnks);
    // Entries of the product's own folder are removed by removeTree as well; only a path equal to
    // the settings folder counts here. A second step for it would make the list longer than
    // expected and fail.
    std::vector<std::string> settings;
    for (const std::string& path : pathsOf(p, stepKind::removeTree))
        if (path == u.settingsDir) settings.push_back(path);
    EXPECT_EQ(removed ? std::vector<std::string>{u.settingsDir} : std::vector<std::string>{}, settings);
    // No filter is needed for this kind: a step deleting some other record is an error, and it
    // fails here.
    EXPECT_EQ(removed ? std::vector<std::string>{u.record} : std::vector<std::string>{},
              pathsOf(p, stepKind::deleteRecord));
}

}   // namespace

namespace removal {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// uninstallStep. The enums are printed as their numbers, to be looked up in the order of their
// declarations.
void PrintTo(const uninstallStep& s, std::ostream* os) {
    *os << "{kind " << int(s.kind) << ", " << s.path << ", " << s.percent << ", " << s.text << ", left " << int(s.left)
        << "}";
}
}   // namespace removal

// Each row gives the facts of one folder and four results: whether it counts as an installation,
// whether shortcuts, settings and record go, which entries are removed at once, and what is left
// for the time after the uninstaller has ended.
TEST(UninstallPlan, TableOfFolders) {
    struct Case {
        const char* what;
        uninstallFacts facts;
        bool isInstallation, removeUserWide;
        std::vector<std::string> entries;
        removalScope delayed;   // wholeTree, deleteUninstaller, removeEmptyFolder
    };
    // The facts come in by value, so a change affects this row's copy only and the result can
    // stand directly in the table.
    auto with = [](uninstallFacts f, auto change) {
        change(f);
        return f;
    };
    // Bare names mean that the folder is the product's own and is cleared entry by entry; "="
    // marks the single files taken from a folder shared with others. The running program is not in
    // the lists, because it can't go before it has ended. If any 卸载.exe must stay, wholeTree has
    // to be false, or the delayed removal would take that file along with the folder.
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
                  // Here the running program is setup-copy.exe, so 卸载.exe is an ordinary entry and
                  // goes at once. The copy is missing from the expected list and is left to the
                  // delayed removal of the whole tree.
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
                  // A foreign file turns off two of the delayed parts: deleteUninstaller, which
                  // would delete it by name, and wholeTree, which would delete it with the folder.
                  // removeEmptyFolder may stay on, as a folder that still holds the file is not
                  // empty.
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
                  // Windows drops trailing spaces and dots when it opens a path and ignores letter
                  // case, so both "卸载.exe " and "卸载.EXE.." would reach the other program's 卸载.exe.
                  // A plain comparison of the strings would miss them and plan their removal.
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
                  // A file that could not be read is treated like a foreign one: the doubt is
                  // settled in favour of keeping it.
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
                  // installed() has set this already; it is repeated because the row depends on
                  // it. With a 卸载.exe that is not our file, only the record can make the folder an
                  // installation.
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
                  // The folder still counts as an installation, through our 卸载.exe beside the
                  // application. The record names another folder, though, so shortcuts, settings
                  // and record belong to that one and removeUserWide is false.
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
                  // The folder qualifies in the same way as in the row above, but with an empty
                  // recordedDir no other installation claims the shortcuts and settings, so they
                  // go too.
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
                  // Neither the application nor 卸载.exe is left, so the record alone makes this an
                  // installation. With no uninstaller present, deleteUninstaller is false while
                  // the other two delayed parts stay on.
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
                  // Both ways to qualify fail: the record names another folder, and the 卸载.exe
                  // beside the application is foreign. The entries are there to show that not even
                  // the application's file is touched.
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
                  // The folder bears the product's name and holds the application, but without a
                  // record or our 卸载.exe that is not enough, and the user's document survives.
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
                  // The counterpart of the row before: our 卸载.exe is here and the application is
                  // not. Both are needed when no record names the folder.
                  f.installation = {false, false, fileKind::ours};
                  f.recordedDir.clear();
                  f.entries = {{"卸载.exe", true}, {"报告.docx"}};
              }),
         false,
         false,
         {},
         {false, false, false}},
    };
    // The rows share the same checks, so the trace is what names the row that failed; EXPECT lets
    // the later rows run all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uninstallPlan p = planUninstall(c.facts);
        EXPECT_EQ(c.isInstallation, p.isInstallation);
        expectUserWide(c.removeUserWide, c.facts, p);
        EXPECT_EQ(c.entries, removals(p, c.facts.dir));
        EXPECT_EQ(c.delayed.wholeTree, p.delayed.wholeTree);
        EXPECT_EQ(c.delayed.deleteUninstaller, p.delayed.deleteUninstaller);
        EXPECT_EQ(c.delayed.removeEmptyFolder, p.delayed.removeEmptyFolder);
    }
}

// Only our own 卸载.exe is deleted; whatever else stands under its name is kept, and the plan says
// so. Where no installation is, a recorded folder that is gone still has its record, shortcuts
// and settings removed, and nothing of the folder the uninstaller runs from.
TEST(UninstallPlan, KeptUninstallersAndARecordedFolderThatIsGone) {
    // kept is true where a file stands under the name that is not known to be ours. For none and
    // notAFile there is no such file, so no keepFile step is expected, and the name, still among
    // the entries, is removed like any other entry of the product's own folder.
    for (auto [kind, kept] : {std::pair{fileKind::ours, false},
                              {fileKind::none, false},
                              {fileKind::notAFile, false},
                              {fileKind::foreign, true},
                              {fileKind::notAProgram, true},
                              {fileKind::unknown, true}}) {
        uninstallFacts f = installed(own);
        f.installation.uninstaller = kind;
        // As the running program 卸载.exe would never be among the entries removed at once, and the
        // check on removed could not tell a kept file from one that is merely delayed.
        f.entries[3].isSelf = false;
        const uninstallPlan p = planUninstall(f);
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(kept, !pathsOf(p, stepKind::keepFile).empty());
        const std::vector<std::string> removed = removals(p, own);
        EXPECT_EQ(kept, std::find(removed.begin(), removed.end(), "卸载.exe") == removed.end());
        // Stricter than the check above: a name that goes as an ordinary entry does not call for a
        // delayed deletion; only our own file does.
        EXPECT_EQ(kind == fileKind::ours, p.delayed.deleteUninstaller);
    }

    // The uninstaller runs from a folder that is no installation while the record names a
    // different one. Only recordedDirGone changes between the two passes.
    uninstallFacts downloads = installed("C:\\Users\\Ann\\Downloads");
    downloads.installation = {false, true, fileKind::foreign};
    downloads.recordedDir = own;
    downloads.entries = {{"OrvikGaugeSetup.exe", true}, {"Orvik-gauge仪表.exe"}, {"卸载.exe"}};
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the recorded folder is gone" : "the recorded folder is there");
        downloads.recordedDirGone = gone;
        const uninstallPlan p = planUninstall(downloads);
        EXPECT_FALSE(p.isInstallation);
        // recordOnly is the one way for such a folder to get a plan with steps in it.
        // isInstallation stays false in both passes, as it speaks of the folder the uninstaller
        // runs from, not of the recorded one.
        EXPECT_EQ(gone, p.recordOnly);
        expectUserWide(gone, downloads, p);
        EXPECT_EQ(std::vector<std::string>{}, removals(p, downloads.dir));
        EXPECT_FALSE(p.delayed.wholeTree || p.delayed.deleteUninstaller || p.delayed.removeEmptyFolder);
    }
    // The message names the missing folder and says what will still be deleted. The same text is
    // expected as the first status line of that plan in TheStepsInTheirOrder.
    EXPECT_EQ("Orvik-gauge仪表 的安装文件夹已不存在：\n" + own + "\n将删除它的安装记录、快捷方式和本机设置。",
              engine::texts::removal::goneFolderText(own));
}

TEST(UninstallPlan, TheRefusalNamesTheFolderAndTheInstallation) {
    EXPECT_EQ("此文件夹不是 Orvik-gauge仪表 的安装位置，没有删除任何内容：\nC:\\Users\\Ann\\Downloads\n\n"
              "Orvik-gauge仪表 安装在：\n" +
                  own + "\n请在 设置 → 应用 中卸载它。",
              engine::texts::removal::notAnInstallationText("C:\\Users\\Ann\\Downloads", own));
    // An empty second argument means that no record exists: the paragraph naming the installed
    // location is replaced by one saying so, instead of showing a blank path.
    EXPECT_EQ("此文件夹不是 Orvik-gauge仪表 的安装位置，没有删除任何内容：\nD:\\Orvik-gauge仪表\n\n"
              "本机没有 Orvik-gauge仪表 的安装记录。",
              engine::texts::removal::notAnInstallationText("D:\\Orvik-gauge仪表", ""));
}

// The rule is: the record names the folder, or the application and our 卸载.exe are both in it. The
// failing rows each break one half of the second condition, with the record naming nothing.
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
    // An install is refused if the last component is the product name, some name in the folder is
    // not ours, and it is no installation yet. The row with 报告.docx and Orvik-gauge仪表.exe shows
    // that one foreign name among ours is enough. A trailing ".new" is accepted only after one of
    // our names, so ".new" by itself counts as the user's file. "D:\" has no last component to
    // match.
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
    // The desktop is a shared folder that also holds one of the shortcuts. That shortcut goes in
    // its own part of the plan and must not appear among the files removed from the folder.
    const std::string desktop = "C:\\Users\\Ann\\Desktop";
    uninstallFacts f = installed(desktop);
    f.entries = {{"Orvik-gauge仪表.exe"}, {"helper.dll"}, {"data"}, {"notes.txt"}, {"其他.dll"}, {"卸载.exe", true}};
    // "HELPER.dll" matches the entry helper.dll without regard to case, and the step carries the
    // name as the folder has it. "gone.dll" matches no entry and gets no step. The entries show
    // only the top level, so the two files below data are planned from the list.
    f.installedNames = {"Orvik-gauge仪表.exe", "HELPER.dll", "gone.dll", "data\\maps\\world.bin", "data\\readme.txt"};
    // data\maps has to come before data: tried the other way round, data would still hold maps and
    // would stay behind. notes.txt and 其他.dll are missing because the list does not name them.
    const std::vector<std::string> want = {
        "=Orvik-gauge仪表.exe", "=helper.dll", "=data\\maps\\world.bin", "=data\\readme.txt", "?data\\maps", "?data",
    };
    uninstallPlan p = planUninstall(f);
    EXPECT_EQ(want, removals(p, desktop));
    EXPECT_FALSE(p.delayed.wholeTree);

    // A path such as data\readme.txt might pass through the link and delete a file outside the
    // folder. Only the two listed files directly at the top remain, and the subfolder steps go as
    // well.
    f.holdsLink = true;
    p = planUninstall(f);
    EXPECT_EQ((std::vector<std::string>{"=Orvik-gauge仪表.exe", "=helper.dll"}), removals(p, desktop));

    // A list naming the uninstaller never takes another program's 卸载.exe
    f.holdsLink = false;
    // The list names 卸载.exe, and the entry with the trailing space opens the same file. Being
    // foreign outweighs being listed, so only the application goes.
    f.installation.uninstaller = fileKind::foreign;
    f.installedNames = {"Orvik-gauge仪表.exe", "卸载.exe"};
    f.entries = {{"Orvik-gauge仪表.exe"}, {"卸载.exe "}};
    p = planUninstall(f);
    EXPECT_EQ((std::vector<std::string>{"=Orvik-gauge仪表.exe"}), removals(p, desktop));
}

// The whole step list, in its order, for the main cases: the status lines with their figures,
// what each step removes, and what it leaves named when it fails.
TEST(UninstallPlan, TheStepsInTheirOrder) {
    namespace t = engine::texts::steps;
    using k = stepKind;
    using l = leftover;
    const std::string exe = own + "\\Orvik-gauge仪表.exe", uninstaller = own + "\\卸载.exe";
    const std::string lnk1 = "C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk", lnk2 = "D:\\Roaming\\Orvik-gauge仪表.lnk";
    const std::string settings = "C:\\Users\\Ann\\AppData\\Roaming\\Vistrel";
    const std::string record = "HKEY_CURRENT_USER\\Software\\Uninstall\\Orvik";
    // A status step has a percentage and a text but no path.
    auto status = [](std::int64_t percent, std::string_view text) {
        return uninstallStep{k::status, {}, percent, std::string(text)};
    };
    // The other steps carry -1 in place of a percentage and no text. Without a third argument
    // nothing is to be named as left over if the step fails.
    auto step = [](k kind, std::string path, l left = l::none) { return uninstallStep{kind, path, -1, {}, left}; };
    // This block is the same in each case below that has it, which shows that the state of the
    // folder does not alter the order shortcuts, settings, record or their figures 28, 46 and 64.
    const std::vector<uninstallStep> userWide = {
        status(28, t::removingShortcuts),          step(k::deleteFile, lnk1, l::ifThere),
        step(k::deleteFile, lnk2, l::ifThere),     status(46, t::removingSettings),
        step(k::removeTree, settings, l::ifThere), status(64, t::removingRecord),
        step(k::deleteRecord, record, l::always),
    };
    // Flattens the parts in order, so that the shared block can stand between the steps particular
    // to a case.
    auto joined = [](std::vector<std::vector<uninstallStep>> parts) {
        std::vector<uninstallStep> r;
        for (auto& part : parts) r.insert(r.end(), part.begin(), part.end());
        return r;
    };

    uninstallFacts foreign = installed(own);
    foreign.installation.uninstaller = fileKind::foreign;
    foreign.entries = {{"Orvik-gauge仪表.exe"}, {"setup-copy.exe", true}, {"卸载.exe"}, {"data"}};

    // The recorded folder no longer exists, and the uninstaller runs from a folder that is no
    // installation. The last check of this test turns recordedDirGone off again and reuses these
    // facts.
    uninstallFacts gone = installed("C:\\Users\\Ann\\Downloads");
    gone.installation = {false, true, fileKind::foreign};
    gone.recordedDir = own;
    gone.recordedDirGone = true;

    const std::string tools = "C:\\Users\\Ann\\Tools";
    uninstallFacts fileSet = installed(tools);
    // 卸载.exe is the running program and is not in installedNames, so its removal has to come from
    // the delayed part and not from the list.
    fileSet.entries = {{"Orvik-gauge仪表.exe"}, {"helper.dll"}, {"data"}, {"卸载.exe", true}};
    fileSet.installedNames = {"Orvik-gauge仪表.exe", "helper.dll", "data\\world.bin"};

    struct Case {
        const char* what;
        uninstallFacts facts;
        std::vector<uninstallStep> steps;
    };
    // The delayed removal is planned after the entries, and leftIfNotDelayed covers what remains
    // if it can't be arranged: first the uninstaller, then the folder. The folder is marked
    // ifThere when it should vanish whole, but ifEmpty when a foreign 卸载.exe or the user's files
    // may rightly keep it. If only the record is handled, the steps that mark the folder or stop
    // the application are absent, while the status lines at 80 and 94 still come, with no work
    // between them.
    const Case cases[] = {
        {"a whole installation in its own folder", installed(own),
         joined({{step(k::markPending, own), status(10, t::endingApp), step(k::stopApp, exe)},
                 userWide,
                 {status(80, t::removingFiles), step(k::removeTree, exe, l::ifThere),
                  step(k::removeTree, own + "\\data", l::ifThere), step(k::removeTree, own + "\\notes.txt", l::ifThere),
                  status(94, t::removingFolder), step(k::delayedRemoval, own),
                  step(k::leftIfNotDelayed, uninstaller, l::ifThere), step(k::leftIfNotDelayed, own, l::ifThere),
                  step(k::markPageOpen, own), status(100, t::uninstalled)}})},
        {"the recorded folder is gone: its record, shortcuts and settings only", gone,
         joined({{status(4, engine::texts::removal::goneFolderText(own)), status(10, t::endingApp)},
                 userWide,
                 {status(80, t::removingFiles), status(94, t::removingFolder), status(100, t::uninstalled)}})},
        {"another program's 卸载.exe stays, unnamed, and so does the folder", foreign,
         joined(
             {{step(k::markPending, own), status(10, t::endingApp), step(k::stopApp, exe)},
              userWide,
              {status(80, t::removingFiles), step(k::removeTree, exe, l::ifThere),
               step(k::removeTree, own + "\\data", l::ifThere), step(k::keepFile, uninstaller),
               status(94, t::removingFolder), step(k::delayedRemoval, own), step(k::leftIfNotDelayed, own, l::ifEmpty),
               step(k::markPageOpen, own), status(100, t::uninstalled)}})},
        {"a file set in a shared folder: by its list, the subfolder only when left empty", fileSet,
         joined({{step(k::markPending, tools), status(10, t::endingApp),
                  step(k::stopApp, tools + "\\Orvik-gauge仪表.exe")},
                 userWide,
                 {status(80, t::removingFiles), step(k::deleteFile, tools + "\\Orvik-gauge仪表.exe", l::ifThere),
                  step(k::deleteFile, tools + "\\helper.dll", l::ifThere),
                  step(k::deleteFile, tools + "\\data\\world.bin", l::ifThere),
                  step(k::removeIfEmpty, tools + "\\data"), status(94, t::removingFolder),
                  step(k::delayedRemoval, tools), step(k::leftIfNotDelayed, tools + "\\卸载.exe", l::ifThere),
                  step(k::leftIfNotDelayed, tools, l::ifEmpty), step(k::markPageOpen, tools),
                  status(100, t::uninstalled)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole steps are compared, so a changed percentage, text or leftover fails just as a
        // missing or reordered step does.
        EXPECT_EQ(c.steps, planUninstall(c.facts).steps);
    }
    // A folder that is no installation: nothing at all.
    gone.recordedDirGone = false;
    // The plan must hold no steps whatever, not even a status line.
    EXPECT_EQ(std::vector<uninstallStep>{}, planUninstall(gone).steps);
}
