#include "removal/uninstall_plan.hpp"

#include "engine/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace removal {

using engine::fileKind;

namespace {
void removeUserWide(const userWideFacts& f, uninstallPlan& p) {
    p.shortcuts = f.shortcuts;
    p.settingsDir = f.settingsDir;
    p.record = f.record;
}
}   // namespace

uninstallPlan planUninstall(const uninstallFacts& f) {
    uninstallPlan p;
    p.isInstallation = engine::isInstallation(f.installation);
    if (!p.isInstallation) {
        p.delayed = {false, false, false};
        p.recordOnly = f.recordedDirGone;
        if (p.recordOnly) removeUserWide(f.userWide, p);
        return p;
    }
    if (f.recordedDir.empty() || f.installation.recordNamesIt || f.recordedDirGone) removeUserWide(f.userWide, p);

    const fileKind uninstaller = f.installation.uninstaller;
    // Only our own 卸载.exe is deleted: another program's, a file that is no program and one that
    // cannot be read stay, by name and with the folder alike.
    const bool keptUninstaller = engine::keptUnderOurName(uninstaller);
    p.keepsUninstaller = keptUninstaller;
    const bool ownFolder = isProductFolder(f.dir, f.folder);
    for (const folderEntry& e : f.entries) {
        if (e.isSelf) continue;
        // Names as the system opens them: "卸载.exe " is the same file as "卸载.exe".
        const std::string_view name = platform::resolvedName(e.name);
        const bool isUninstaller = platform::equalFold(name, engine::uninstallerExe);
        if (isUninstaller && keptUninstaller) continue;
        if (ownFolder)
            p.entries.push_back({e.name, true});
        else if (platform::equalFold(name, engine::productExe))
            // Elsewhere the folder may hold the user's own files: only the application goes here,
            // the uninstaller's file with the delayed command.
            p.entries.push_back({e.name, false});
    }

    p.delayed.wholeTree = ownFolder && !f.holdsLink && !keptUninstaller;
    // del on a folder would empty that folder; a link may point anywhere.
    p.delayed.deleteUninstaller = uninstaller == fileKind::ours;
    p.delayed.removeEmptyFolder = !f.folder.isLink && !f.folder.isKnownFolder && !platform::isRoot(f.dir);
    return p;
}

}   // namespace removal
