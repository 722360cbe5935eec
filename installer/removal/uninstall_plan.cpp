#include "removal/uninstall_plan.hpp"

#include <algorithm>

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
            p.entries.push_back({e.name, true});
        else if (listed(name))
            // Elsewhere the folder may hold the user's own files: only the application's files
            // go here, the uninstaller's file with the delayed command.
            p.entries.push_back({e.name, false});
    }
    // Files in subfolders by their listed names, then the subfolders they lie in, the deepest
    // first, each only when nothing of the user's is left in it. Not past a link below the
    // folder: a subfolder may lead elsewhere.
    if (!ownFolder && !f.holdsLink) {
        for (const std::string& n : f.installedNames)
            if (n.find('\\') != n.npos) p.entries.push_back({n, false});
        std::vector<std::string> dirs;
        for (const std::string& n : f.installedNames)
            for (std::size_t at = n.find('\\'); at != n.npos; at = n.find('\\', at + 1))
                if (std::none_of(dirs.begin(), dirs.end(),
                                 [&](const std::string& d) { return platform::equalFold(d, n.substr(0, at)); }))
                    dirs.push_back(n.substr(0, at));
        std::sort(dirs.begin(), dirs.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        for (std::string& d : dirs) p.entries.push_back({std::move(d), false, true});
    }

    p.delayed.wholeTree = ownFolder && !f.holdsLink && !keptUninstaller;
    // del on a folder would empty that folder; a link may point anywhere.
    p.delayed.deleteUninstaller = uninstaller == fileKind::ours;
    p.delayed.removeEmptyFolder = !f.folder.isLink && !f.folder.isKnownFolder && !platform::isRoot(f.dir);
    return p;
}

}   // namespace removal
