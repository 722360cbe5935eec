// UTF-8 inside the program, UTF-16 at the platform call.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);
// The text as a NUL-terminated UTF-16 string for a platform call; a text that holds a NUL
// cannot be one, so it goes as "?".
std::wstring utf16Ptr(std::string_view utf8);

}   // namespace platform
