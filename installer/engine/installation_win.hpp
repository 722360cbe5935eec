// The facts behind installation.hpp, as the system tells them.
#pragma once
#include <windows.h>

#include <string>

#include "engine/installation.hpp"

namespace engine {

// What the file at path is; a file held by another program is looked at once it is free.
fileKind fileKindOf(const std::string& path);

// The folder as an installation: the record below root, the application and the uninstaller.
installationFacts installationFactsOf(const std::string& dir, HKEY root);

}   // namespace engine
