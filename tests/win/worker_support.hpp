// Shared pieces of the worker tests: the sink that records what a worker reported, the guard that
// puts back what a test changes for the whole Wine user, and small file helpers.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/places/locations_win.hpp"
#include "engine/product/names.hpp"
#include "engine/reporting/sink.hpp"
#include "platform/wide_win.hpp"
#include "read_shortcut.hpp"

namespace support {

inline std::wstring w(std::string_view s) { return platform::toWide(s); }
inline std::string u8(std::wstring_view s) { return platform::toUtf8(s); }

// What a worker reported, in order: each report with the progress and status line at that moment,
// as the window would read them when the message arrives.
enum kind : unsigned { stepped, finished, failed };
struct report {
    kind what;
    std::int64_t progress;
    std::string status;
    bool operator==(const report&) const = default;
};
inline void PrintTo(const report& r, std::ostream* os) {
    *os << "{" << r.what << ", " << r.progress << ", \"" << r.status << "\"}";
}

// The tests' sink: keeps the reports, the last progress and status line and the failure's text and cause.
struct recorder {
    std::vector<report> reports;
    std::int64_t progress = 0;
    std::string status;   // the status line before the first step
    std::string errorText;
    engine::exitCode cause = engine::exitCode::ok;
    std::vector<std::string> left;   // what the run named as not removed

    engine::sink sink() {
        engine::sink out;
        out.context = this;
        out.progress = [](void* c, std::int64_t p, std::string_view text) {
            auto& r = *static_cast<recorder*>(c);
            r.progress = p;
            r.status = text;
            r.reports.push_back({stepped, p, r.status});
        };
        out.finished = [](void* c) {
            auto& r = *static_cast<recorder*>(c);
            r.reports.push_back({finished, r.progress, r.status});
        };
        out.failed = [](void* c, engine::exitCode cause, std::string_view text) {
            auto& r = *static_cast<recorder*>(c);
            r.errorText = text;
            r.cause = cause;
            r.reports.push_back({failed, r.progress, r.status});
        };
        out.left = [](void* c, std::string_view path) { static_cast<recorder*>(c)->left.emplace_back(path); };
        return out;
    }
};

// --- files ----------------------------------------------------------------------------------------

inline bool exists(const std::string& p) { return GetFileAttributesW(w(p).c_str()) != INVALID_FILE_ATTRIBUTES; }
inline bool isDir(const std::string& p) {
    DWORD a = GetFileAttributesW(w(p).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
inline std::optional<std::vector<std::uint8_t>> bytesOf(const std::string& p) {
    HANDLE f = CreateFileW(w(p).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size{};
    GetFileSizeEx(f, &size);
    std::vector<std::uint8_t> b(size_t(size.QuadPart));
    DWORD got = 0;
    BOOL ok = b.empty() || ReadFile(f, b.data(), DWORD(b.size()), &got, nullptr);
    CloseHandle(f);
    if (!ok || got != b.size()) return std::nullopt;
    return b;
}
inline bool putFile(const std::string& p, std::string_view content, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    HANDLE f = CreateFileW(w(p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    BOOL ok = WriteFile(f, content.data(), DWORD(content.size()), &n, nullptr);
    CloseHandle(f);
    return ok && SetFileAttributesW(w(p).c_str(), attributes);
}
inline bool makeDir(const std::string& p) {
    return SHCreateDirectoryExW(nullptr, w(p).c_str(), nullptr) == ERROR_SUCCESS || isDir(p);
}
// Removes a scratch tree of a test (read-only entries included). Links are removed, never entered.
// The names in a folder, sorted (none when it cannot be read).
inline std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(w(dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..")) names.push_back(u8(fd.cFileName));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

inline void removeAll(const std::string& p) {
    std::wstring wp = w(p);
    DWORD a = GetFileAttributesW(wp.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryW(wp.c_str());
        return;
    }
    SetFileAttributesW(wp.c_str(), (a & FILE_ATTRIBUTE_DIRECTORY) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(wp.c_str());
        return;
    }
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((wp + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            if (n != L"." && n != L"..") removeAll(p + "\\" + u8(n));
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(wp.c_str());
}
inline std::string selfPath() {
    wchar_t buf[32768];
    DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
    return u8(std::wstring_view(buf, n));
}

// --- what is fixed for the whole Wine user --------------------------------------------------------

// Takes both shortcuts, %APPDATA%\Vistrel and the environment aside when made, and puts them back
// as they were when it goes. Between the two the test owns them. (The registration record goes to
// a scratch key: scratch_registry.hpp.)
class userwideGuard {
public:
    userwideGuard() {
        env_ = GetEnvironmentStringsW();
        for (const std::string& lnk : {engine::startMenuLnk(), engine::desktopLnk()}) {
            links_.push_back({lnk, bytesOf(lnk)});
            DeleteFileW(w(lnk).c_str());
        }
        settings_ = engine::appDataDir();
        settingsAside_ = settings_ + ".test-aside-" + std::to_string(GetCurrentProcessId());
        movedSettings_ = MoveFileW(w(settings_).c_str(), w(settingsAside_).c_str()) != 0;
    }
    ~userwideGuard() {
        // the environment first: the locations below are computed from it
        restoreEnvironment();
        for (const auto& [lnk, bytes] : links_) {
            DeleteFileW(w(lnk).c_str());
            if (bytes) putFile(lnk, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        }
        removeAll(settings_);
        if (movedSettings_) MoveFileW(w(settingsAside_).c_str(), w(settings_).c_str());
        if (env_) FreeEnvironmentStringsW(env_);
    }
    userwideGuard(const userwideGuard&) = delete;
    userwideGuard& operator=(const userwideGuard&) = delete;

private:
    void restoreEnvironment() {
        if (!env_) return;
        // clear what is there now, then set what was there before
        std::vector<std::wstring> names;
        LPWCH now = GetEnvironmentStringsW();
        for (const wchar_t* p = now; *p; p += wcslen(p) + 1) {
            std::wstring e = p;
            size_t eq = e.find(L'=', 1);
            if (eq != std::wstring::npos) names.push_back(e.substr(0, eq));
        }
        FreeEnvironmentStringsW(now);
        for (const std::wstring& n : names) SetEnvironmentVariableW(n.c_str(), nullptr);
        for (const wchar_t* p = env_; *p; p += wcslen(p) + 1) {
            std::wstring e = p;
            size_t eq = e.find(L'=', 1);
            if (eq != std::wstring::npos) SetEnvironmentVariableW(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str());
        }
    }

    LPWCH env_ = nullptr;
    std::vector<std::pair<std::string, std::optional<std::vector<std::uint8_t>>>> links_;
    std::string settings_, settingsAside_;
    bool movedSettings_ = false;
};

}   // namespace support
