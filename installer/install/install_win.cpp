#include "install/install_win.hpp"

#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/processes/appcontrol_win.hpp"
#include "engine/processes/desktop_start_win.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/installation/installation.hpp"
#include "engine/installation/installation_win.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/payload/packed.hpp"
#include "engine/payload/payload_win.hpp"
#include "engine/installation/pending_removal_win.hpp"
#include "engine/installation/registry_win.hpp"
#include "engine/installation/seal_win.hpp"
#include "install/shortcut_win.hpp"
#include "engine/product/texts.hpp"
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

// What the plan is made from. The packed block is checked whole first, then the program's whole
// file against its seal: a damaged download changes nothing and is not worth a wait. Whether the application runs is
// asked last: it may take a program's run, and it decides only what follows every other check.
installFacts gatherFacts(const job& j, engine::packedBlock& block, platform::retryBudget& budget,
                         const engine::sink& out) {
    installFacts f;
    f.dir = j.dir;
    f.desktopShortcut = j.desktopShortcut;
    f.mayStopApp = j.app.endsUnasked;
    f.payloadMissing = j.payload.empty();
    if (!f.payloadMissing)
        if (platform::Status s = engine::readPacked(j.payload, block)) f.payloadProblem = s->message;
    if (f.payloadMissing || !f.payloadProblem.empty()) return f;
    bool unreadable = false;
    if (platform::Status s = engine::checkSeal(engine::exePath(), unreadable, &budget))
        (unreadable ? f.ownFileUnreadable : f.ownFileProblem) = s->message;
    if (!f.ownFileProblem.empty() || !f.ownFileUnreadable.empty()) return f;
    f.appSize = block.size;
    if (auto self = platform::statPath(engine::exePath())) f.uninstallerSize = self->size;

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
    std::vector<std::string> names;
    for (std::size_t i = 1; i < block.files.size(); ++i) {
        const engine::packedFile& p = block.files[i];
        const auto there = platform::statPath(platform::join({f.dir, p.name}));
        f.otherFiles.push_back({p.name, p.size, there.has_value(), there && there->isDir});
        f.appSize -= p.size;
        names.push_back(p.name);
    }
    for (const std::string& d : subfoldersOf(names)) {
        target t{platform::join({f.dir, d})};
        const auto there = platform::statPath(t.path);
        t.exists = there && there->isDir;
        if (there && !there->isDir && f.subfolderTaken.empty()) f.subfolderTaken = t.path;
        f.subfolders.push_back(std::move(t));
    }
    // What the installed version put there is listed in its own 卸载.exe.
    if (engine::isInstallation(f.installation) && f.installation.uninstaller == engine::fileKind::ours)
        f.installedNames = engine::packedNamesOf(f.uninstaller.path);
    // The log this run writes into the folder is the program's own.
    if (auto names = platform::listDir(f.dir)) {
        std::erase_if(*names, [&](const std::string& n) { return engine::isLogFile(platform::join({f.dir, n})); });
        f.entries = std::move(*names);
    }
    f.missingDirs = missingDirs(f.dir);
    // The disk is the one of the nearest folder that is there.
    f.disk = j.roomAt(f.missingDirs.empty() ? f.dir : platform::parentOf(f.missingDirs.back()));
    f.startMenuLnk = targetAt(engine::startMenuLnk());
    f.desktopLnk = targetAt(engine::desktopLnk());
    f.record = {engine::recordName(j.registryRoot), !engine::recordedInstallDir(j.registryRoot).empty()};
    f.appRunning = engine::appFileRunning(f.app.path) || j.startedMeanwhile();
    return f;
}

// A write that failed: its cause, and its text naming what, where and why.
stopped writeFailed(const platform::Error& e, std::string (*text)(std::string_view, std::string_view),
                    const std::string& path) {
    return {writeCause(e), text(path, e.message) + std::string(protectedFolderHint(e))};
}

// The full paths of the application's files in the table's order, the program file first.
std::vector<std::string> filePaths(const std::string& dir, const engine::packedBlock& block) {
    std::vector<std::string> paths;
    for (const engine::packedFile& f : block.files) paths.push_back(platform::join({dir, f.name}));
    return paths;
}

// The application's new files as the unpacked bytes arrive, one after another, each written
// beside its own and finished once whole; a failure to write them is the file's (named by
// failedPath), any other the packed application's.
struct newFiles {
    const std::vector<std::string>& paths;
    platform::retryBudget& budget;
    platform::newFile file;
    std::string failedPath;

    static platform::Status begin(void* c, std::size_t i) {
        auto& n = *static_cast<newFiles*>(c);
        return n.failed(platform::createNew(n.file, n.paths[i], &n.budget), i);
    }
    static platform::Status put(void* c, std::span<const std::uint8_t> bytes) {
        auto& n = *static_cast<newFiles*>(c);
        return n.failed(platform::writeNew(n.file, bytes), SIZE_MAX);
    }
    static platform::Status end(void* c, std::size_t i) {
        auto& n = *static_cast<newFiles*>(c);
        return n.failed(platform::finishNew(n.file), i);
    }
    platform::Status failed(platform::Status s, std::size_t i) {
        if (s) failedPath = i == SIZE_MAX ? file.path : paths[i];
        return s;
    }
};

// What the run has done that a failure undoes or its end completes.
struct progress {
    bool replaced = false;            // every new file stands in its place
    std::vector<std::string> files;   // the application's, the program file first
    std::vector<bool> keptOld;        // of each file that took its place: an old one is kept beside
    bool keptOldUninstaller = false;
    bool stoppedApp = false;   // to be started again when the run ends
};

// The application's files that took their places go back to what stood there, the last first.
void putBack(progress& done, platform::retryBudget& budget) {
    for (std::size_t i = done.keptOld.size(); i-- > 0;) platform::putBackOld(done.files[i], done.keptOld[i], &budget);
    done.keptOld.clear();
}

// One step's work: how it failed, or nothing.
std::optional<stopped> carryOut(const installStep& s, const job& j, const engine::packedBlock& block,
                                platform::retryBudget& budget, progress& done) {
    using engine::exitCode;
    const std::string app = engine::appPath(j.dir), uninstaller = engine::uninstallerPath(j.dir);
    switch (s.kind) {
    case stepKind::makeFolder:
        if (platform::Status e = platform::makeDirs(s.path)) {
            stopped failure = writeFailed(*e, texts::folderNotCreated, s.path);
            failure.cause = folderCause(*e);
            return failure;
        }
        return std::nullopt;
    case stepKind::writeApp: {
        // Unpacked piece by piece and each file checked before it counts: written beside, through
        // plain writes, so that a drive's I/O error is a failure with its text.
        newFiles n{done.files, budget};
        if (platform::Status e = engine::unpackFiles(block, {&n, newFiles::begin, newFiles::put, newFiles::end}))
            return !n.failedPath.empty() ? writeFailed(*e, texts::appNotWritten, n.failedPath)
                                         : stopped{exitCode::damagedSetup, texts::damaged(e->message)};
        return std::nullopt;
    }
    case stepKind::writeUninstaller: {
        // The running program's own bytes, payload included, copied piece by piece: holding the
        // whole file in memory would cost its size again in memory and time.
        platform::newFile f;
        if (platform::Status e = platform::createNew(f, s.path, &budget))
            return writeFailed(*e, texts::uninstallerNotWritten, s.path);
        bool ownFileFailed = false;
        platform::Status e = platform::copyInto(f, engine::exePath(), ownFileFailed, &budget);
        if (!e) e = platform::finishNew(f);
        if (!e) return std::nullopt;
        if (ownFileFailed) return stopped{exitCode::damagedSetup, texts::ownFileUnreadable(e->message)};
        return writeFailed(*e, texts::uninstallerNotWritten, s.path);
    }
    case stepKind::stopApp:
        // Only the copy that runs from the installation's file: a portable copy elsewhere keeps running.
        if (!engine::stopAppFile(s.path)) return stopped{exitCode::appRunning, std::string(texts::appNotStopped)};
        done.stoppedApp = true;
        return std::nullopt;
    case stepKind::appMustNotRun:
        if (engine::appFileRunning(app) || j.startedMeanwhile())
            return stopped{exitCode::appRunning, std::string(texts::appRunning)};
        return std::nullopt;
    case stepKind::replaceFiles:
        // All or none: the files that took their places go back when another cannot follow them.
        for (const std::string& f : done.files) {
            bool kept = false;
            if (platform::Status e = platform::replaceKeepingOld(f, kept, &budget)) {
                putBack(done, budget);
                // Started between the look above and the rename: its running file cannot be replaced.
                if (f == app && engine::appFileRunning(app))
                    return stopped{exitCode::appRunning, std::string(texts::appRunning)};
                return writeFailed(*e, texts::appNotWritten, f);
            }
            done.keptOld.push_back(kept);
        }
        if (platform::Status e = platform::replaceKeepingOld(uninstaller, done.keptOldUninstaller, &budget)) {
            putBack(done, budget);
            return writeFailed(*e, texts::uninstallerNotWritten, uninstaller);
        }
        done.replaced = true;
        return std::nullopt;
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

// After a failure the application and 卸载.exe are as they were (the new files, written or put in
// place, go); a fresh install takes away the rest of what it made: the record, the shortcuts,
// then the folders it made where they are left empty.
void undo(const installPlan& p, const job& j, progress& done, platform::retryBudget& budget) {
    const std::string uninstaller = engine::uninstallerPath(j.dir);
    if (done.replaced) {
        putBack(done, budget);
        platform::putBackOld(uninstaller, done.keptOldUninstaller, &budget);
    }
    for (const std::string& f : done.files) platform::deleteBeside(f, platform::newFileSuffix, &budget);
    platform::deleteBeside(uninstaller, platform::newFileSuffix, &budget);
    if (!p.update) {
        if (p.undoRecord) engine::deleteUninstallReg(j.registryRoot);
        for (auto f = p.undoFiles.rbegin(); f != p.undoFiles.rend(); ++f) DeleteFileW(platform::utf16Ptr(*f).c_str());
    }
    for (const std::string& d : p.undoDirs) RemoveDirectoryW(platform::utf16Ptr(d).c_str());
}

// What the earlier version had and this one has not, once everything else succeeded: each file,
// then the folders below the install folder that it leaves empty.
void dropOldFiles(const installPlan& p, const job& j) {
    for (const std::string& f : p.dropFiles) {
        DeleteFileW(platform::utf16Ptr(f).c_str());
        for (std::string d = platform::parentOf(f); d.size() > j.dir.size(); d = platform::parentOf(d))
            if (!RemoveDirectoryW(platform::utf16Ptr(d).c_str())) break;
    }
}

// The application this run ended runs again, from the files the run leaves. Started by the
// desktop's shell, out of this process's tree and job: a caller that waits for the setup
// program's job returns when the setup program ends. A start that fails is only logged.
void restartApp(const job& j, const engine::sink& out) {
    out.step(-1, engine::texts::steps::restartingApp);
    if (platform::Status s = engine::startInstalledApp(j.dir))
        engine::logLine({engine::texts::log::restartFailed, s->message});
}

}   // namespace

std::optional<room> diskRoom(const std::string& folder) {
    room r;
    if (!platform::roomOn(folder, r.free, r.cluster)) return std::nullopt;
    return r;
}

// The plan's steps in order, each announced before its work. A failure ends the run with its
// text. No file is left cut short, and the two files change together or not at all.
void runInstall(const job& j, const engine::sink& out) {
    platform::retryBudget budget;   // the run's one wait for held files
    engine::packedBlock block;
    const installPlan plan = planInstall(gatherFacts(j, block, budget, out));
    if (plan.stop) return out.fail(plan.stop->cause, plan.stop->text);

    // The shell-link object needs COM on the thread that uses it; without it every shortcut
    // would go through PowerShell. The restart goes through the desktop's shell too.
    platform::comApartment com;
    progress done;
    done.files = filePaths(j.dir, block);
    for (const installStep& s : plan.steps) {
        if (!s.text.empty()) out.step(s.percent, s.text);
        if (std::optional<stopped> failure = carryOut(s, j, block, budget, done)) {
            undo(plan, j, done, budget);
            if (done.stoppedApp && j.app.startsAgain) restartApp(j, out);
            return out.fail(failure->cause, failure->text);
        }
    }
    for (const std::string& f : done.files) platform::deleteBeside(f, platform::oldFileSuffix, &budget);
    platform::deleteBeside(engine::uninstallerPath(j.dir), platform::oldFileSuffix, &budget);
    dropOldFiles(plan, j);
    if (done.stoppedApp && j.app.startsAgain) restartApp(j, out);
    out.done();
}

}   // namespace install
