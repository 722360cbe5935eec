#include "removal/uninstall_win.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "engine/processes/appcontrol_win.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/installation/installation_win.hpp"
#include "engine/processes/launch_win.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/product/names.hpp"
#include "engine/payload/payload_win.hpp"
#include "engine/installation/pending_removal_win.hpp"
#include "engine/installation/registry_win.hpp"
#include "engine/product/texts.hpp"
#include "engine/places/user_folders.hpp"
#include "platform/env_win.hpp"
#include "platform/files_win.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/lock.hpp"
#include "platform/paths.hpp"
#include "platform/shell_win.hpp"
#include "platform/syserr_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"
#include "removal/delayed_removal.hpp"
#include "removal/uninstall_plan.hpp"

namespace removal {

namespace {
constexpr DWORD noAttributes = INVALID_FILE_ATTRIBUTES;

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(platform::utf16Ptr(path).c_str()); }

bool isLink(DWORD a) { return a != noAttributes && (a & FILE_ATTRIBUTE_REPARSE_POINT); }

// The system's answer when it finds nothing under a path: nothing stands there. Any other (no
// access; a deletion still pending while another program holds the file) is no such answer.
bool notFound(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

bool gone(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) == noAttributes && notFound(GetLastError());
}

// The run's deletions: its one wait for held files, and whether the disk keeps what it is told to
// delete (a read-only medium).
struct deletions {
    platform::retryBudget budget;
    bool refused = false;
};

// One try: a folder as an empty folder, anything else as a file; a read-only entry once more
// without that attribute. A link is deleted as the link itself; its attributes are not touched,
// since they may be the target's.
bool deleteOnce(const std::wstring& w, DWORD a) {
    const auto remove = [&] {
        return (a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(w.c_str()) : DeleteFileW(w.c_str());
    };
    if (remove()) return true;
    if ((a & FILE_ATTRIBUTE_REPARSE_POINT) || !(a & FILE_ATTRIBUTE_READONLY)) return false;
    SetFileAttributesW(w.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
    return remove();
}

// What the path shows once the system said it deleted the entry: ERROR_SUCCESS when nothing
// stands there; ERROR_WRITE_PROTECT when the entry is there as before (under Wine the call says yes
// on a read-only medium); else why it cannot be looked at (a deletion pending while another
// program holds the file: waited for as a held file).
DWORD afterDeletion(const std::wstring& w) {
    if (GetFileAttributesW(w.c_str()) != noAttributes) return ERROR_WRITE_PROTECT;
    const DWORD err = GetLastError();
    return notFound(err) ? DWORD(ERROR_SUCCESS) : err;
}

// One entry, believed deleted only when it is gone. A file held for a moment by another program
// is tried again, within the run's budget.
bool deleteEntry(const std::string& path, deletions& run) {
    const std::wstring w = platform::utf16Ptr(path);
    platform::fileRetry retry{&run.budget};
    for (;;) {
        const DWORD a = GetFileAttributesW(w.c_str());
        if (a == noAttributes) return notFound(GetLastError());
        const DWORD err = deleteOnce(w, a) ? afterDeletion(w) : GetLastError();
        if (err == ERROR_SUCCESS) return true;
        if (err == ERROR_WRITE_PROTECT) run.refused = true;
        if (!retry.again(err)) return false;
    }
}

// The entry with everything below it, believed removed only when it is gone. A junction or
// symbolic link is never entered: it goes as the link itself where the system allows, and what it
// points to is never touched. A loop over the folders entered, not recursion: a tree may be
// deeper than a worker's stack would hold.
bool removeTree(const std::string& top, deletions& run) {
    struct entered {
        std::size_t length;               // of the folder's path in `path`
        std::vector<std::string> names;   // its entries still to remove, the last first
    };
    std::vector<entered> folders;
    std::string path = top;   // the entry being removed
    for (;;) {
        if (!deleteEntry(path, run)) {
            const DWORD a = attributesOf(path);
            if (a != noAttributes && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
                // A read-only folder is made writable first: it goes anyway, and some file
                // systems refuse to delete inside it until then.
                if (a & FILE_ATTRIBUTE_READONLY)
                    SetFileAttributesW(platform::utf16Ptr(path).c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
                std::vector<std::string> names = platform::listDir(path).value_or(std::vector<std::string>{});
                std::reverse(names.begin(), names.end());
                folders.push_back({path.size(), std::move(names)});
            }
        }
        // Next: an entry still to remove in the deepest folder entered, or else that folder
        // itself, as empty as it gets.
        for (;;) {
            if (folders.empty()) return gone(platform::utf16Ptr(top));
            entered& f = folders.back();
            path.resize(f.length);
            if (!f.names.empty()) {
                path += '\\';
                path += f.names.back();
                f.names.pop_back();
                break;
            }
            RemoveDirectoryW(platform::utf16Ptr(path).c_str());
            folders.pop_back();
        }
    }
}

// Whether a link is left anywhere below the folder (links themselves are not entered). A loop over
// the folders still to look into, not recursion: see removeTree.
bool holdsLink(const std::string& dir) {
    std::vector<std::string> folders{dir};
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        for (const std::string& name : platform::listDir(folder).value_or(std::vector<std::string>{})) {
            std::string p = platform::join({folder, name});
            const DWORD a = attributesOf(p);
            if (isLink(a)) return true;
            if (a != noAttributes && (a & FILE_ATTRIBUTE_DIRECTORY)) folders.push_back(std::move(p));
        }
    }
    return false;
}

// The folders of the user that must never go: every known folder the shell lists (Music and
// Downloads as much as the desktop) and the profile's folders that the environment names (the
// profile itself, its desktop, the local and the roaming application data).
bool isKnownOrProfileFolder(const std::string& dir) {
    if (platform::isShellKnownFolder(dir, engine::samePath)) return true;
    std::string profile = platform::getEnv("USERPROFILE");
    const std::string folders[] = {
        profile,
        profile.empty() ? std::string() : platform::join({profile, "Desktop"}),
        platform::getEnv("LOCALAPPDATA"),
        platform::getEnv("APPDATA"),
    };
    for (const std::string& f : folders)
        if (!f.empty() && engine::samePath(dir, f)) return true;
    return false;
}

// The folder's short (8.3) form, for a folder too long for the command interpreter; "" when the
// system gives none.
std::string shortPathOf(const std::string& dir) {
    std::wstring w = platform::utf16Ptr(dir);
    DWORD n = GetShortPathNameW(w.c_str(), nullptr, 0);
    if (!n) return {};
    std::wstring s(n, L'\0');
    n = GetShortPathNameW(w.c_str(), s.data(), n);
    if (!n || n >= s.size()) return {};
    s.resize(n);
    return platform::toUtf8(s);
}

platform::Lock commandLock;
removalCommand command;   // under commandLock
// Marks the folder's removal as pending for an install into it, from the run's first effect until
// the process ends, and is inherited by each command that removes the folder
// (engine/installation/pending_removal_win.hpp).
platform::unique_kernel pendingMark;   // under commandLock
std::atomic<bool> completed{false};    // the command may be started once more as the page closes

// The mark made, before the run's first effect; false, having said why, when it cannot be.
bool markPending(const std::string& dir, const engine::sink& out) {
    platform::unique_kernel mark = engine::markRemovalPending(dir);
    if (!mark) {
        const DWORD err = GetLastError();
        out.step(4, engine::texts::removal::notMarkedText(dir, platform::systemMessage(err)));
        return false;
    }
    platform::Guard g(commandLock);
    pendingMark = std::move(mark);
    return true;
}

// False when no command could be started.
bool startCommand(const removalCommand& cmd, HANDLE mark) {
    if (cmd.commandLine.empty()) return false;
    engine::launch l;
    l.name = "cmd";
    l.program = engine::findProgram(l.name);
    l.hidden = true;
    // A hidden console of its own, which ping inherits: with DETACHED_PROCESS cmd would have
    // none, and ping would open a visible one. Not waited for; it outlives the uninstaller.
    l.flags = CREATE_NO_WINDOW;
    l.workDir = cmd.workDir;
    l.commandLine = cmd.commandLine;
    l.inherit = mark;
    return !engine::start(l);   // not waited for
}

// The folder's delayed removal started, when it may be: without the mark an install right after
// would go with the folder; where the disk keeps what it is told to delete, the command would
// remove nothing either. False when it was not started.
bool startDelayed(const std::string& dir, const removalScope& scope, bool may) {
    const removalCommand cmd = delayedRemoval(dir, scope, engine::findProgram("ping"), shortPathOf(dir));
    if (!may) return false;
    HANDLE mark;
    {
        platform::Guard g(commandLock);
        command = cmd;
        mark = pendingMark.get();
    }
    completed.store(true);
    return startCommand(cmd, mark);
}

// The recorded folder is gone, and not merely out of reach: its drive (or share) is there.
bool goneFolder(const std::string& recorded) {
    if (recorded.empty()) return false;
    const std::string full = platform::fullPath(recorded).value_or(recorded);
    if (attributesOf(full) != noAttributes || !notFound(GetLastError())) return false;
    std::string root = full;
    for (std::string up = platform::parentOf(root); !platform::isRoot(root) && up != root;
         up = platform::parentOf(root))
        root = up;
    return platform::isRoot(root) && attributesOf(root) != noAttributes;
}

// The folder's facts, as the system tells them now.
uninstallFacts gatherFacts(const std::string& dir, HKEY registryRoot) {
    uninstallFacts f;
    f.dir = dir;
    f.folder.isLink = isLink(attributesOf(dir));
    f.folder.isKnownFolder = isKnownOrProfileFolder(dir);
    f.installation = engine::installationFactsOf(dir, registryRoot);
    f.recordedDir = engine::recordedInstallDir(registryRoot);
    f.recordedDirGone = goneFolder(f.recordedDir);
    f.holdsLink = holdsLink(dir);
    // The shell's folders, and the environment's paths where installations made before wrote.
    f.userWide.shortcuts = {engine::startMenuLnk(), engine::startMenuLnkFrom(platform::getEnv("APPDATA")),
                            engine::desktopLnk(), engine::desktopLnkFrom(platform::getEnv("USERPROFILE"))};
    f.userWide.settingsDir = engine::appDataDir();
    f.userWide.record = engine::recordName(registryRoot);
    const std::string self = engine::exePath();
    // Running as the folder's 卸载.exe, that file is this program, whatever its resources say.
    if (engine::samePath(engine::uninstallerPath(dir), self)) f.installation.uninstaller = engine::fileKind::ours;
    // What the installed version put here, as its own 卸载.exe lists it.
    if (f.installation.uninstaller == engine::fileKind::ours)
        f.installedNames = engine::packedNamesOf(engine::uninstallerPath(dir));
    if (auto names = platform::listDir(dir))
        for (std::string& name : *names) {
            // whatever letter case the listing gives
            const bool isSelf = engine::samePath(platform::join({dir, name}), self);
            f.entries.push_back({std::move(name), isSelf});
        }
    return f;
}

// Reports what stays of a path that was to go; each path once, however it was spelled.
struct leftReport {
    const engine::sink& out;
    std::vector<std::string> told;

    void check(bool removed, const std::string& path) {
        if (removed || attributesOf(path) == noAttributes) return;
        for (const std::string& t : told)
            if (engine::samePath(t, path)) return;
        told.push_back(path);
        out.leftBehind(path);
    }

    // After a step that did not do its work: what it leaves, by its rule.
    void failed(const uninstallStep& s) {
        switch (s.left) {
        case leftover::none: return;
        case leftover::ifThere: return check(false, s.path);
        case leftover::always: return out.leftBehind(s.path);
        case leftover::ifEmpty:
            if (auto names = platform::listDir(s.path); names && names->empty()) check(false, s.path);
            return;
        }
    }
};
}   // namespace

installationCheck checkInstallation(const std::string& dir, HKEY registryRoot) {
    const uninstallFacts facts = gatherFacts(dir, registryRoot);
    const uninstallPlan plan = planUninstall(facts);
    if (plan.recordOnly) return {{}, facts.recordedDir};
    if (plan.isInstallation) return {};
    return {platform::fail(engine::texts::removal::notAnInstallationText(dir, facts.recordedDir)), {}};
}

void runUninstall(const job& j, const engine::sink& out) {
    const std::string dir = j.dir.empty() ? platform::folderPart(engine::exePath()) : j.dir;
    deletions run;
    // Decided before anything is touched; the steps below only carry the plan out.
    const uninstallFacts facts = gatherFacts(dir, j.registryRoot);
    const uninstallPlan plan = planUninstall(facts);
    if (!plan.isInstallation && !plan.recordOnly)
        return out.fail(engine::exitCode::notInstalled,
                        engine::texts::removal::notAnInstallationText(dir, facts.recordedDir));
    leftReport left{out, {}};
    bool marked = false;    // an install into the folder waits: the delayed removal may start
    bool started = false;   // the delayed removal was started
    for (const uninstallStep& s : plan.steps) {
        if (s.percent >= 0) out.step(s.percent, s.text);
        bool done = true;
        switch (s.kind) {
        case stepKind::status: break;
        case stepKind::markPending: marked = markPending(s.path, out); break;
        case stepKind::stopApp: engine::stopAppFile(s.path); break;
        case stepKind::deleteFile: done = deleteEntry(s.path, run); break;
        case stepKind::removeTree: done = removeTree(s.path, run); break;
        case stepKind::removeIfEmpty: RemoveDirectoryW(platform::utf16Ptr(s.path).c_str()); break;
        case stepKind::keepFile: done = false; break;
        case stepKind::deleteRecord: done = !engine::deleteUninstallReg(j.registryRoot); break;
        case stepKind::delayedRemoval: started = startDelayed(s.path, plan.delayed, marked && !run.refused); break;
        case stepKind::leftIfNotDelayed: done = started; break;
        case stepKind::markPageOpen:
            if (marked && j.pageStaysOpen) {
                platform::Guard g(commandLock);
                engine::markFinishedPageOpen(pendingMark, true);
            }
            break;
        }
        if (!done) left.failed(s);
    }
    out.done();
}

void startDelayedRemoval() {
    if (!completed.load()) return;
    removalCommand cmd;
    HANDLE mark;
    {
        platform::Guard g(commandLock);
        cmd = command;
        mark = pendingMark.get();
        // The page is closing: from here on the removal is under way again, and an install waits.
        engine::markFinishedPageOpen(pendingMark, false);
    }
    startCommand(cmd, mark);
}

}   // namespace removal
