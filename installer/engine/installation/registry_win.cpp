#include "engine/installation/registry_win.hpp"

#include <cwchar>

#include "engine/places/folder_rules.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/product/names.hpp"
#include "engine/installation/registry.hpp"
#include "engine/product/texts.hpp"
#include "platform/files_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/syserr_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {

std::wstring keyPath() { return platform::utf16Ptr(uninstallKeyPath); }

// Opens the record's key below the root: for reading as it is, for writing created when missing.
LSTATUS openRecord(HKEY root, REGSAM access, platform::unique_hkey& key) {
    if (access == KEY_READ) return RegOpenKeyExW(root, keyPath().c_str(), 0, KEY_READ, key.put());
    return RegCreateKeyExW(root, keyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.put(),
                           nullptr);
}

// The uninstaller copy's size, else the running setup program's, else nothing.
std::uint64_t uninstallerBytes(const std::string& uninstaller) {
    if (auto f = platform::statPath(uninstaller)) return f->size;
    if (auto f = platform::statPath(exePath())) return f->size;
    return 0;
}

// A value read whole, decoded up to its first NUL and trimmed of white space; "" on any failure.
std::string queryRegSZ(HKEY key, const std::string& name) {
    const std::wstring wname = platform::utf16Ptr(name);
    // Asked for its size first; a value that grows between the two calls is asked for again.
    std::wstring buf;
    for (;;) {
        DWORD bytes = 0;
        if (RegQueryValueExW(key, wname.c_str(), nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return {};
        buf.assign(bytes / sizeof(wchar_t) + 1, L'\0');   // one more: a value stored without its NUL
        DWORD got = bytes;
        const LSTATUS s =
            RegQueryValueExW(key, wname.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()), &got);
        if (s == ERROR_MORE_DATA) continue;
        if (s != ERROR_SUCCESS) return {};
        buf.resize(got / sizeof(wchar_t));
        break;
    }
    // The type is not looked at: whatever came back is read as text, up to its first NUL.
    const std::size_t units = std::wstring_view(buf).find(L'\0');
    return platform::trimSpace(platform::toUtf8(std::wstring_view(buf).substr(0, units)));
}
}   // namespace

platform::Status setRegSZ(HKEY key, const std::string& name, const std::string& text) {
    std::wstring data = platform::utf16Ptr(text);
    DWORD bytes = DWORD((data.size() + 1) * sizeof(wchar_t));   // the NUL is part of the data
    LSTATUS s = RegSetValueExW(key, platform::utf16Ptr(name).c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (s != ERROR_SUCCESS) return platform::fail(std::string(texts::system::recordNotWritten));
    return {};
}

platform::Status setRegDW(HKEY key, const std::string& name, std::uint32_t n) {
    DWORD v = n;
    LSTATUS s = RegSetValueExW(key, platform::utf16Ptr(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                               sizeof v);
    if (s != ERROR_SUCCESS) return platform::fail(std::string(texts::system::recordNotWritten));
    return {};
}

platform::Status writeUninstallReg(HKEY root, const std::string& folder, std::uint64_t payloadBytes) {
    platform::unique_hkey key;
    if (openRecord(root, KEY_WRITE, key) != ERROR_SUCCESS || !key)
        return platform::fail(std::string(texts::system::recordNotWritten));

    // EstimatedSize is a DWORD: each part and the sum are cut to 32 bits.
    std::uint32_t size = estimatedSize(payloadBytes, uninstallerBytes(uninstallerPath(folder)));

    for (const regValue& v : uninstallValues(folder, size)) {
        platform::Status st = v.dword ? setRegDW(key.get(), v.name, v.number) : setRegSZ(key.get(), v.name, v.text);
        if (st) return st;
    }
    return {};
}

std::optional<existingInstall> detectInstall(HKEY root) {
    std::string location, version;
    platform::unique_hkey key;
    if (openRecord(root, KEY_READ, key) == ERROR_SUCCESS && key) {
        location = queryRegSZ(key.get(), "InstallLocation");
        version = queryRegSZ(key.get(), "DisplayVersion");
        key.reset();
    }
    // Without a recorded location the default folder may still hold an installation; with one,
    // only the recorded folder counts.
    if (location.empty()) location = defaultInstallDir();

    auto entry = platform::statPath(appPath(location));
    if (!entry || entry->isDir) return std::nullopt;
    return existingInstall{location, version.empty() ? std::string(texts::system::unknownVersion) : version};
}

std::string recordedInstallDir(HKEY root) {
    platform::unique_hkey key;
    if (openRecord(root, KEY_READ, key) != ERROR_SUCCESS || !key) return {};
    return queryRegSZ(key.get(), "InstallLocation");
}

platform::Status deleteUninstallReg(HKEY root) {
    const LSTATUS r = RegDeleteKeyW(root, keyPath().c_str());
    if (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) return {};
    return platform::fail(texts::system::recordNotDeleted(recordName(root), platform::systemMessage(DWORD(r))));
}

std::string recordName(HKEY root) {
    std::string name(uninstallKeyPath);
    return root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER\\" + name : name;
}

}   // namespace engine
