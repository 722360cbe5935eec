#include "platform/syserr_win.hpp"

#include <windows.h>

#include "platform/wide_win.hpp"

namespace platform {

namespace {
std::string formatIn(DWORD code, DWORD lang) {
    wchar_t buf[1024];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             lang, buf, DWORD(sizeof buf / sizeof buf[0]), nullptr);
    while (n > 0 && (buf[n - 1] == L'\r' || buf[n - 1] == L'\n')) --n;
    return toUtf8(std::wstring_view(buf, n));
}
} // namespace

std::string systemMessage(unsigned long code) {
    std::string m = formatIn(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (m.empty()) m = formatIn(code, 0);
    if (m.empty()) m = "winapi error #" + std::to_string(code);
    return m;
}

} // namespace platform
