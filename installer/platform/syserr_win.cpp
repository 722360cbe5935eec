/*
 * Asks the system for an error's text; an empty answer moves on to the next fallback, and the last
 * cannot be empty.
 */
#include "platform/syserr_win.hpp"

#include <windows.h>

#include "platform/decimal.hpp"
#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace platform {

namespace {
std::string formatIn(DWORD code, DWORD lang) {
    // The system allocates: a fixed buffer would lose the rare message longer than it.
    unique_local<wchar_t*> buf;
    // IGNORE_INSERTS leaves %1 and the like as text, since no arguments are passed for them.
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // The system stores its allocated pointer through this argument, hence the cast.
    DWORD n = FormatMessageW(flags, nullptr, code, lang, reinterpret_cast<wchar_t*>(buf.put()), 0, nullptr);
    if (!buf) return {};
    while (n > 0 && (buf.get()[n - 1] == L'\r' || buf.get()[n - 1] == L'\n')) --n;
    return toUtf8(std::wstring_view(buf.get(), n));
}
}   // namespace

std::string systemMessage(unsigned long code) {
    std::string m = formatIn(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (m.empty()) m = formatIn(code, 0);
    if (m.empty()) m = "winapi error #" + platform::decimal(code);
    return m;
}

}   // namespace platform
