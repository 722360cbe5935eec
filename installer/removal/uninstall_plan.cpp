#include "removal/uninstall_plan.hpp"

#include <algorithm>

#include "engine/processes/app_policy.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace removal {

using engine::fileKind;

namespace {
namespace steps = engine::texts::steps;

// One entry of the folder to remove: with everything below it, or as the one entry it is.
struct entryRemoval {
    std::string name;   // relative to the folder
    bool withContents = false;
    bool ifEmpty = false;   // a subfolder the install made: removed only when nothing else is left in it
};

// The folder's entries that go, in the listing's order, then the listed files in subfolders and
// the subfolders they lie in.
std::vector<entryRemoval> entriesToRemove(const uninstallFacts& f, bool ownFolder, bool keptUninstaller) {
    std::vector<entryRemoval> entries;
    // The application's files at the top of the folder: the program file, and what the list names.
    auto listed = [&](std::string_view name) {
        if (platform::equalFold(name, engine::productExe)) return true;
        return std::any_of(f.installedNames.begin(), f.installedNames.end(), [&](const std::string& n) {
            return !platform::equalFold(n, engine::uninstallerExe) && platform::equalFold(n, name);
        });
    };
    for (const folderEntry& e : f.entries) {
        if (e.isSelf) continue;
        // Names as the system opens them: "卸载.exe " is the same file as "卸载.exe".
        const std::string_view name = platform::resolvedName(e.name);
        const bool isUninstaller = platform::equalFold(name, engine::uninstallerExe);
        if (isUninstaller && keptUninstaller) continue;
        if (ownFolder)
            entries.push_back({e.name, true});
        else if (listed(name))
            // Elsewhere the folder may hold the user's own files: only the application's files
            // go here, the uninstaller's file with the delayed command.
            entries.push_back({e.name, false});
    }
    // Files in subfolders by their listed names, then the subfolders they lie in, the deepest
    // first, each only when nothing of the user's is left in it. Not past a link below the
    // folder: a subfolder may lead elsewhere.
    if (!ownFolder && !f.holdsLink) {
        for (const std::string& n : f.installedNames)
            if (n.find('\\') != n.npos) entries.push_back({n, false});
        std::vector<std::string> dirs;
        for (const std::string& n : f.installedNames)
            for (std::size_t at = n.find('\\'); at != n.npos; at = n.find('\\', at + 1))
                if (std::none_of(dirs.begin(), dirs.end(),
                                 [&](const std::string& d) { return platform::equalFold(d, n.substr(0, at)); }))
                    dirs.push_back(n.substr(0, at));
        std::sort(dirs.begin(), dirs.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        for (std::string& d : dirs) entries.push_back({std::move(d), false, true});
    }
    return entries;
}

struct planner {
    uninstallPlan& p;

    void status(std::int64_t percent, std::string_view text) {
        p.steps.push_back({stepKind::status, {}, percent, std::string(text)});
    }
    void step(stepKind kind, std::string path, leftover left = leftover::none) {
        p.steps.push_back({kind, std::move(path), -1, {}, left});
    }
};
}   // namespace

uninstallPlan planUninstall(const uninstallFacts& f) {
    uninstallPlan p;
    p.isInstallation = engine::isInstallation(f.installation);
    p.recordOnly = !p.isInstallation && f.recordedDirGone;
    if (!p.isInstallation) p.delayed = {false, false, false};
    if (!p.isInstallation && !p.recordOnly) return p;
    const bool userWide = p.recordOnly || f.recordedDir.empty() || f.installation.recordNamesIt || f.recordedDirGone;

    const fileKind uninstaller = f.installation.uninstaller;
    // Only our own 卸载.exe is deleted: another program's, a file that is no program and one that
    // cannot be read stay, by name and with the folder alike.
    const bool keptUninstaller = p.isInstallation && engine::keptUnderOurName(uninstaller);
    const bool ownFolder = isProductFolder(f.dir, f.folder);
    if (p.isInstallation) {
        p.delayed.wholeTree = ownFolder && !f.holdsLink && !keptUninstaller;
        // del on a folder would empty that folder; a link may point anywhere.
        p.delayed.deleteUninstaller = uninstaller == fileKind::ours;
        p.delayed.removeEmptyFolder = !f.folder.isLink && !f.folder.isKnownFolder && !platform::isRoot(f.dir);
    }

    planner s{p};
    // Nothing of this folder goes then: it says so first.
    if (p.recordOnly) s.status(4, engine::texts::removal::goneFolderText(f.recordedDir));
    if (p.isInstallation) s.step(stepKind::markPending, f.dir);

    s.status(10, steps::endingApp);
    // Only the copy that runs from the folder's file: a copy elsewhere keeps running. What stays
    // running is named as left below.
    if (p.isInstallation && engine::uninstallPolicy().endsUnasked) s.step(stepKind::stopApp, engine::appPath(f.dir));

    s.status(28, steps::removingShortcuts);
    if (userWide)
        for (const std::string& lnk : f.userWide.shortcuts) s.step(stepKind::deleteFile, lnk, leftover::ifThere);

    s.status(46, steps::removingSettings);
    if (userWide && !f.userWide.settingsDir.empty())
        s.step(stepKind::removeTree, f.userWide.settingsDir, leftover::ifThere);

    s.status(64, steps::removingRecord);
    if (userWide && !f.userWide.record.empty()) s.step(stepKind::deleteRecord, f.userWide.record, leftover::always);

    s.status(80, steps::removingFiles);
    if (p.isInstallation) {
        for (const entryRemoval& e : entriesToRemove(f, ownFolder, keptUninstaller)) {
            const stepKind kind = e.ifEmpty        ? stepKind::removeIfEmpty
                                  : e.withContents ? stepKind::removeTree
                                                   : stepKind::deleteFile;
            s.step(kind, platform::join({f.dir, e.name}), e.ifEmpty ? leftover::none : leftover::ifThere);
        }
        // Not known to be ours: kept, and named as what stays; another program's is not ours to name.
        if (keptUninstaller)
            s.step(stepKind::keepFile, engine::uninstallerPath(f.dir),
                   uninstaller == fileKind::foreign ? leftover::none : leftover::ifThere);
    }

    s.status(94, steps::removingFolder);
    if (p.isInstallation) {
        s.step(stepKind::delayedRemoval, f.dir);
        // Nothing will remove what the command was for, when it cannot be started: it stays.
        const removalScope& d = p.delayed;
        if (d.deleteUninstaller) s.step(stepKind::leftIfNotDelayed, engine::uninstallerPath(f.dir), leftover::ifThere);
        if (d.wholeTree)
            s.step(stepKind::leftIfNotDelayed, f.dir, leftover::ifThere);
        else if (d.removeEmptyFolder)
            s.step(stepKind::leftIfNotDelayed, f.dir, leftover::ifEmpty);
        s.step(stepKind::markPageOpen, f.dir);
    }
    s.status(100, steps::uninstalled);
    return p;
}

}   // namespace removal
