// The installed application seen from outside: its windows and its process.
#pragma once
#include <cstdint>

namespace engine {

std::uintptr_t findAppWindow();
// By the application's windows, then by tasklist's list of processes.
bool appRunning();
// By the application's windows, then by the system's process list: no tool run, for quiet runs.
bool appRunningBySnapshot();
// The close request to its windows, then taskkill, then taskkill /F; running tells whether it is
// still there. True when it is gone.
bool stopRunningApp(bool (*running)() = appRunning);
void killApp();

}   // namespace engine
