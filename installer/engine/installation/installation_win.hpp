// The facts behind installation.hpp, as the system tells them.
#pragma once
#include <windows.h>

#include <string>

#include "engine/installation/installation.hpp"
#include "platform/retry.hpp"

namespace engine {

// What the file at path is; a file held by another program is looked at once it is free (within
// the run's budget for such waits, when one is given), and is unknown when it stays held.
fileKind fileKindOf(const std::string& path, platform::retryBudget* budget = nullptr);

// The folder as an installation: the record below root, the application and the uninstaller
// (looked at as fileKindOf does, within budget when one is given).
installationFacts installationFactsOf(const std::string& dir, HKEY root, platform::retryBudget* budget = nullptr);

}   // namespace engine
