// A quiet run (--quiet, /S): the wizard's work with the switches' answers, no window, no box and
// no question; the result is the exit code.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/reporting/sink.hpp"
#include "engine/startup/switches.hpp"

namespace quiet {

// Installs, updates or uninstalls on the calling thread and returns the exit code once the work
// is done (the uninstall's delayed folder removal aside).
// A progress-only run gives an observer; it hears every step and failure that goes to the log.
int run(const engine::switches& sw, const engine::observer* view = nullptr);

}   // namespace quiet
