// Shared pieces of the worker tests: the record of what a worker reported, the guard that puts
// back what a test changes for the whole Wine user, and small file helpers.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/locations_win.hpp"
#include "engine/names.hpp"
#include "platform/wide_win.hpp"
#include "wizard/state.hpp"
#include "read_shortcut.hpp"

namespace support {

inline std::wstring w(std::string_view s) { return platform::toWide(s); }
inline std::string u8(std::wstring_view s) { return platform::toUtf8(s); }

// What a worker reported, in order: each post with the progress and status line at that moment.
// The worker calls setProgress on its own thread, so the record is taken where the post happens.
struct report {
    unsigned msg;
    std::int64_t progress;
    std::string status;
    bool operator==(const report&) const = default;
};
inline std::vector<report>& reports() {
    static std::vector<report> r;
    return r;
}
inline void PrintTo(const report& r, std::ostream* os) {
    *os << "{" << std::hex << r.msg << std::dec << ", " << r.progress << ", \"" << r.status << "\"}";
}

// A handle that stands for the window: posts go to the record above (see postToWindow below).
inline constexpr wizard::handle fakeWindow = 0x5eed;

// A fresh wizard record for a worker run without a window.
inline void freshState(const std::string& installDir) {
    wizard::resetForTest();
    reports().clear();
    wizard::ws().mainWnd = fakeWindow;
    wizard::ws().installDir.set(installDir);
}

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

inline std::wstring regKey() { return w(engine::uninstallKeyPath); }

// Sets the key's access list: empty denies everyone everything, null allows everything.
inline bool setKeyAccess(const std::wstring& key, bool denyAll) {
    HKEY k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, WRITE_DAC, &k)) return false;
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    ACL acl;
    InitializeAcl(&acl, sizeof acl, ACL_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, denyAll ? &acl : nullptr, FALSE);
    LONG r = RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, &sd);
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

// Takes the registration record, both shortcuts, %APPDATA%\Vistrel and the environment aside when
// made, and puts them back as they were when it goes. Between the two the test owns them.
class userwideGuard {
public:
    userwideGuard() {
        env_ = GetEnvironmentStringsW();
        backupKey_ = L"Software\\OrvikTestBackup\\" + std::to_wstring(GetCurrentProcessId());
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, regKey().c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
            HKEY b;
            RegCreateKeyExW(HKEY_CURRENT_USER, backupKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &b, nullptr);
            hadKey_ = RegCopyTreeW(k, nullptr, b) == ERROR_SUCCESS;
            RegCloseKey(b);
            RegCloseKey(k);
        }
        RegDeleteKeyW(HKEY_CURRENT_USER, regKey().c_str());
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
        setKeyAccess(regKey(), false);
        RegDeleteKeyW(HKEY_CURRENT_USER, regKey().c_str());
        if (hadKey_) {
            HKEY b, k;
            RegOpenKeyExW(HKEY_CURRENT_USER, backupKey_.c_str(), 0, KEY_READ, &b);
            RegCreateKeyExW(HKEY_CURRENT_USER, regKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
            RegCopyTreeW(b, nullptr, k);
            RegCloseKey(k);
            RegCloseKey(b);
        }
        RegDeleteKeyW(HKEY_CURRENT_USER, backupKey_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\OrvikTestBackup");   // only when empty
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
    std::wstring backupKey_;
    bool hadKey_ = false;
    std::vector<std::pair<std::string, std::optional<std::vector<std::uint8_t>>>> links_;
    std::string settings_, settingsAside_;
    bool movedSettings_ = false;
};

} // namespace support

// The worker's posts land in the record instead of a window. This definition replaces the
// program's PostMessageW one (post_win.cpp) in the test program; include this header in one file.
namespace wizard {
void postToWindow(handle wnd, unsigned msg) {
    (void)wnd;
    support::reports().push_back({msg, ws().progress.load(), ws().statusText.get()});
}
} // namespace wizard
