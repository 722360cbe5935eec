#include "install/install_win.hpp"

#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/appcontrol_win.hpp"
#include "engine/folder_rules.hpp"
#include "engine/installation.hpp"
#include "engine/installation_win.hpp"
#include "engine/locations_win.hpp"
#include "engine/log_win.hpp"
#include "engine/packed.hpp"
#include "engine/pending_removal_win.hpp"
#include "engine/registry_win.hpp"
#include "engine/shortcut_win.hpp"
#include "engine/texts.hpp"
#include "install/install_plan.hpp"
#include "platform/com_win.hpp"
#include "platform/files_win.hpp"
#include "platform/paths.hpp"
#include "platform/wide_win.hpp"

namespace install {

namespace texts = engine::texts::install;

namespace {
// Closes a message about a folder the user may not write to: after a denied access only. A
// missing drive, a bad name or a full disk is not helped by running as administrator.
std::string_view protectedFolderHint(const platform::Error& e) {
    if (e.code != ERROR_ACCESS_DENIED) return {};
    return texts::protectedFolderHint;
}

// A write's cause: a full disk has its own.
engine::exitCode writeCause(const platform::Error& e, engine::exitCode otherwise = engine::exitCode::writeFailed) {
    return platform::isDiskFull(e.code) ? engine::exitCode::diskFull : otherwise;
}

// The folder cannot be made because of the path itself (a file in its place or above it, a name
// the file system refuses, a drive that is not there), not for want of rights or room.
engine::exitCode folderCause(const platform::Error& e) {
    switch (e.code) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:   // what Wine answers for a drive that is not there
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return engine::exitCode::badFolder;
    default: return writeCause(e);
    }
}

// The longest an uninstall of the folder runs, from its first step to the end of the delayed
// removal: ending the application (up to eight seconds), held files (ten at most) and the
// removal's tries (about fifteen, each rd more on a slow disk).
constexpr unsigned long pendingRemovalBoundMs = 45000;

// The application unpacked straight into its new file's memory, checked before the file counts.
platform::Status unpackInto(std::span<std::uint8_t> bytes, const void* block) {
    return engine::unpack(*static_cast<const engine::packedBlock*>(block), bytes);
}

bool exists(const std::string& path) { return platform::statPath(path).has_value(); }

target targetAt(std::string path) {
    const bool there = exists(path);
    return {std::move(path), there};
}

// The folder and every missing parent, as makeDirs is about to make them; the deepest first.
std::vector<std::string> missingDirs(const std::string& dir) {
    std::vector<std::string> dirs;
    for (std::string d = dir; !d.empty() && !platform::isRoot(d) && !exists(d); d = platform::parentOf(d)) {
        dirs.push_back(d);
        if (platform::parentOf(d) == d) break;
    }
    return dirs;
}

// What the plan is made from. The packed block is checked whole first: a damaged download
// changes nothing and is not worth a wait.
installFacts gatherFacts(const job& j, engine::packedBlock& block, platform::retryBudget& budget,
                         const engine::sink& out) {
    installFacts f;
    f.dir = j.dir;
    f.desktopShortcut = j.desktopShortcut;
    f.payloadMissing = j.payload.empty();
    if (!f.payloadMissing)
        if (platform::Status s = engine::readPacked(j.payload, block)) f.payloadProblem = s->message;
    if (f.payloadMissing || !f.payloadProblem.empty()) return f;

    // An uninstall of this folder that is not over would delete what we write. Only one at work
    // is waited for: a finished page left open waits for a person.
    f.removal = engine::pendingRemovalOf(f.dir);
    if (f.removal == engine::pendingRemoval::underWay) {
        out.step(4, engine::texts::steps::waitingForRemoval);
        f.removal = engine::waitRemovalDone(f.dir, pendingRemovalBoundMs);
    }
    f.app.path = engine::appPath(f.dir);
    const auto app = platform::statPath(f.app.path);
    f.app.exists = app.has_value();
    f.appIsFolder = app && app->isDir;
    f.uninstaller = targetAt(engine::uninstallerPath(f.dir));
    f.installation = engine::installationFactsOf(f.dir, j.registryRoot, &budget);
    // The log this run writes into the folder is the program's own.
    if (auto names = platform::listDir(f.dir)) {
        std::erase_if(*names, [&](const std::string& n) { return engine::isLogFile(platform::join({f.dir, n})); });
        f.entries = std::move(*names);
    }
    f.missingDirs = missingDirs(f.dir);
    f.startMenuLnk = targetAt(engine::startMenuLnk());
    f.desktopLnk = targetAt(engine::desktopLnk());
    f.record = {engine::recordName(j.registryRoot), !engine::recordedInstallDir(j.registryRoot).empty()};
    return f;
}

// A write that failed: its cause, and its text naming what, where and why.
stopped writeFailed(const platform::Error& e, std::string (*text)(std::string_view, std::string_view),
                    const std::string& path) {
    return {writeCause(e), text(path, e.message) + std::string(protectedFolderHint(e))};
}

// One step's work: how it failed, or nothing.
std::optional<stopped> carryOut(const installStep& s, const job& j, const engine::packedBlock& block,
                                platform::retryBudget& budget) {
    using engine::exitCode;
    const std::string app = engine::appPath(j.dir);
    switch (s.kind) {
    case stepKind::makeFolder:
        if (platform::Status e = platform::makeDirs(s.path)) {
            stopped failure = writeFailed(*e, texts::folderNotCreated, s.path);
            failure.cause = folderCause(*e);
            return failure;
        }
        return std::nullopt;
    case stepKind::appMustNotRun:
        if (engine::appFileRunning(app)) return stopped{exitCode::appRunning, std::string(texts::appRunning)};
        return std::nullopt;
    case stepKind::writeApp: {
        bool unpackFailed = false;
        platform::Status e = platform::writeFileInPlace(s.path, block.size, unpackInto, &block, unpackFailed, &budget);
        if (!e) return std::nullopt;
        if (unpackFailed) return stopped{exitCode::damagedSetup, texts::damaged(e->message)};
        // Started between the look above and the write: its running file cannot be replaced.
        if (engine::appFileRunning(s.path)) return stopped{exitCode::appRunning, std::string(texts::appRunning)};
        return writeFailed(*e, texts::appNotWritten, s.path);
    }
    case stepKind::writeUninstaller: {
        // The running program's own bytes, payload included, copied piece by piece: holding the
        // whole file in memory would cost its size again in memory and time.
        bool ownFileFailed = false;
        platform::Status e = platform::copyFile(engine::exePath(), s.path, ownFileFailed, &budget);
        if (!e) return std::nullopt;
        if (ownFileFailed) return stopped{exitCode::damagedSetup, texts::ownFileUnreadable(e->message)};
        return writeFailed(*e, texts::uninstallerNotWritten, s.path);
    }
    case stepKind::startMenuShortcut:
    case stepKind::desktopShortcut:
        if (platform::Status e = engine::createShortcut(s.path, app, j.dir)) {
            std::string text = s.kind == stepKind::startMenuShortcut ? texts::startMenuShortcutFailed(e->message)
                                                                     : texts::desktopShortcutFailed(e->message);
            return stopped{writeCause(*e, exitCode::shortcutFailed), std::move(text)};
        }
        return std::nullopt;
    case stepKind::writeRecord:
        if (platform::Status e = engine::writeUninstallReg(j.registryRoot, j.dir, block.size))
            return stopped{exitCode::recordFailed, e->message};
        return std::nullopt;
    case stepKind::skipDesktopShortcut:
    case stepKind::finish: return std::nullopt;
    }
    return std::nullopt;
}

// A failed fresh install takes away what it made: the record, the files, then the folders it
// made where they are left empty.
void undo(const installPlan& p, HKEY registryRoot) {
    if (p.undoRecord) engine::deleteUninstallReg(registryRoot);
    for (auto f = p.undoFiles.rbegin(); f != p.undoFiles.rend(); ++f) DeleteFileW(platform::utf16Ptr(*f).c_str());
    for (const std::string& d : p.undoDirs) RemoveDirectoryW(platform::utf16Ptr(d).c_str());
}

}   // namespace

// The plan's steps in order, each announced before its work. A failure ends the run with its
// text. No file is left cut short: each is replaced whole or not at all.
void runInstall(const job& j, const engine::sink& out) {
    platform::retryBudget budget;   // the run's one wait for held files
    engine::packedBlock block;
    const installPlan plan = planInstall(gatherFacts(j, block, budget, out));
    if (plan.stop) return out.fail(plan.stop->cause, plan.stop->text);

    // The shell-link object needs COM on the thread that uses it; without it every shortcut
    // would go through PowerShell.
    platform::comApartment com;
    for (const installStep& s : plan.steps) {
        if (!s.text.empty()) out.step(s.percent, s.text);
        if (std::optional<stopped> failure = carryOut(s, j, block, budget)) {
            if (!plan.update) undo(plan, j.registryRoot);
            return out.fail(failure->cause, failure->text);
        }
    }
    out.done();
}

}   // namespace install
