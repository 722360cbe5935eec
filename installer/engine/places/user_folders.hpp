// The user's folders from the environment: the default install folder, the shortcuts' places and
// the settings folder. An unset variable is passed as "", like a set empty one; the system's own
// answers come first in locations_win.hpp.
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::string defaultInstallDirFrom(std::string_view localAppData, std::string_view userProfile);
std::string startMenuLnkFrom(std::string_view appData);
std::string desktopLnkFrom(std::string_view userProfile);
std::string appDataDirFrom(std::string_view appData);

}   // namespace engine
