// Host tools (/bin/ln, /bin/rm, /bin/mount) run on paths of the test prefix's C: drive, as a Unix
// user would: Wine itself can neither make nor delete a symbolic link. Paths elsewhere are
// refused.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wide_win.hpp"

namespace hosttool {

// Runs tool with its option and then the Unix names of the paths; true when it ran and ended with 0.
inline bool run(const char* tool, const char* option, std::initializer_list<std::string> paths) {
    using spawnFn = LONG(CDECL*)(char* const*, int);
    using unixNameFn = char*(CDECL*)(LPCWSTR);
    auto spawn = reinterpret_cast<spawnFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll"), "__wine_unix_spawnvp")));
    auto unixName = reinterpret_cast<unixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!spawn || !unixName) return false;
    std::vector<char*> names;
    char* c = unixName(L"C:\\");
    bool inside = c != nullptr;
    for (const std::string& p : paths) {
        char* n = unixName(platform::toWide(p).c_str());
        inside = inside && n && std::string_view(n).starts_with(c) &&
                 std::string_view(n).find("/..") == std::string_view::npos;
        names.push_back(n);
    }
    bool ran = false;
    if (inside) {
        std::vector<char*> argv = {const_cast<char*>(tool), const_cast<char*>(option)};
        argv.insert(argv.end(), names.begin(), names.end());
        argv.push_back(nullptr);
        ran = spawn(argv.data(), 1) == 0;
    }
    for (char* n : names) HeapFree(GetProcessHeap(), 0, n);
    HeapFree(GetProcessHeap(), 0, c);
    return ran;
}

// A symbolic link at `link` to `target`, which Windows programs see as a reparse point.
inline bool symlink(const std::string& link, const std::string& target) {
    return run("/bin/ln", "-s", {target, link}) &&
           (GetFileAttributesW(platform::toWide(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}
inline void unlink(const std::string& link) { run("/bin/rm", "-f", {link}); }

}   // namespace hosttool
