// The installed application seen from outside: its windows and its process.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

// The windows of the application's classes (Vistrel, VistrelDash, VistrelPanel: the names its
// windows register; change them in appcontrol_win.cpp for an application that registers others).
std::uintptr_t findAppWindow();
// By the application's windows, then by tasklist's list of processes.
bool appRunning();
// Whether a process runs from this very file (by the image path the system gives for each process
// of the application's name).
bool appFileRunning(const std::string& path);
// Ends only the processes that run from this file (a copy elsewhere keeps running): the close
// request to their windows, then TerminateProcess. True when none is left.
bool stopAppFile(const std::string& path);
// By the application's windows, then by the system's process list: no tool run, for quiet runs.
bool appRunningBySnapshot();
// The close request to its windows, then taskkill, then taskkill /F; running tells whether it is
// still there. True when it is gone.
bool stopRunningApp(bool (*running)() = appRunning);
void killApp();

}   // namespace engine
