// Starting other programs: the program lookup, process creation and the three ways to run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace engine {

struct launch {
    std::string name;      // as the caller gave it; first element of the command line
    std::string program;   // the file the lookup found; "" when not found
    std::vector<std::string> args;
    bool hidden = false;       // STARTF_USESHOWWINDOW + SW_HIDE
    std::uint32_t flags = 0;   // creation flags
    std::string workDir;       // "" = the current folder
    std::string commandLine;   // given whole when not empty; else built from name and args
    void* inherit = nullptr;   // one more inheritable handle that the program inherits; none when null
};

// A hidden launch with CREATE_NO_WINDOW; the program is looked up here.
launch hiddenCmd(const std::string& name, std::vector<std::string> args);
// <name>.exe in absolute PATH entries only (PATHEXT aside: never a .cmd or .bat); a full path
// ending in .exe as is, another one with .exe added when that file is there.
std::string findProgram(const std::string& name);

// Waits for the end; error when it could not start or the exit code is not 0.
platform::Status run(const launch& l);
// Same, with standard output and error read from one pipe into out.
platform::Status runWithOutput(const launch& l, std::string& out);
// Does not wait.
platform::Status start(const launch& l);

}   // namespace engine
