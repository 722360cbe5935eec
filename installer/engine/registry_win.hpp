// The uninstall registration record under HKEY_CURRENT_USER.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/error.hpp"

namespace engine {

// Writes the nine values of the record for an install folder. Any failure, of the key or of a
// single value, is "无法写入卸载注册表".
platform::Status writeUninstallReg(const std::string& folder);
// Fills installFound, existingDir and existingVersion of the wizard state.
void detectInstall();
// Removes the record; a missing one is no error.
void deleteUninstallReg();

// One value of an open key: REG_SZ with its terminating NUL counted, REG_DWORD of 4 bytes.
platform::Status setRegSZ(HKEY key, const std::string& name, const std::string& text);
platform::Status setRegDW(HKEY key, const std::string& name, std::uint32_t n);
// At most 2,048 bytes, decoded up to the first NUL and trimmed of white space; "" on any failure.
std::string queryRegSZ(HKEY key, const std::string& name);

} // namespace engine
