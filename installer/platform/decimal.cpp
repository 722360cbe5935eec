#include "platform/decimal.hpp"

namespace platform {

namespace {
// The digits of n in the base, most significant first, at least width of them.
std::string digits(std::uint64_t n, std::size_t width, unsigned base, const char* symbols) {
    std::string s;
    do s.insert(s.begin(), symbols[n % base]);
    while (n /= base);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}
}   // namespace

std::string decimal(std::uint64_t n, std::size_t width) { return digits(n, width, 10, "0123456789"); }

std::string hex(std::uint64_t n, std::size_t width, letters l) {
    return digits(n, width, 16, l == letters::upper ? "0123456789ABCDEF" : "0123456789abcdef");
}

}   // namespace platform
