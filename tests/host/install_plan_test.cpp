// What the installer writes, in what order, what stops it before anything is written, and what
// a failed fresh install takes away again, decided from the folder's facts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/texts.hpp"
#include "install/install_plan.hpp"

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
    return f;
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
    EXPECT_EQ(kinds(p), (std::vector{stepKind::makeFolder, stepKind::appMustNotRun, stepKind::writeApp,
                                     stepKind::writeUninstaller, stepKind::startMenuShortcut, stepKind::desktopShortcut,
                                     stepKind::writeRecord, stepKind::finish}));
    // Each write names its target; the progress only grows and ends at 100.
    const std::vector<std::string> paths = {
        f.dir, "", f.app.path, f.uninstaller.path, f.startMenuLnk.path, f.desktopLnk.path, f.record.path, ""};
    std::int64_t last = 0;
    for (size_t i = 0; i < p.steps.size(); ++i) {
        EXPECT_EQ(paths[i], p.steps[i].path) << i;
        if (p.steps[i].percent < 0) continue;
        EXPECT_GT(p.steps[i].percent, last) << i;
        EXPECT_FALSE(p.steps[i].text.empty()) << i;
        last = p.steps[i].percent;
    }
    EXPECT_EQ(100, last);
    EXPECT_EQ((std::vector{f.app.path, f.uninstaller.path, f.startMenuLnk.path, f.desktopLnk.path}), p.undoFiles);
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
    const std::string app = base.app.path, un = base.uninstaller.path, menu = base.startMenuLnk.path,
                      desk = base.desktopLnk.path;
    const Case cases[] = {
        {"no desktop shortcut: none made, none taken",
         [](installFacts& f) { f.desktopShortcut = false; },
         {app, un, menu},
         true,
         false},
        {"a shortcut that was there stays",
         [](installFacts& f) { f.startMenuLnk.exists = true; },
         {app, un, desk},
         true,
         false},
        {"another folder's record stays",
         [](installFacts& f) { f.record.exists = true; },
         {app, un, menu, desk},
         false,
         false},
        {"a downloaded copy of the application is not ours to take",
         [](installFacts& f) {
             f.app.exists = true;
             f.installation = {false, true, fileKind::none};
         },
         {un, menu, desk},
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
        EXPECT_EQ(desktop ? stepKind::desktopShortcut : stepKind::skipDesktopShortcut, p.steps[5].kind) << c.what;
    }
}

TEST(InstallPlan, StopsBeforeWritingAnything) {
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
         },
         exitCode::damagedSetup, says::damaged("CRC mismatch")},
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
        {"another program's 卸载.exe", [](installFacts& f) { f.installation.uninstaller = fileKind::foreign; },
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
    };
    for (const Case& c : cases) {
        installFacts f = fresh();
        c.change(f);
        const installPlan p = planInstall(f);
        ASSERT_TRUE(p.stop) << c.what;
        EXPECT_EQ(c.cause, p.stop->cause) << c.what;
        EXPECT_EQ(c.text, p.stop->text) << c.what;
        EXPECT_TRUE(p.steps.empty() && p.undoFiles.empty() && p.undoDirs.empty() && !p.undoRecord) << c.what;
    }
}

TEST(InstallPlan, WhatDoesNotStopIt) {
    // Our own files, their cut-short copies and an installation's own extras are no user files;
    // any folder not named as ours keeps the user's files, and the uninstaller leaves them.
    const std::vector<std::vector<std::string>> listings = {
        {}, {"Orvik-gauge仪表.exe", "卸载.exe", "Orvik-gauge仪表.exe.new"}};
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
