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

// The folder's length, checked before anything is made: every path the install writes there (its
// two files, and each one's new content beside it before the rename) below MAX_PATH, the folder
// itself below the 248 units CreateDirectory takes. Past them a system without long-path support
// writes nothing, and none starts a program there: not the shortcuts, not the record's commands.
platform::Status checkInstallDirLength(std::string_view dir);

using AbsolutePathFn = std::optional<std::string> (*)(const std::string& path);
// Equality of the absolute forms under simple case folding; of the texts as passed when either
// has no absolute form.
bool samePathWith(const std::string& a, const std::string& b, AbsolutePathFn absolute);

}   // namespace engine
