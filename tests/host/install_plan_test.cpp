// What the installer does, in what order, what stops it before anything is done, and what a
// failed fresh install takes away again, decided from the facts about the folder and the disk.
#include <gtest/gtest.h>

#include <functional>

#include "engine/payload/packed.hpp"
#include "engine/product/texts.hpp"
#include "install/install_plan.hpp"
#include "platform/unicode.hpp"
#include "packed_block.hpp"

using namespace install;
using engine::exitCode;
using engine::fileKind;
namespace says = engine::texts::install;

namespace {

const std::string dir = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";

// A fresh install into a folder that is not there yet, below a parent that is not there either.
installFacts fresh() {
    installFacts f;
    f.dir = dir;
    f.missingDirs = {dir, "C:\\Users\\Ann\\AppData\\Local\\Programs"};
    f.app = {dir + "\\Orvik-gauge仪表.exe"};
    f.uninstaller = {dir + "\\卸载.exe"};
    f.startMenuLnk = {"C:\\Users\\Ann\\Start Menu\\Programs\\Orvik-gauge仪表.lnk"};
    f.desktopLnk = {"C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk"};
    f.record = {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvik"};
    f.appSize = 6'581'248;
    f.uninstallerSize = 8'559'616;
    f.disk = room{1ull << 34, 4096};
    return f;
}

// Where a step of the kind stands in the plan; the number of steps when it has none.
std::size_t indexOf(const installPlan& p, stepKind k) {
    std::size_t i = 0;
    while (i < p.steps.size() && p.steps[i].kind != k) ++i;
    return i;
}

std::vector<stepKind> kinds(const installPlan& p) {
    std::vector<stepKind> k;
    for (const installStep& s : p.steps) k.push_back(s.kind);
    return k;
}

}   // namespace

TEST(InstallPlan, FreshInstallWritesEverythingInOrderAndCanTakeItAway) {
    const installFacts f = fresh();
    const installPlan p = planInstall(f);
    ASSERT_FALSE(p.stop);
    EXPECT_FALSE(p.update);
    EXPECT_EQ(kinds(p), (std::vector{stepKind::makeFolder, stepKind::writeApp, stepKind::writeUninstaller,
                                     stepKind::appMustNotRun, stepKind::replaceFiles, stepKind::startMenuShortcut,
                                     stepKind::desktopShortcut, stepKind::writeRecord, stepKind::finish}));
    // Each write names its target; the progress only grows and ends at 100.
    const std::vector<std::string> paths = {
        f.dir, f.app.path, f.uninstaller.path, "", "", f.startMenuLnk.path, f.desktopLnk.path, f.record.path, ""};
    std::int64_t last = 0;
    for (size_t i = 0; i < p.steps.size(); ++i) {
        EXPECT_EQ(paths[i], p.steps[i].path) << i;
        if (p.steps[i].percent < 0) continue;
        EXPECT_GT(p.steps[i].percent, last) << i;
        EXPECT_FALSE(p.steps[i].text.empty()) << i;
        last = p.steps[i].percent;
    }
    EXPECT_EQ(100, last);
    // The two files are put back as they were by any failed run; the rest is the fresh install's.
    EXPECT_EQ((std::vector{f.startMenuLnk.path, f.desktopLnk.path}), p.undoFiles);
    EXPECT_EQ(f.missingDirs, p.undoDirs);
    EXPECT_TRUE(p.undoRecord);
}

TEST(InstallPlan, TakesAwayOnlyWhatTheRunMakes) {
    struct Case {
        const char* what;
        std::function<void(installFacts&)> change;
        std::vector<std::string> undoFiles;
        bool undoRecord;
        bool update;
    };
    const installFacts base = fresh();
    const std::string menu = base.startMenuLnk.path, desk = base.desktopLnk.path;
    const Case cases[] = {
        {"no desktop shortcut: none made, none taken",
         [](installFacts& f) { f.desktopShortcut = false; },
         {menu},
         true,
         false},
        {"a shortcut that was there stays", [](installFacts& f) { f.startMenuLnk.exists = true; }, {desk}, true, false},
        {"another folder's record stays", [](installFacts& f) { f.record.exists = true; }, {menu, desk}, false, false},
        {"a downloaded copy of the application is no installation",
         [](installFacts& f) {
             f.app.exists = true;
             f.installation = {false, true, fileKind::none};
         },
         {menu, desk},
         true,
         false},
        {"an update keeps everything",
         [](installFacts& f) {
             f.installation = {true, true, fileKind::ours};
         },
         {},
         false,
         true},
        {"our own files side by side are an installation too",
         [](installFacts& f) {
             f.installation = {false, true, fileKind::ours};
         },
         {},
         false,
         true},
    };
    for (const Case& c : cases) {
        installFacts f = base;
        c.change(f);
        const installPlan p = planInstall(f);
        ASSERT_FALSE(p.stop) << c.what;
        EXPECT_EQ(c.update, p.update) << c.what;
        EXPECT_EQ(c.undoFiles, p.undoFiles) << c.what;
        EXPECT_EQ(c.undoRecord, p.undoRecord) << c.what;
        EXPECT_EQ(c.update ? std::vector<std::string>{} : f.missingDirs, p.undoDirs) << c.what;
        const bool desktop = f.desktopShortcut;
        EXPECT_EQ(desktop ? stepKind::desktopShortcut : stepKind::skipDesktopShortcut, p.steps[6].kind) << c.what;
    }
}

// Every check comes before anything is done, the running application too: a check that fails
// stops the run as it is, whether the application runs or not, and whoever would end it.
TEST(InstallPlan, StopsBeforeDoingAnything) {
    struct Case {
        const char* what;
        std::function<void(installFacts&)> change;
        exitCode cause;
        std::string text;
    };
    const std::string app = dir + "\\Orvik-gauge仪表.exe", uninstaller = dir + "\\卸载.exe";
    const Case cases[] = {
        {"no application in the setup program", [](installFacts& f) { f.payloadMissing = true; },
         exitCode::damagedSetup, std::string(says::payloadMissing)},
        {"a damaged download, before any other reason",
         [](installFacts& f) {
             f.payloadProblem = "CRC mismatch";
             f.removal = engine::pendingRemoval::underWay;
             f.installation.uninstaller = fileKind::foreign;
             f.disk = room{0, 4096};
         },
         exitCode::damagedSetup, says::damaged("CRC mismatch")},
        {"the program's own file damaged outside the packed block, before any other reason",
         [](installFacts& f) {
             f.ownFileProblem = "seal mismatch";
             f.removal = engine::pendingRemoval::underWay;
             f.installation.uninstaller = fileKind::foreign;
             f.disk = room{0, 4096};
         },
         exitCode::damagedSetup, says::damaged("seal mismatch")},
        {"the program's own file unreadable",
         [](installFacts& f) {
             f.ownFileUnreadable = "read C:\\Setup.exe: I/O error";
             f.installation.uninstaller = fileKind::foreign;
         },
         exitCode::damagedSetup, says::ownFileUnreadable("read C:\\Setup.exe: I/O error")},
        {"an uninstall still at work after the wait, before the names",
         [](installFacts& f) {
             f.removal = engine::pendingRemoval::underWay;
             f.installation.uninstaller = fileKind::foreign;
         },
         exitCode::writeFailed, says::removalPending(dir)},
        {"an uninstall whose finished page is open",
         [](installFacts& f) { f.removal = engine::pendingRemoval::pageOpen; }, exitCode::writeFailed,
         says::uninstallerPageOpen(dir)},
        {"the mark's name held by something else", [](installFacts& f) { f.removal = engine::pendingRemoval::unknown; },
         exitCode::writeFailed, says::removalUnknown(dir)},
        {"a folder under the application's name", [](installFacts& f) { f.appIsFolder = true; }, exitCode::writeFailed,
         says::appNameTaken(app)},
        {"another program's 卸载.exe, before the room",
         [](installFacts& f) {
             f.installation.uninstaller = fileKind::foreign;
             f.disk = room{0, 4096};
         },
         exitCode::foreignUninstaller, std::string(says::foreignUninstaller)},
        {"a 卸载.exe that is no program", [](installFacts& f) { f.installation.uninstaller = fileKind::notAProgram; },
         exitCode::foreignUninstaller, std::string(says::uninstallerNotAProgram)},
        {"a 卸载.exe that cannot be read", [](installFacts& f) { f.installation.uninstaller = fileKind::unknown; },
         exitCode::foreignUninstaller, says::uninstallerUnreadable(uninstaller)},
        {"a folder under the uninstaller's name",
         [](installFacts& f) { f.installation.uninstaller = fileKind::notAFile; }, exitCode::writeFailed,
         says::uninstallerNameTaken(uninstaller)},
        {"the user's files in a folder named as ours, before they would go with it",
         [](installFacts& f) {
             f.entries = std::vector<std::string>{"Orvik-gauge仪表.exe", "notes.txt"};
         },
         exitCode::foreignFiles, says::userFiles(dir)},
        {"the names in the way before the user's files",
         [](installFacts& f) {
             f.entries = std::vector<std::string>{"notes.txt", "卸载.exe"};
             f.installation.uninstaller = fileKind::foreign;
         },
         exitCode::foreignUninstaller, std::string(says::foreignUninstaller)},
        {"a disk without room for both new files",
         [](installFacts& f) {
             f.disk = room{f.appSize + f.uninstallerSize - 1, 0};
         },
         exitCode::diskFull,
         "磁盘空间不足，无法安装到：\n" + dir + "\n\n需要 14.5 MB，可用 14.4 MB。\n请释放磁盘空间，或选择其他文件夹。"},
    };
    for (const Case& c : cases)
        for (const bool running : {false, true})
            for (const bool mayStop : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (running ? ", the application running" : "") +
                             (mayStop ? ", the run may end it" : ""));
                installFacts f = fresh();
                c.change(f);
                f.appRunning = running;
                f.mayStopApp = mayStop;
                const installPlan p = planInstall(f);
                ASSERT_TRUE(p.stop);
                EXPECT_EQ(c.cause, p.stop->cause);
                EXPECT_EQ(c.text, p.stop->text);
                EXPECT_TRUE(p.steps.empty() && p.undoFiles.empty() && p.undoDirs.empty() && !p.undoRecord);
            }
}

// A header that names more than any file can hold is a damaged download, not a full disk: the
// header's check stops the run before the room is weighed.
TEST(InstallPlan, AnImpossibleSizeIsDamageNotAFullDisk) {
    std::vector<std::uint8_t> forged = packedfixture::storedBlock(std::vector<std::uint8_t>(64, 0x90));
    forged[4] = std::uint8_t(engine::packMethod::lzmaX86);
    for (int i = 0; i < 8; ++i) forged[10 + i] = i == 7 ? 0x80 : 0;   // 2^63 bytes
    packedfixture::reseal(forged);
    engine::packedBlock block;
    const platform::Status problem = engine::readPacked(forged, block);
    ASSERT_TRUE(problem);
    installFacts f = fresh();
    f.payloadProblem = problem->message;
    f.appSize = std::uint64_t(1) << 63;
    f.disk = room{1u << 20, 4096};
    const installPlan p = planInstall(f);
    ASSERT_TRUE(p.stop);
    EXPECT_EQ(exitCode::damagedSetup, p.stop->cause);
    EXPECT_EQ(says::damaged("程序数据中的程序文件大小不可能（9223372036854775808 字节）。"), p.stop->text);
}

// The room both new files take: each in whole clusters, their sum never wrapped into a small
// number; the disk's free room exactly enough goes ahead, a byte less stops.
TEST(InstallPlan, TheRoomForBothNewFilesIsWeighedInWholeClusters) {
    constexpr std::uint64_t most = ~std::uint64_t(0);
    struct Case {
        std::uint64_t app, uninstaller, cluster, needed;
    };
    const Case cases[] = {
        {6'581'248, 8'559'616, 4096, 6'582'272 + 8'560'640},   // 1606.75 and 2089.75 clusters
        {6'581'248, 8'559'616, 0, 6'581'248 + 8'559'616},      // a cluster size not known: bytes
        {4096, 0, 4096, 4096},
        {1, 1, 65536, 131072},
        {most, 1, 0, most},
        {most - 100, 1, 4096, most},
        {std::uint64_t(1) << 63, std::uint64_t(1) << 63, 4096, most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.app) + " + " + std::to_string(c.uninstaller) + " in " +
                     std::to_string(c.cluster));
        EXPECT_EQ(c.needed, roomNeeded(c.app, c.uninstaller, c.cluster));
        if (c.needed == most) continue;
        installFacts f = fresh();
        f.appSize = c.app;
        f.uninstallerSize = c.uninstaller;
        f.disk = room{c.needed, c.cluster};
        EXPECT_FALSE(planInstall(f).stop);
        f.disk->free = c.needed - 1;
        const installPlan p = planInstall(f);
        ASSERT_TRUE(p.stop);
        EXPECT_EQ(exitCode::diskFull, p.stop->cause);
    }
    // Sizes no disk holds are never taken for small ones.
    installFacts huge = fresh();
    huge.appSize = most - 100;
    huge.disk = room{std::uint64_t(1) << 40, 4096};
    ASSERT_TRUE(planInstall(huge).stop);
    EXPECT_EQ(exitCode::diskFull, planInstall(huge).stop->cause);
    // Where the system cannot tell the room, the writes find out.
    installFacts unknown = fresh();
    unknown.disk.reset();
    EXPECT_FALSE(planInstall(unknown).stop);
}

// The running application: once every check has passed, a run that may end it does so after the
// new files are written and before they take their places (so that a failed write leaves it
// running); a run that may not stops with the cause that has the user end it first.
TEST(InstallPlan, TheRunningApplicationIsEndedOnlyAfterEveryCheckAndEveryWrite) {
    installFacts f = fresh();
    f.appRunning = true;
    f.mayStopApp = true;
    const installPlan p = planInstall(f);
    ASSERT_FALSE(p.stop);
    const std::size_t stop = indexOf(p, stepKind::stopApp);
    ASSERT_LT(stop, p.steps.size());
    EXPECT_EQ(f.app.path, p.steps[stop].path);
    EXPECT_EQ(engine::texts::steps::stoppingApp, p.steps[stop].text);
    EXPECT_GT(stop, indexOf(p, stepKind::writeApp));
    EXPECT_GT(stop, indexOf(p, stepKind::writeUninstaller));
    EXPECT_EQ(stop + 1, indexOf(p, stepKind::appMustNotRun));
    EXPECT_EQ(stop + 2, indexOf(p, stepKind::replaceFiles));

    f.mayStopApp = false;
    const installPlan asked = planInstall(f);
    ASSERT_TRUE(asked.stop);
    EXPECT_EQ(exitCode::appRunning, asked.stop->cause);
    EXPECT_EQ(says::appRunning, asked.stop->text);
    EXPECT_TRUE(asked.steps.empty());

    // Not running: nothing to end, whoever might.
    for (const bool mayStop : {false, true}) {
        f.appRunning = false;
        f.mayStopApp = mayStop;
        const installPlan p2 = planInstall(f);
        ASSERT_FALSE(p2.stop);
        EXPECT_EQ(p2.steps.size(), indexOf(p2, stepKind::stopApp));
        EXPECT_LT(indexOf(p2, stepKind::writeUninstaller), indexOf(p2, stepKind::replaceFiles));
    }
}

TEST(InstallPlan, WhatDoesNotStopIt) {
    // Our own files, their cut-short copies and an installation's own extras are no user files;
    // any folder not named as ours keeps the user's files, and the uninstaller leaves them.
    const std::vector<std::vector<std::string>> listings = {
        {}, {"Orvik-gauge仪表.exe", "卸载.exe", "Orvik-gauge仪表.exe.new", "卸载.exe.old"}};
    for (const auto& names : listings) {
        installFacts f = fresh();
        f.entries = names;
        EXPECT_FALSE(planInstall(f).stop);
    }
    installFacts update = fresh();
    update.installation = {true, true, fileKind::ours};
    update.entries = std::vector<std::string>{"Orvik-gauge仪表.exe", "卸载.exe", "settings.ini"};
    EXPECT_FALSE(planInstall(update).stop);
    installFacts elsewhere = fresh();
    elsewhere.dir = "D:\\Tools";
    elsewhere.entries = std::vector<std::string>{"notes.txt"};
    EXPECT_FALSE(planInstall(elsewhere).stop);
    installFacts ourUninstaller = fresh();
    ourUninstaller.installation.uninstaller = fileKind::ours;
    EXPECT_FALSE(planInstall(ourUninstaller).stop);
}

namespace {
// The sample of a real application: a DLL beside the program, data in a subfolder of a subfolder.
installFacts withFolderSet(installFacts f) {
    f.otherFiles = {{"helper.dll", 100'000}, {"data\\maps\\world.bin", 5'000}, {"data\\readme.txt", 1}};
    for (const std::string& d : subfoldersOf({"helper.dll", "data\\maps\\world.bin", "data\\readme.txt"}))
        f.subfolders.push_back({f.dir + "\\" + d});
    return f;
}
}   // namespace

TEST(InstallPlan, SubfoldersComeOnceAndParentsFirst) {
    EXPECT_EQ((std::vector<std::string>{"data", "data\\maps", "lib"}),
              subfoldersOf({"Orvik-gauge仪表.exe", "data\\maps\\a.bin", "DATA\\b.txt", "lib\\x.dll", "data\\maps\\c"}));
    EXPECT_TRUE(subfoldersOf({"Orvik-gauge仪表.exe", "a.dll"}).empty());
}

// A set of files: the subfolders made after the folder and before anything is written, taken away
// again after a failure (deepest first, then the folder's own), by an update too.
TEST(InstallPlan, AFolderSetMakesItsSubfoldersAndCanTakeThemAway) {
    const installFacts f = withFolderSet(fresh());
    const installPlan p = planInstall(f);
    ASSERT_FALSE(p.stop) << p.stop->text;
    const std::string data = dir + "\\data", maps = dir + "\\data\\maps";
    ASSERT_GE(p.steps.size(), 4u);
    EXPECT_EQ((installStep{stepKind::makeFolder, data, -1, {}}), p.steps[1]);
    EXPECT_EQ((installStep{stepKind::makeFolder, maps, -1, {}}), p.steps[2]);
    EXPECT_EQ(stepKind::writeApp, p.steps[3].kind);
    std::vector<std::string> undo = {maps, data};
    undo.insert(undo.end(), f.missingDirs.begin(), f.missingDirs.end());
    EXPECT_EQ(undo, p.undoDirs);

    installFacts update = f;
    update.installation = {true, true, fileKind::ours};
    update.missingDirs.clear();
    update.subfolders[0].exists = true;   // data was there, maps is new
    const installPlan u = planInstall(update);
    ASSERT_FALSE(u.stop);
    EXPECT_EQ(1, std::count_if(u.steps.begin(), u.steps.end(),
                               [&](const installStep& s) { return s.kind == stepKind::makeFolder && s.path == maps; }));
    EXPECT_EQ(0, std::count_if(u.steps.begin(), u.steps.end(), [&](const installStep& s) { return s.path == data; }));
    EXPECT_EQ(std::vector<std::string>{maps}, u.undoDirs);
}

// What the installed version listed and this one does not goes, after the run; what both have
// (whatever the case of its name), the program file and anything of a fresh install stay.
TEST(InstallPlan, AnUpdateDropsOnlyWhatTheNewSetLacks) {
    installFacts f = withFolderSet(fresh());
    f.installedNames = {"Orvik-gauge仪表.exe", "HELPER.DLL", "old.dll", "data\\readme.txt", "data\\gone\\x.bin"};
    EXPECT_TRUE(planInstall(f).dropFiles.empty()) << "a fresh install drops nothing";
    f.installation = {true, true, fileKind::ours};
    const installPlan p = planInstall(f);
    ASSERT_FALSE(p.stop);
    EXPECT_EQ((std::vector<std::string>{dir + "\\old.dll", dir + "\\data\\gone\\x.bin"}), p.dropFiles);
}

TEST(InstallPlan, AFolderSetStopsBeforeDoingAnything) {
    static const std::size_t within = 259 - platform::utf16Length(dir) - 1 - 4;
    struct Case {
        const char* what;
        std::function<void(installFacts&)> change;
        exitCode cause;   // ok: not stopped
        std::string text;
    };
    const Case cases[] = {
        {"a fresh install finds one of its names taken", [](installFacts& f) { f.otherFiles[1].exists = true; },
         exitCode::foreignFiles, says::listedFileTaken(dir + "\\data\\maps\\world.bin")},
        {"an update finds its own file there",
         [](installFacts& f) {
             f.otherFiles[1].exists = true;
             f.installation = {true, true, fileKind::ours};
         },
         exitCode::ok, ""},
        {"a folder under a file's name",
         [](installFacts& f) { f.otherFiles[0].exists = f.otherFiles[0].isFolder = true; }, exitCode::writeFailed,
         says::fileNameTaken(dir + "\\helper.dll")},
        {"a file under a subfolder's name", [](installFacts& f) { f.subfolderTaken = dir + "\\data"; },
         exitCode::writeFailed, says::fileNameTaken(dir + "\\data")},
        // the folder, a separator, the name and ".new" within 259 UTF-16 units, or one past them
        {"a path past the limit", [](installFacts& f) { f.otherFiles[2].name = std::string(within + 1, 'x'); },
         exitCode::badFolder, std::string(engine::texts::folder::tooLong)},
        {"a path just within it", [](installFacts& f) { f.otherFiles[2].name = std::string(within, 'x'); },
         exitCode::ok, ""},
        // Every file counts, in whole clusters: 4096 * (1607 + 2090 + 25 + 2 + 1) is exactly enough.
        {"room for every file, no more",
         [](installFacts& f) {
             f.disk = room{4096ull * 3725, 4096};
         },
         exitCode::ok, ""},
        {"a byte short",
         [](installFacts& f) {
             f.disk = room{4096ull * 3725 - 1, 4096};
         },
         exitCode::diskFull, says::noRoom(dir, 4096ull * 3725, 4096ull * 3725 - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installFacts f = withFolderSet(fresh());
        c.change(f);
        const installPlan p = planInstall(f);
        if (c.cause == exitCode::ok) {
            EXPECT_FALSE(p.stop) << p.stop->text;
            continue;
        }
        ASSERT_TRUE(p.stop);
        EXPECT_EQ(c.cause, p.stop->cause);
        EXPECT_EQ(c.text, p.stop->text);
        EXPECT_TRUE(p.steps.empty());
    }
}
