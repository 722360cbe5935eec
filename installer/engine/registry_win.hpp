// The uninstall registration record under HKEY_CURRENT_USER.
#pragma once
#include <cstdint>
#include <string>

#include "platform/error.hpp"

namespace engine {

platform::Status writeUninstallReg(const std::string& folder);
// Fills installFound, existingDir and existingVersion of the wizard state.
void detectInstall();
void deleteUninstallReg();

} // namespace engine
