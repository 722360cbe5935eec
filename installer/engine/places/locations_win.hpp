// Where everything goes, and the start mode, as the system tells them now (the portable rules:
// user_folders.hpp, folder_rules.hpp, self.hpp). Reads the environment afresh on every call.
#pragma once
#include <string>

#include "engine/places/installdir.hpp"
#include "engine/startup/switches.hpp"
#include "platform/error.hpp"

namespace engine {

std::string defaultInstallDir();
// The shortcuts go into the shell's own Programs and Desktop folders, which follow folder
// redirection; the environment's paths (startMenuLnkFrom, desktopLnkFrom) only when the shell
// gives none.
std::string startMenuLnk();
std::string desktopLnk();
std::string appDataDir();   // "" when APPDATA is unset
std::string exePath();      // full path of the running program file
// The process's command line read by parseSwitches.
switches commandSwitches();
// Equality of the full paths (platform::fullPath) under simple case folding.
bool samePath(const std::string& a, const std::string& b);
// The install folder from a text (resolveInstallDirWith, asking the system), for the folder page,
// --dir= in both modes and the recorded folder alike.
resolvedFolder resolveInstallDir(std::string_view text);

}   // namespace engine
