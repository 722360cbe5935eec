// The install folder's rules: the files it holds, which names it may take, and when two folder
// texts are the same folder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace engine {

// The application's file and the uninstaller copy in an install folder.
std::string appPath(std::string_view installDir);
std::string uninstallerPath(std::string_view installDir);

// The names of a chosen install folder, checked before anything is made: the text the user reads
// about the first element the system would not take as typed (platform::checkNames), naming it.
platform::Status checkInstallDirNames(std::string_view dir);

using AbsolutePathFn = std::optional<std::string> (*)(const std::string& path);
// Equality of the absolute forms under simple case folding; of the texts as passed when either
// has no absolute form.
bool samePathWith(const std::string& a, const std::string& b, AbsolutePathFn absolute);

}   // namespace engine
