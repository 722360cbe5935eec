#include "engine/installation.hpp"

#include "engine/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace engine {

bool isInstallation(const installationFacts& f) {
    return f.recordNamesIt || (f.holdsApp && f.uninstaller == fileKind::ours);
}

bool takesOverUserFiles(std::string_view dir, const std::vector<std::string>& names, bool installation) {
    if (installation || platform::isRoot(dir) || !platform::equalFold(platform::lastElement(dir), productName))
        return false;
    // Ours: the two files, and their new copies that a replacement cut short by a crash left.
    auto ours = [](std::string_view name) {
        if (name.size() > platform::newFileSuffix.size() && name.ends_with(platform::newFileSuffix))
            name.remove_suffix(platform::newFileSuffix.size());
        return platform::equalFold(name, productExe) || platform::equalFold(name, uninstallerExe);
    };
    for (const std::string& name : names)
        if (!ours(name)) return true;
    return false;
}

}   // namespace engine
