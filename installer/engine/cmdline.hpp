// How an argument list becomes a command line that CommandLineToArgvW splits back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string escapeArg(std::string_view arg);
std::string commandLine(std::string_view name, const std::vector<std::string>& args);

}   // namespace engine
