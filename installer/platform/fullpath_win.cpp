#include "platform/fullpath_win.hpp"

#include <windows.h>

#include "platform/wide_win.hpp"

namespace platform {

std::string fullPath(std::string_view path) {
    // A NUL would cut the text short and a different path would come back.
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::string(path);
    const std::wstring w = utf16Ptr(path);
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetFullPathNameW(w.c_str(), DWORD(buf.size()), buf.data(), nullptr);
        if (n == 0) return std::string(path);
        if (n < buf.size()) return toUtf8(std::wstring_view(buf.data(), n));
        buf.resize(n);   // n counts the terminating NUL as well
    }
}

}   // namespace platform
