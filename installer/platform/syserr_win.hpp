// The system's message for an error code, as the program's error texts quote it.
#pragma once
#include <string>

namespace platform {

// US English when the system has that message, else the default language; trailing line
// breaks removed; "winapi error #N" when there is no message at all.
std::string systemMessage(unsigned long code);

}   // namespace platform
