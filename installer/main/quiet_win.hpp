// A quiet run (--quiet, /S): the wizard's work with the switches' answers, no window, no box and
// no question; the result is the exit code.
#pragma once

#include "engine/switches.hpp"

namespace quiet {

// Installs, updates or uninstalls on the calling thread and returns the exit code once the work
// is done (the uninstall's delayed folder removal aside).
int run(const engine::switches& sw);

}   // namespace quiet
