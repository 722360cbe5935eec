#include "engine/installation/installation.hpp"

#include "engine/product/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace engine {

bool isInstallation(const installationFacts& f) {
    return f.recordNamesIt || (f.holdsApp && f.uninstaller == fileKind::ours);
}

bool takesOverUserFiles(std::string_view dir, const std::vector<std::string>& names, bool installation) {
    if (installation || platform::isRoot(dir) || !platform::equalFold(platform::lastElement(dir), productFolderName))
        return false;
    // Ours: the two files, and their new and old copies that a run ended by a crash left.
    auto ours = [](std::string_view name) {
        for (std::string_view suffix : {platform::newFileSuffix, platform::oldFileSuffix})
            if (name.size() > suffix.size() && name.ends_with(suffix)) name.remove_suffix(suffix.size());
        return platform::equalFold(name, productExe) || platform::equalFold(name, uninstallerExe);
    };
    for (const std::string& name : names)
        if (!ours(name)) return true;
    return false;
}

}   // namespace engine
