// The running program's seal (engine/installation/seal.hpp): its file checked whole against the CRC that
// tools/seal.py wrote into it after the link.
#pragma once
#include <string>

#include "platform/error.hpp"
#include "platform/retry.hpp"

namespace engine {

// Reads the file at path in pieces and compares its CRC with the running program's seal: a
// failure when they differ (what was found) or when the file cannot be read (unreadable set, the
// system's why). path is the program's own file (exePath), or a test's copy of it.
platform::Status checkSeal(const std::string& path, bool& unreadable, platform::retryBudget* budget = nullptr);

}   // namespace engine
