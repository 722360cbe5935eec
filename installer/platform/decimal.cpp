#include "platform/decimal.hpp"

namespace platform {

std::string decimal(std::uint64_t n) {
    std::string s;
    do s.insert(s.begin(), char('0' + n % 10));
    while (n /= 10);
    return s;
}

}   // namespace platform
