#include "engine/places/locations_win.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <vector>

#include "engine/startup/cmdline.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/product/names.hpp"
#include "engine/startup/self.hpp"
#include "engine/places/user_folders.hpp"
#include "platform/env_win.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {

// The full path of the process image; "" when the system cannot say.
std::string imagePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return platform::toUtf8(std::wstring_view(buf.data(), n));
        // Truncated: grow until the name fits. No path is longer than 32,767 units.
        if (buf.size() > 0x10000) return {};
        buf.resize(buf.size() * 2);
    }
}

std::optional<std::string> moduleFileName(std::uintptr_t module) {
    constexpr DWORD size = 32768;
    std::wstring buf(size, L'\0');
    DWORD n = GetModuleFileNameW(reinterpret_cast<HMODULE>(module), buf.data(), size);
    if (n == 0) return std::nullopt;
    std::wstring_view units(buf.data(), n);
    return platform::toUtf8(units.substr(0, units.find(L'\0')));
}

// A lone surrogate stays recognisable (platform::utf8Keeping): parseSwitches refuses its argument
// rather than take a U+FFFD in its place.
std::vector<std::string> commandLineArgs() {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return splitCommandLine(platform::utf8Keeping(reinterpret_cast<const char16_t*>(GetCommandLineW())));
}

}   // namespace

std::string defaultInstallDir() {
    return defaultInstallDirFrom(platform::getEnv("LOCALAPPDATA"), platform::getEnv("USERPROFILE"));
}

namespace {
// The shortcut in the shell's folder (which follows folder redirection and cloud backup), or
// where the environment says when the shell gives none.
std::string shortcutIn(const GUID& folder, std::string byEnvironment) {
    platform::unique_taskmem<PWSTR> dir;
    if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, dir.put())) && dir)
        byEnvironment = platform::join({platform::toUtf8(dir.get()), shortcutName});
    return byEnvironment;
}
}   // namespace

std::string startMenuLnk() { return shortcutIn(FOLDERID_Programs, startMenuLnkFrom(platform::getEnv("APPDATA"))); }

std::string desktopLnk() { return shortcutIn(FOLDERID_Desktop, desktopLnkFrom(platform::getEnv("USERPROFILE"))); }

std::string appDataDir() { return appDataDirFrom(platform::getEnv("APPDATA")); }

std::string exePath() {
    std::string image = imagePath();
    if (!image.empty()) return image;
    return exePathFrom(image, reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)), moduleFileName,
                       commandLineArgs());
}

switches commandSwitches() { return parseSwitches(commandLineArgs(), imagePath()); }

bool samePath(const std::string& a, const std::string& b) { return samePathWith(a, b, platform::fullPath); }

resolvedFolder resolveInstallDir(std::string_view text) {
    static constexpr folderQueries system = {
        [](char letter) {
            const wchar_t root[] = {wchar_t(letter), L':', L'\\', 0};
            return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
        },
        platform::fullPath,
        platform::longPath,
    };
    return resolveInstallDirWith(text, system);
}

}   // namespace engine
