// The running program: the full path of its own file, and whether it starts as the uninstaller.
// On explicit inputs, so that both builds decide the same; the queries are in locations_win.hpp.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// args: the argument list, element 0 the program as started. imagePath: the full path of the
// process image, "" when that query failed.
bool isUninstallModeFor(const std::vector<std::string>& args, std::string_view imagePath);

// Asks for a module's file name; empty optional when the query returned 0 units.
using ModuleFileNameFn = std::optional<std::string> (*)(std::uintptr_t module);
// exePath's fallbacks after the image query: the module name of hInstance, then of the process
// (module 0), then argument 0.
std::string exePathFrom(std::string_view imagePath, std::uintptr_t hInstance, ModuleFileNameFn moduleFileName,
                        const std::vector<std::string>& args);

}   // namespace engine
