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

namespace {
std::optional<std::string> existingLongPath(const std::string& path) {
    const std::wstring w = utf16Ptr(path);
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetLongPathNameW(w.c_str(), buf.data(), DWORD(buf.size()));
        if (n == 0) return std::nullopt;   // not there (or not reachable): the caller goes up
        if (n < buf.size()) return toUtf8(std::wstring_view(buf.data(), n));
        buf.resize(n);
    }
}
}   // namespace

std::string longPath(const std::string& full) {
    // GetLongPathNameW answers only for a path that exists: ask for the longest part that does.
    std::string head = full, tail;
    for (;;) {
        if (std::optional<std::string> l = existingLongPath(head)) return tail.empty() ? clean(*l) : join({*l, tail});
        const std::string up = parentOf(head);
        if (up == head) return full;
        const std::string name = lastElement(head);
        tail = tail.empty() ? name : join({name, tail});
        head = up;
    }
}

}   // namespace platform
