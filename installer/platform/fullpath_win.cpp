#include "platform/fullpath_win.hpp"

#include <windows.h>

#include "platform/paths.hpp"
#include "platform/wide_win.hpp"

namespace platform {

std::optional<std::string> fullPath(const std::string& path) {
    // Resolving the "?" that would stand in for a NUL would make two different such texts one path.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::wstring w = utf16Ptr(path.empty() ? std::string_view(".") : std::string_view(path));
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetFullPathNameW(w.c_str(), DWORD(buf.size()), buf.data(), nullptr);
        if (n == 0) return std::nullopt;
        if (n < buf.size()) return clean(toUtf8(std::wstring_view(buf.data(), n)));
        buf.resize(n);   // n counts the terminating NUL as well
    }
}

}   // namespace platform
