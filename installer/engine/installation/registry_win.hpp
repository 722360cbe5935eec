// The uninstall registration record. Every call opens the record's key below the root it is given:
// HKEY_CURRENT_USER in the program, a scratch key of their own in the tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/error.hpp"

namespace engine {

// Writes the ten values of the record for an install folder; EstimatedSize counts the payload's
// bytes. Any failure, of the key or of a single value, is "无法写入卸载注册表".
platform::Status writeUninstallReg(HKEY root, const std::string& folder, std::uint64_t payloadBytes);

// An earlier installation: its folder and its version ("未知" when the record has none).
struct existingInstall {
    std::string dir, version;
};
// The folder the record names, else the default folder, when it holds the application's file.
std::optional<existingInstall> detectInstall(HKEY root);

// The folder the record names (InstallLocation), as written; "" without a record or a location.
std::string recordedInstallDir(HKEY root);

// Removes the record; a missing one is no error.
platform::Status deleteUninstallReg(HKEY root);
// The record's key as a user finds it: below HKEY_CURRENT_USER, else below the root it is given.
std::string recordName(HKEY root);

// One value of an open key: REG_SZ with its terminating NUL counted, REG_DWORD of 4 bytes.
platform::Status setRegSZ(HKEY key, const std::string& name, const std::string& text);
platform::Status setRegDW(HKEY key, const std::string& name, std::uint32_t n);

}   // namespace engine
