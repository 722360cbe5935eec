// The install worker: one complete installation, run on a task thread of its own (or a quiet
// run's own). It knows no window: it takes its inputs here and reports through the sink.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/processes/app_policy.hpp"
#include "engine/reporting/sink.hpp"
#include "install/install_plan.hpp"

namespace install {

// The room on the disk that holds folder, as the system tells it; none when it cannot.
std::optional<room> diskRoom(const std::string& folder);
inline bool nothingElseRuns() { return false; }

struct job {
    std::string dir;   // the install folder
    bool desktopShortcut = true;
    std::span<const std::uint8_t>
        payload;   // the application's file, packed (engine/payload/packed.hpp); empty fails at once
    HKEY registryRoot = HKEY_CURRENT_USER;   // below which the registration record goes
    // Only the installation's own file counts as the running application, and it is always
    // looked at: with the facts, and once more right before the files are replaced. A test may
    // tell of a start in between through this.
    bool (*startedMeanwhile)() = nothingElseRuns;
    // What the run does about the installation's own copy running (engine/processes/app_policy.hpp).
    engine::appPolicy app = engine::installPolicy(false);
    // Where the room on the disk comes from (a test may tell another).
    std::optional<room> (*roomAt)(const std::string& folder) = diskRoom;
};

// Gathers the facts, then carries out what install_plan.hpp decides from them: each step
// announced before its work; ends with finished, or failed with its cause and the text to show at
// the first step that fails. A failure leaves the application, 卸载.exe and the record of one
// version: the two files as they were, and a fresh install takes away what it made.
void runInstall(const job& j, const engine::sink& out);

}   // namespace install
