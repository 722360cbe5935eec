// A path made full by the system: relative to the current folder and drive as they are now.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The system's full form of the path; the text as it is when the system cannot make one.
std::string fullPath(std::string_view path);

}   // namespace platform
