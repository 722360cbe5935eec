#include "removal/uninstall_win.hpp"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/appcontrol_win.hpp"
#include "engine/folder_rules.hpp"
#include "engine/installation_win.hpp"
#include "engine/launch_win.hpp"
#include "engine/locations_win.hpp"
#include "engine/names.hpp"
#include "engine/pending_removal_win.hpp"
#include "engine/registry_win.hpp"
#include "engine/texts.hpp"
#include "engine/user_folders.hpp"
#include "platform/env_win.hpp"
#include "platform/files_win.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/lock.hpp"
#include "platform/paths.hpp"
#include "platform/shell_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"
#include "removal/delayed_removal.hpp"
#include "removal/uninstall_plan.hpp"

namespace removal {

namespace {
constexpr DWORD noAttributes = INVALID_FILE_ATTRIBUTES;

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(platform::utf16Ptr(path).c_str()); }

bool isLink(DWORD a) { return a != noAttributes && (a & FILE_ATTRIBUTE_REPARSE_POINT); }

// One entry: a folder as an empty folder, anything else as a file; a read-only file once more
// without that attribute. A link is deleted as the link itself; its attributes are not touched,
// since they may be the target's. A file held for a moment by another program is tried again,
// within the run's budget.
bool deleteEntry(const std::string& path, platform::retryBudget& budget) {
    std::wstring w = platform::utf16Ptr(path);
    platform::fileRetry retry{&budget};
    for (;;) {
        DWORD a = GetFileAttributesW(w.c_str());
        if (a == noAttributes) return false;
        if (a & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(w.c_str()) != 0;
        if (DeleteFileW(w.c_str())) return true;
        DWORD err = GetLastError();
        if (!(a & FILE_ATTRIBUTE_REPARSE_POINT) && (a & FILE_ATTRIBUTE_READONLY)) {
            SetFileAttributesW(w.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
            if (DeleteFileW(w.c_str())) return true;
            err = GetLastError();
        }
        if (!retry.again(err)) return false;
    }
}

// The entry with everything below it. A junction or symbolic link is never entered: it goes as
// the link itself where the system allows, and what it points to is never touched.
bool removeTree(const std::string& path, platform::retryBudget& budget) {
    if (deleteEntry(path, budget)) return true;
    std::wstring w = platform::utf16Ptr(path);
    DWORD a = GetFileAttributesW(w.c_str());
    if (a == noAttributes) {
        DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    }
    if (!(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    // A read-only folder is made writable first: the folder goes anyway, and some file systems
    // refuse to delete inside it until then.
    if (a & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(w.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (auto names = platform::listDir(path))
        for (const std::string& name : *names) removeTree(platform::join({path, name}), budget);
    return RemoveDirectoryW(w.c_str()) != 0;
}

// Whether a link is left anywhere below the folder (links themselves are not entered).
bool holdsLink(const std::string& dir) {
    auto names = platform::listDir(dir);
    if (!names) return false;
    for (const std::string& name : *names) {
        std::string p = platform::join({dir, name});
        DWORD a = attributesOf(p);
        if (isLink(a)) return true;
        if (a != noAttributes && (a & FILE_ATTRIBUTE_DIRECTORY) && holdsLink(p)) return true;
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
std::atomic<bool> completed{false};
// Marks the folder's removal as pending for an install into it: held until the process ends, and
// inherited by each command that removes it (engine/pending_removal_win.hpp).
platform::unique_kernel pendingMark;   // set once, before the first command

// False when no command could be started.
bool startCommand(const removalCommand& cmd) {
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
    l.inherit = pendingMark.get();
    return !engine::start(l);   // not waited for
}

// The recorded folder is gone, and not merely out of reach: its drive (or share) is there.
bool goneFolder(const std::string& recorded) {
    if (recorded.empty()) return false;
    const std::string full = platform::fullPath(recorded).value_or(recorded);
    if (attributesOf(full) != noAttributes) return false;
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) return false;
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
    platform::retryBudget budget;   // the run's one wait for held files
    // Decided before anything is touched; the steps below only carry the plan out.
    const uninstallFacts facts = gatherFacts(dir, j.registryRoot);
    const uninstallPlan plan = planUninstall(facts);
    if (!plan.isInstallation && !plan.recordOnly)
        return out.fail(engine::exitCode::notInstalled,
                        engine::texts::removal::notAnInstallationText(dir, facts.recordedDir));
    namespace steps = engine::texts::steps;
    leftReport left{out, {}};
    // Nothing of this folder goes then: it says so first.
    if (plan.recordOnly) out.step(4, engine::texts::removal::goneFolderText(facts.recordedDir));

    out.step(10, steps::endingApp);
    if (plan.isInstallation && j.onlyOwnApp)
        engine::stopAppFile(engine::appPath(dir));   // what stays running is named as left below
    else if (plan.isInstallation)
        engine::killApp();

    out.step(28, steps::removingShortcuts);
    for (const std::string& lnk : plan.shortcuts) left.check(deleteEntry(lnk, budget), lnk);

    out.step(46, steps::removingSettings);
    if (!plan.settingsDir.empty()) left.check(removeTree(plan.settingsDir, budget), plan.settingsDir);

    out.step(64, steps::removingRecord);
    if (!plan.record.empty())
        if (engine::deleteUninstallReg(j.registryRoot)) out.leftBehind(plan.record);

    out.step(80, steps::removingFiles);
    for (const entryRemoval& e : plan.entries) {
        const std::string p = platform::join({dir, e.name});
        left.check(e.withContents ? removeTree(p, budget) : deleteEntry(p, budget), p);
    }
    // Not known to be ours: kept, and named as what stays.
    if (plan.keepsUninstaller && facts.installation.uninstaller != engine::fileKind::foreign)
        left.check(false, engine::uninstallerPath(dir));

    out.step(94, steps::removingFolder);
    if (plan.isInstallation) {
        removalCommand cmd = delayedRemoval(dir, plan.delayed, engine::findProgram("ping"), shortPathOf(dir));
        {
            platform::Guard g(commandLock);
            command = cmd;
            if (!pendingMark) pendingMark = engine::markRemovalPending(dir);
        }
        completed.store(true);
        const removalScope& d = plan.delayed;
        if (!startCommand(cmd) && (d.wholeTree || d.deleteUninstaller || d.removeEmptyFolder)) {
            // Nothing will remove what the command was for: it stays.
            if (d.wholeTree)
                left.check(false, dir);
            else if (d.deleteUninstaller)
                left.check(false, engine::uninstallerPath(dir));
            else if (auto names = platform::listDir(dir); names && names->empty())
                left.check(false, dir);
        }
    }

    out.step(100, steps::uninstalled);
    out.done();
}

void startDelayedRemoval() {
    if (!completed.load()) return;
    removalCommand cmd;
    {
        platform::Guard g(commandLock);
        cmd = command;
    }
    startCommand(cmd);
}

}   // namespace removal
