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
    for (const std::string& name : names)
        if (!platform::equalFold(name, productExe) && !platform::equalFold(name, uninstallerExe)) return true;
    return false;
}

}   // namespace engine
