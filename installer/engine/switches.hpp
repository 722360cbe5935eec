// The command line's switches, the same in the wizard and in quiet runs (the help box's text:
// texts::help::text).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct switches {
    bool quiet = false;               // --quiet or /S: no window, the exit code is the result
    bool passive = false;             // --passive: the progress alone is shown; quiet otherwise
    bool uninstall = false;           // --uninstall, or started as 卸载.exe
    bool help = false;                // /? or --help
    bool desktopShortcut = true;      // --no-desktop-shortcut clears it
    std::optional<std::string> dir;   // --dir=FOLDER, as given
    std::string log;                  // --log=FILE; "" for none
    std::string problem;              // the first argument refused and why; "" when none was
};

// args: the argument list, element 0 the program as started; imagePath as for
// isUninstallModeFor. Every argument is read: a refused one is noted in problem and skipped, so
// the wizard, which ignores problems, still gets the others.
switches parseSwitches(const std::vector<std::string>& args, std::string_view imagePath);

}   // namespace engine
