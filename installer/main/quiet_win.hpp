// A quiet run (--quiet, /S): the wizard's work with the switches' answers, no window, no box and
// no question; the result is the exit code.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/switches.hpp"

namespace quiet {

// Who else hears what the run logs: the progress-only window. Called on the running thread.
struct observer {
    void* context = nullptr;
    // Each step's text and how far the run is (0..100; -1 keeps the last figure).
    void (*step)(void* context, std::int64_t percent, std::string_view text) = nullptr;
    // The text of a failure that ends the run.
    void (*failed)(void* context, std::string_view text) = nullptr;
};

// Installs, updates or uninstalls on the calling thread and returns the exit code once the work
// is done (the uninstall's delayed folder removal aside).
// A progress-only run gives an observer; it hears every step and failure that goes to the log.
int run(const engine::switches& sw, const observer* view = nullptr);

}   // namespace quiet
