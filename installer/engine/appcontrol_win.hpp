// The installed application seen from outside: its windows and its process.
#pragma once
#include <cstdint>

namespace engine {

std::uintptr_t findAppWindow();
bool appRunning();
bool stopRunningApp();
void killApp();

}   // namespace engine
