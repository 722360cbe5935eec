// The shell's own folders of the user, which follow folder redirection and cloud backup.
#pragma once
#include <guiddef.h>

#include <string>
#include <vector>

namespace platform {

// The path of a known folder (FOLDERID_*); "" when the shell gives none.
std::string knownFolderPath(const GUID& id);
// The paths of every known folder the shell lists; folders without a path are left out.
std::vector<std::string> allKnownFolderPaths();

} // namespace platform
