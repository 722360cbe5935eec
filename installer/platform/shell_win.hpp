// The shell's known folders: the user's own and the system's.
#pragma once
#include <string>

namespace platform {

// Whether dir is one of the known folders that the shell lists (those without a path aside), by
// the caller's path equality.
bool isShellKnownFolder(const std::string& dir, bool (*same)(const std::string&, const std::string&));

}   // namespace platform
