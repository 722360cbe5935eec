#include "engine/pending_removal_win.hpp"

#include <windows.h>

#include <cstdint>

#include "platform/decimal.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {
constexpr DWORD pollMs = 100;

// The event's name for a folder: one name for every spelling of the same full path.
std::string pendingRemovalName(std::string_view fullDir) {
    // FNV-1a over the lower-case path: an event's name may hold no '\' past its namespace, and a
    // path may be longer than a name may be.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : platform::toLower(fullDir)) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return "Local\\Orvik-gauge-removal-" + platform::hex(h, 16);
}

// The folder as the system names it: full, cleaned, long.
std::string canonical(const std::string& dir) { return platform::longPath(platform::fullPath(dir).value_or(dir)); }

std::wstring eventName(const std::string& dir) { return platform::utf16Ptr(pendingRemovalName(canonical(dir))); }
}   // namespace

platform::unique_kernel markRemovalPending(const std::string& dir) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return platform::unique_kernel(CreateEventW(&sa, TRUE, FALSE, eventName(dir).c_str()));
}

bool removalPending(const std::string& dir) {
    platform::unique_kernel e(OpenEventW(SYNCHRONIZE, FALSE, eventName(dir).c_str()));
    return bool(e);
}

bool waitRemovalDone(const std::string& dir, unsigned long boundMs) {
    const std::wstring name = eventName(dir);
    for (ULONGLONG start = GetTickCount64();; Sleep(pollMs)) {
        platform::unique_kernel e(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
        if (!e) return true;
        if (GetTickCount64() - start >= boundMs) return false;
    }
}

}   // namespace engine
