// The install worker: one complete installation, run on a task thread of its own (or a quiet
// run's own). It knows no window: it takes its inputs here and reports through the sink.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/sink.hpp"

namespace install {

struct job {
    std::string dir;   // the install folder
    bool desktopShortcut = true;
    std::span<const std::uint8_t> payload;   // the application's file, packed (engine/packed.hpp); empty fails at once
    HKEY registryRoot = HKEY_CURRENT_USER;   // below which the registration record goes
};

// Gathers the facts, then carries out what install_plan.hpp decides from them: each step
// announced before its work; ends with finished, or failed with its cause and the text to show at
// the first step that fails (a failed fresh install first takes away what it made).
void runInstall(const job& j, const engine::sink& out);

}   // namespace install
