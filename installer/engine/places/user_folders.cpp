#include "engine/places/user_folders.hpp"

#include "engine/product/names.hpp"
#include "platform/paths.hpp"

namespace engine {

std::string defaultInstallDirFrom(std::string_view localAppData, std::string_view userProfile) {
    std::string base;
    if (!localAppData.empty())
        base = localAppData;
    else if (!userProfile.empty())
        base = platform::join({userProfile, "AppData", "Local"});
    else
        base = "C:\\Users\\Public";
    return platform::join({base, "Programs", productFolderName});
}

std::string startMenuLnkFrom(std::string_view appData) {
    // Unset, the first element drops out and the path stays relative to the current folder.
    return platform::join({appData, "Microsoft", "Windows", "Start Menu", "Programs", shortcutName});
}

std::string desktopLnkFrom(std::string_view userProfile) {
    return platform::join({userProfile, "Desktop", shortcutName});
}

std::string appDataDirFrom(std::string_view appData) {
    // Unset, there is nothing of the application's to remove: never a relative "Vistrel".
    if (appData.empty()) return {};
    return platform::join({appData, settingsFolderName});
}

}   // namespace engine
