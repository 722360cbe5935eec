// The decisions behind locations_win.hpp on explicit inputs, so that they are the same in both
// builds and testable anywhere. An unset environment variable is passed as "", like a set empty one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace engine {

// The application's file and the uninstaller copy in an install folder.
std::string appPath(std::string_view installDir);
std::string uninstallerPath(std::string_view installDir);

std::string defaultInstallDirFrom(std::string_view localAppData, std::string_view userProfile);
std::string startMenuLnkFrom(std::string_view appData);
std::string desktopLnkFrom(std::string_view userProfile);
std::string appDataDirFrom(std::string_view appData);

// The names of a chosen install folder, checked before anything is made: the text the user reads
// about the first element the system would not take as typed (platform::checkNames), naming it.
platform::Status checkInstallDirNames(std::string_view dir);

// args: the argument list, element 0 the program as started. imagePath: the full path of the
// process image, "" when that query failed.
bool isUninstallModeFor(const std::vector<std::string>& args, std::string_view imagePath);

// Asks for a module's file name; empty optional when the query returned 0 units.
using ModuleFileNameFn = std::optional<std::string> (*)(std::uintptr_t module);
// exePath's fallbacks after the image query: the module name of hInstance, then of the process
// (module 0), then argument 0.
std::string exePathFrom(std::string_view imagePath, std::uintptr_t hInstance, ModuleFileNameFn moduleFileName,
                        const std::vector<std::string>& args);

using AbsolutePathFn = std::optional<std::string> (*)(const std::string& path);
// Equality of the absolute forms under simple case folding; of the texts as passed when either
// has no absolute form.
bool samePathWith(const std::string& a, const std::string& b, AbsolutePathFn absolute);

}   // namespace engine
