/*
 * Converts between UTF-8 and UTF-16 in two passes, one to measure and one to fill.
 */
#include "platform/wide_win.hpp"

#include <windows.h>

namespace platform {

std::wstring toWide(std::string_view s) {
    // The system call rejects a length of 0.
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

std::string toUtf8(std::wstring_view w) {
    if (w.empty()) return {};
    // Given an explicit length, n counts no terminating NUL.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring utf16Ptr(std::string_view s) {
    // Cut at the NUL, the text could name another existing file.
    if (s.find('\0') != std::string_view::npos) return L"?";
    return toWide(s);
}

}   // namespace platform
