// What a run does about the installed application while it runs, the same for the wizard, the
// quiet and the passive run, the install and the uninstall. Only the copy that runs from the
// installation's own file counts (engine::appPath of the folder, found by the file's identity:
// appcontrol_win.hpp); a copy run from elsewhere is never stopped and never started. A copy that
// counts is asked to close, then ended after appCloseWaitMs.
#pragma once
#include <cstdint>

namespace engine {

inline constexpr std::uint32_t appCloseWaitMs = 3000;

struct appPolicy {
    // The run ends it itself, once every check has passed; otherwise a running copy stops the run
    // before anything is done and the user is asked (the wizard's running-application page).
    bool endsUnasked = false;
    // Started again when the run has ended, well or not, if the run ended it.
    bool startsAgain = false;
};

// An unattended install (--quiet, --passive) has nobody to ask, and gives back what it ended; the
// wizard asks, and its Finish starts the application.
constexpr appPolicy installPolicy(bool unattended) { return {unattended, unattended}; }
// An uninstall always ends it (its file goes) and never starts it again.
constexpr appPolicy uninstallPolicy() { return {true, false}; }

}   // namespace engine
