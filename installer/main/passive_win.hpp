// A progress-only run (--passive): the quiet run's work and exit codes, with a small window that
// shows the bar and the step under way and asks nothing.
#pragma once

#include "engine/switches.hpp"

namespace passive {

// Runs the work on a thread of its own while this thread shows the window; returns the quiet
// run's exit code once the window has closed itself.
int run(const engine::switches& sw);

}   // namespace passive
