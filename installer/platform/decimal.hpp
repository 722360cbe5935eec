// Numbers as text: the program has no printf family and no std::to_string (the size budget).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The number in decimal digits, as "42".
std::string decimal(std::uint64_t n);

}   // namespace platform
