// A progress-only run (--passive): the quiet run's work and exit codes, with a small window that
// shows the bar and the step under way and asks nothing. Its page is the page model's
// (render::progressElements); its start-up is the wizard's (render/window_win.hpp).
#pragma once

#include "engine/reporting/sink.hpp"
#include "engine/startup/switches.hpp"

namespace passive {

// The run's work, on its own thread: the quiet run, or a stand-in of a test.
using work = int (*)(const engine::switches& sw, const engine::observer* view);

// Runs the work on a thread of its own while this thread shows the window; returns the work's exit
// code once the window has closed itself and the work has ended.
int run(const engine::switches& sw, work w);

}   // namespace passive
