// The command line's switches, the same in the wizard and in quiet runs: one table that the parser,
// the command line's path rule (splitCommandLine) and the help box (helpText) all read.
// A new switch is its field and its row here, and its help lines in texts.hpp.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/product/texts.hpp"

namespace engine {

struct switches {
    bool quiet = false;               // --quiet or /S: no window, the exit code is the result
    bool passive = false;             // --passive: the progress alone is shown; quiet otherwise
    bool uninstall = false;           // --uninstall, or started as 卸载.exe
    bool help = false;                // /? or --help
    bool desktopShortcut = true;      // --no-desktop-shortcut clears it
    std::optional<std::string> dir;   // --dir=FOLDER, as given
    std::optional<std::string> log;   // --log=FILE; never empty
    std::string problem;              // the first argument refused and why; "" when none was
};

struct switchRow {
    std::string_view spellings[2];   // matched exactly; the help names them in this order
    // A flag: the field it sets, to this value.
    bool switches::*flag = nullptr;
    bool flagValue = true;
    // A value, after the spelling's '=': the field it goes to. A second one is refused.
    std::optional<std::string> switches::*value = nullptr;
    bool emptyTaken = false;   // an empty value is taken (the folder rules refuse it in their words)
    // The value is a path: a quote after backslashes that closes a quoted part closes it
    // (splitCommandLine), as winget passes a typed folder such as --dir="C:\A B\".
    bool path = false;
    std::string_view valueName;   // the help's name of the value
    std::string_view help;        // the help's lines about the switch
};

inline constexpr switchRow switchTable[] = {
    {{"--quiet", "/S"}, &switches::quiet, true, nullptr, false, false, {}, texts::help::quietSwitch},
    {{"--passive"}, &switches::passive, true, nullptr, false, false, {}, texts::help::passiveSwitch},
    {{"--dir="}, nullptr, false, &switches::dir, true, true, texts::help::folderValue, texts::help::dirSwitch},
    {{"--no-desktop-shortcut"},
     &switches::desktopShortcut,
     false,
     nullptr,
     false,
     false,
     {},
     texts::help::noDesktopSwitch},
    {{"--log="}, nullptr, false, &switches::log, false, true, texts::help::fileValue, texts::help::logSwitch},
    // Uninstall mode itself is isUninstallModeFor's: 卸载.exe needs no switch.
    {{"--uninstall"}, &switches::uninstall, true, nullptr, false, false, {}, texts::help::uninstallSwitch},
    {{"/?", "--help"}, &switches::help, true, nullptr, false, false, {}, texts::help::helpSwitch},
};

// The help box: the switches as the table names them, then each exit code and what it means.
std::string helpText();

// Whether an argument is a switch whose value is a path (switchRow::path).
bool isPathSwitch(std::string_view arg);

// args: the argument list, element 0 the program as started; imagePath as for
// isUninstallModeFor. Every argument is read: a refused one is noted in problem and skipped, so
// the wizard, which ignores problems, still gets the others.
switches parseSwitches(const std::vector<std::string>& args, std::string_view imagePath);

}   // namespace engine
