// A text made of parts, in one allocation's worth of appends.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s += p;
    return s;
}

}   // namespace platform
