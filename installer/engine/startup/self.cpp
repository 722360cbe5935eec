/*
 * Decides from the arguments and the image path whether the program runs as the uninstaller, and
 * picks the best available path of its own file. Both functions prefer the image path and use
 * argument 0 only as the last resort.
 */
#include "engine/startup/self.hpp"

#include "engine/product/names.hpp"
#include "platform/paths.hpp"

namespace engine {

bool isUninstallModeFor(const std::vector<std::string>& args, std::string_view imagePath) {
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == uninstallFlag) return true;
    std::string name;
    if (!imagePath.empty())
        name = platform::lastElement(imagePath);
    else if (!args.empty())
        name = platform::lastElement(args[0]);
    else
        return false;
    // Only the extension is cut off; the rest must match uninstallerStem exactly, including case.
    name.resize(name.size() - platform::extension(name).size());
    return name == uninstallerStem;
}

std::string exePathFrom(std::string_view imagePath, std::uintptr_t hInstance, ModuleFileNameFn moduleFileName,
                        const std::vector<std::string>& args) {
    if (!imagePath.empty()) return std::string(imagePath);
    std::optional<std::string> name = moduleFileName(hInstance);
    if (!name) name = moduleFileName(0);
    if (!name) return args.empty() ? std::string() : args[0];
    return *name;
}

}   // namespace engine
