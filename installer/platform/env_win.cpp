/*
 * Reads one environment variable as UTF-8 text, growing a wide buffer until the value fits.
 */
#include "platform/env_win.hpp"

#include <windows.h>

#include "platform/wide_win.hpp"

namespace platform {

std::string getEnv(const char* name) {
    std::wstring wname = toWide(name);
    std::wstring buf(256, L'\0');
    for (;;) {
        DWORD n = GetEnvironmentVariableW(wname.c_str(), buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return toUtf8(buf);
        }
        // Here n counts the terminating null, so this size suffices unless the value grew.
        buf.resize(n);
    }
}

}   // namespace platform
