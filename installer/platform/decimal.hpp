// Numbers as text: the program has no printf family and no std::to_string (the size budget).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The number in decimal digits, zero-padded to at least width digits: "42", or "042" for width 3.
std::string decimal(std::uint64_t n, std::size_t width = 1);

enum class letters { lower, upper };
// The number in hexadecimal digits, zero-padded to at least width digits: "00ff" for width 4.
std::string hex(std::uint64_t n, std::size_t width, letters = letters::lower);

}   // namespace platform
