// How an argument list becomes a command line that CommandLineToArgvW splits back, and how the
// program splits its own command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string escapeArg(std::string_view arg);
std::string commandLine(std::string_view name, const std::vector<std::string>& args);
// The arguments alone, escaped and joined by one blank ("" for none).
std::string argumentLine(const std::vector<std::string>& args);

// The command line split as CommandLineToArgvW splits it, with one difference: in a --dir= or
// --log= argument a quote after backslashes that closes a quoted part closes it, and the
// backslashes stay. A path never holds '"', and winget passes a typed folder such as C:\A B\ as
// --dir="C:\A B\", which the system's rule would read as a literal quote that swallows the
// rest of the line.
std::vector<std::string> splitCommandLine(std::string_view line);

}   // namespace engine
