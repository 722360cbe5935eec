// The application's shortcuts: a .lnk that starts target in folder, with target's first icon.
#pragma once
#include <string>

#include "platform/error.hpp"

namespace engine {

// Makes the link's folder, then writes the link with the shell-link object, or through PowerShell
// when that object is refused (a thread without COM) or broken.
platform::Status createShortcut(const std::string& link, const std::string& target, const std::string& folder);

}   // namespace engine
