// The process environment, read afresh on every call (tests and the user may change it).
#pragma once
#include <string>

namespace platform {

// The variable's value; an unset variable reads as the empty text, like a set empty one.
std::string getEnv(const char* name);

}   // namespace platform
