// The registration record against the real registry of the Wine user, below a scratch root of the
// test's own. Every test starts without the record, with LOCALAPPDATA pointing at a scratch
// folder, and puts back the variable as it found it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/product/texts.hpp"
#include "engine/installation/registry_win.hpp"
#include "fixture_files.hpp"
#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"
#include "product.h"   // the expected version and publisher: the build settings
#include "scratch_registry.hpp"

namespace {

// The record's key below HKEY_CURRENT_USER: the Uninstall path below the test's scratch root.
std::wstring keyPath;
// The message both value writers are expected to report when the key handle lacks write access.
const std::string writeFailed(engine::texts::system::recordNotWritten);

// One registry value as stored: its type and raw bytes, with no decoding, so that a wrong type or
// a missing terminating NUL shows up in a comparison.
struct RawValue {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Every value of the record's key, or nothing when the key does not exist.
std::optional<std::vector<RawValue>> readKey() {
    // Each value takes two enumeration calls: the first asks for the name, type and data size, the
    // second fills a buffer of that size. An existing key without values gives an empty vector,
    // which differs from the nullopt of a missing key.
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    std::vector<RawValue> values;
    for (DWORD i = 0;; ++i) {
        // A registry value name has at most 16,383 characters, so this buffer holds any name with
        // its NUL.
        wchar_t name[16384];
        DWORD nameLen = 16384, type = 0, size = 0;
        if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        RawValue v{std::wstring(name, nameLen), type, std::vector<BYTE>(size)};
        // The call above replaced the capacity with the length of the name found. Without this
        // reset the second call would see a buffer too small for the name and its NUL.
        nameLen = 16384;
        RegEnumValueW(k, i, name, &nameLen, nullptr, &type, v.data.data(), &size);
        v.data.resize(size);
        values.push_back(std::move(v));
    }
    RegCloseKey(k);
    return values;
}

// Creates the key if needed and adds or overwrites the given values, leaving others in place.
// Tests that need exactly these values must delete the key first. The return type is void because
// ASSERT_EQ returns from the function without a value.
void writeKey(const std::vector<RawValue>& values) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
    // The size comes from the vector, not from the text, so a string can be stored without its
    // NUL.
    for (const RawValue& v : values) RegSetValueExW(k, v.name.c_str(), 0, v.type, v.data.data(), DWORD(v.data.size()));
    RegCloseKey(k);
}

// A missing value gives an empty vector, just as a value without data would. Comparing with
// non-empty bytes therefore also fails when the value is absent.
std::vector<BYTE> dataOf(const std::vector<RawValue>& values, const wchar_t* name) {
    for (const RawValue& v : values)
        if (v.name == name) return v.data;
    return {};
}

// The added 1 takes in the NUL that c_str() guarantees: "ab" becomes 6 bytes.
std::vector<BYTE> szBytes(const std::wstring& text) {   // UTF-16LE with its NUL
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t));
}
std::vector<BYTE> dwBytes(DWORD n) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&n);
    return std::vector<BYTE>(p, p + 4);
}
RawValue sz(const wchar_t* name, const std::wstring& text) { return {name, REG_SZ, szBytes(text)}; }
RawValue dw(const wchar_t* name, DWORD n) { return {name, REG_DWORD, dwBytes(n)}; }

// An unset variable comes back as nullopt, so that TearDown can remove it again instead of leaving
// it with some value. The buffer covers the longest value Windows allows, 32,767 characters and
// the NUL.
std::optional<std::wstring> getEnvW(const wchar_t* name) {
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(name, buf, 32768);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring(buf, n);
}

// Creates or overwrites a file of exactly this many bytes. The content is irrelevant; the tests
// use the size to steer EstimatedSize, or just need the file to exist.
bool makeFile(const std::wstring& path, std::size_t size) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes(size, 'x');
    DWORD w = 0;
    BOOL ok = WriteFile(f, bytes.data(), DWORD(size), &w, nullptr);
    CloseHandle(f);
    return ok && w == size;
}

std::uint64_t fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (std::uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

std::string u8(const std::wstring& w) { return platform::toUtf8(w); }

// A Status is true on failure. The ASSERT leaves only this helper, so the calling test goes on
// after a failed write.
void expectWritten(const platform::Status& s) { ASSERT_FALSE(s) << s->message; }

// GoogleTest builds a new fixture object for each test, so each one gets its own registry_ and the
// initial payloadBytes_. The key path lives in the global keyPath because the free helpers readKey
// and writeKey need it too.
class RegistryRecord : public ::testing::Test {
protected:
    void SetUp() override {
        keyPath = registry_.recordKey();
        savedLocal_ = getEnvW(L"LOCALAPPDATA");
        local_ = fixtures::scratchDir(L"reg-local");
        SetEnvironmentVariableW(L"LOCALAPPDATA", local_.c_str());
        defaultDir_ = local_ + L"\\Programs\\Orvik-gauge仪表";
    }
    // Passing a null value deletes the variable, which restores the state in which it was not set.
    void TearDown() override { SetEnvironmentVariableW(L"LOCALAPPDATA", savedLocal_ ? savedLocal_->c_str() : nullptr); }

    HKEY root() const { return registry_.root(); }
    // Reads payloadBytes_ at the time of the call, so a test can change it between two writes.
    platform::Status write(const std::wstring& folder) {
        return engine::writeUninstallReg(root(), u8(folder), payloadBytes_);
    }

    // Puts the application file (or a folder of its name) into a folder, creating it.
    void placeApp(const std::wstring& dir, bool asFolder = false) {
        // CreateDirectoryW makes one level only, so the parent of defaultDir_ has to come first.
        // Folders that already exist are fine, and the results are not looked at.
        CreateDirectoryW((local_ + L"\\Programs").c_str(), nullptr);
        CreateDirectoryW(dir.c_str(), nullptr);
        std::wstring app = dir + L"\\Orvik-gauge仪表.exe";
        if (asFolder)
            ASSERT_TRUE(CreateDirectoryW(app.c_str(), nullptr));
        else
            ASSERT_TRUE(makeFile(app, 10));
    }

    std::wstring local_, defaultDir_;
    std::uint64_t payloadBytes_ = 1025;   // 2 KiB

private:
    scratchRegistry registry_;
    std::optional<std::wstring> savedLocal_;
};

TEST_F(RegistryRecord, WritesTenValuesWithTheirExactTypesAndBytes) {
    std::wstring folder = fixtures::scratchDir(L"reg-write") + L"\\装 置\\";   // trailing separator
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring clean = folder.substr(0, folder.size() - 1);
    // The sizes show that payload and uninstaller are rounded up separately: 1,025 bytes give 2
    // KiB and 2,049 give 3, so 5 is expected. Rounding the sum of 3,074 bytes would give only 4.
    ASSERT_TRUE(makeFile(clean + L"\\卸载.exe", 2049));   // 3 KiB

    expectWritten(write(folder));

    auto got = readKey();
    ASSERT_TRUE(got);
    std::vector<RawValue> want = {
        sz(L"DisplayName", L"Orvik-gauge仪表"),
        sz(L"DisplayIcon", clean + L"\\Orvik-gauge仪表.exe,0"),
        sz(L"Publisher", L"" ORVIK_PUBLISHER),
        sz(L"InstallLocation", folder),
        sz(L"UninstallString", L"\"" + clean + L"\\卸载.exe\" --uninstall"),
        sz(L"QuietUninstallString", L"\"" + clean + L"\\卸载.exe\" --uninstall --quiet"),
        sz(L"DisplayVersion", L"" ORVIK_VERSION),
        dw(L"NoModify", 1),
        dw(L"NoRepair", 1),
        dw(L"EstimatedSize", 2 + 3),
    };
    // Equal counts, together with finding each of the differently named wanted values below, rule
    // out extra values without depending on the enumeration order.
    ASSERT_EQ(want.size(), got->size());
    for (const RawValue& w : want) {
        SCOPED_TRACE(u8(w.name));
        auto it = std::find_if(got->begin(), got->end(), [&](const RawValue& g) { return g.name == w.name; });
        ASSERT_NE(got->end(), it);
        EXPECT_EQ(w.type, it->type);
        EXPECT_EQ(w.data, it->data);
    }

    // and the readers get the folder and the version back
    EXPECT_EQ(u8(folder), engine::recordedInstallDir(root()));
    // Writing the record did not need the application file, but detection does, so it is placed
    // only now.
    placeApp(clean);
    auto found = engine::detectInstall(root());
    ASSERT_TRUE(found);
    EXPECT_EQ(ORVIK_VERSION, found->version);
}

TEST_F(RegistryRecord, SizeFallsBackToTheRunningProgramAndRewritesKeepOtherValues) {
    // DisplayName and EstimatedSize are among the ten values and must be overwritten; Comments is
    // not and must survive. That makes 11 values after the write.
    writeKey({sz(L"DisplayName", L"old"), sz(L"Comments", L"kept"), dw(L"EstimatedSize", 99)});
    std::wstring folder = fixtures::scratchDir(L"reg-nouninst");   // no 卸载.exe in it

    expectWritten(write(folder));

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Adding 1,023 before dividing rounds up to whole KiB: 1,024 bytes give 1, 1,025 give 2.
    DWORD selfKiB = DWORD((fileSize(self) + 1023) / 1024);
    ASSERT_GT(selfKiB, 0u);
    auto got = readKey();
    ASSERT_TRUE(got);
    EXPECT_EQ(11u, got->size());   // the ten and the other one kept
    EXPECT_EQ(dwBytes(2 + selfKiB), dataOf(*got, L"EstimatedSize"));
    EXPECT_EQ(szBytes(L"Orvik-gauge仪表"), dataOf(*got, L"DisplayName"));
    EXPECT_EQ(szBytes(L"kept"), dataOf(*got, L"Comments"));

    // an empty payload counts nothing
    payloadBytes_ = 0;
    // With this file in the folder, its size counts instead of the running program's: 0 for the
    // payload plus 1 KiB.
    ASSERT_TRUE(makeFile(folder + L"\\卸载.exe", 1024));
    expectWritten(write(folder));
    got = readKey();
    ASSERT_TRUE(got);
    EXPECT_EQ(dwBytes(1), dataOf(*got, L"EstimatedSize"));
}

TEST_F(RegistryRecord, ValueWritesAreCheckedAndReadsAreWholeAndTrimmed) {
    // The recorded folder as the reader gets it from each form of the value.
    std::string longPath = "C:\\";
    // Each character is one UTF-16 unit but three UTF-8 bytes. The stored value has 32,763 units
    // and a NUL, 65,528 bytes, while the expected text has 98,283 bytes.
    for (int i = 0; i < 32760; ++i) longPath += "仪";
    // The two cases around 1,024 units straddle a 2,048-byte buffer: 1,023 units with the NUL fill
    // it exactly, one more unit no longer fits.
    const struct {
        const char* what;
        RawValue stored;
        std::string read;
    } reads[] = {
        {"padded", sz(L"InstallLocation", L" \t\u3000C:\\带 空格\r\n"), "C:\\带 空格"},
        {"1,023 units", sz(L"InstallLocation", std::wstring(1023, L'a')), std::string(1023, 'a')},
        {"1,024 units: 2,050 bytes with the NUL", sz(L"InstallLocation", std::wstring(1024, L'a')),
         std::string(1024, 'a')},
        {"a long path's folder, 65 KB", sz(L"InstallLocation", L"C:\\" + std::wstring(32760, L'仪')), longPath},
        {"stored without its NUL", {L"InstallLocation", REG_SZ, {'a', 0, 'b', 0}}, "ab"},
        {"of another type", {L"InstallLocation", REG_EXPAND_SZ, szBytes(L"%LOCALAPPDATA%\\x")}, "%LOCALAPPDATA%\\x"},
        {"missing", sz(L"DisplayName", L"Orvik-gauge仪表"), ""},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.what);
        // writeKey does not clear the key, so without this the "missing" case would still find the
        // InstallLocation of the case before it.
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
        writeKey({r.stored});
        EXPECT_EQ(r.read, engine::recordedInstallDir(root()));
    }

    platform::unique_hkey ro;
    // Opens the key that the last pass of the loop left behind, with read access only.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, ro.put()));
    // a handle that may not write: both writers say so
    auto s = engine::setRegSZ(ro.get(), "DisplayName", "x");
    ASSERT_TRUE(s);
    EXPECT_EQ(writeFailed, s->message);
    auto d = engine::setRegDW(ro.get(), "NoModify", 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(writeFailed, d->message);
}

// A recorded location decides alone, even if the application is only in the default folder. The
// default folder counts when there is no record or the record has no location. In either place the
// application must be a file, not a folder of that name.
TEST_F(RegistryRecord, DetectsTheInstallation) {
    std::wstring elsewhere = fixtures::scratchDir(L"reg-else");
    // One case a line.
    // clang-format off
    struct Case {
        const char* name;
        std::vector<RawValue> record;   // empty: no key at all
        // What to place before detection; appIsFolder affects only the copy placed elsewhere.
        bool appInDefault, appElsewhere, appIsFolder;
        bool found;
        // The expected folder and version, both empty when nothing is to be found.
        std::wstring dir;
        std::string version;
    } cases[] = {
        {"no record, app in the default folder", {}, true, false, false, true, defaultDir_, "未知"},
        {"no record, nothing in the default folder", {}, false, false, false, false, L"", ""},
        {"record without application: the default folder is not tried",
         {sz(L"InstallLocation", elsewhere), sz(L"DisplayVersion", L"1.1.0")}, true, false, false, false, L"", ""},
        {"record with the application", {sz(L"InstallLocation", elsewhere), sz(L"DisplayVersion", L"1.1.0")},
         false, true, false, true, elsewhere, "1.1.0"},
        {"application name is a folder", {sz(L"InstallLocation", elsewhere)}, false, true, true, false, L"", ""},
        {"location and version trimmed",
         {sz(L"InstallLocation", L"  " + elsewhere + L"\r\n"), sz(L"DisplayVersion", L"\u3000 1.0.9\n")}, false,
         true, false, true, elsewhere, "1.0.9"},
        {"blank version reads as unknown", {sz(L"InstallLocation", elsewhere), sz(L"DisplayVersion", L"  ")},
         false, true, false, true, elsewhere, "未知"},
        {"a long location is read whole: only that folder counts, not the default one",
         {sz(L"InstallLocation", std::wstring(1024, L'x')), sz(L"DisplayVersion", L"1.1.0")}, true, false, false,
         false, L"", ""},
        {"record without location uses the default folder", {sz(L"DisplayVersion", L"1.1.0")}, true, false, false,
         true, defaultDir_, "1.1.0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
        // The case before may have left the application's name as a file or as a folder. Both
        // removals are tried in both places, and the one that does not fit simply fails.
        RemoveDirectoryW((defaultDir_ + L"\\Orvik-gauge仪表.exe").c_str());
        DeleteFileW((defaultDir_ + L"\\Orvik-gauge仪表.exe").c_str());
        RemoveDirectoryW((elsewhere + L"\\Orvik-gauge仪表.exe").c_str());
        DeleteFileW((elsewhere + L"\\Orvik-gauge仪表.exe").c_str());
        // An empty record must leave no key at all, whereas writeKey would create an empty one.
        if (!c.record.empty()) writeKey(c.record);
        if (c.appInDefault) placeApp(defaultDir_);
        if (c.appElsewhere) placeApp(elsewhere, c.appIsFolder);

        auto found = engine::detectInstall(root());

        EXPECT_EQ(c.found, found.has_value());
        EXPECT_EQ(u8(c.dir), found ? found->dir : "");
        EXPECT_EQ(c.version, found ? found->version : "");
    }
}

TEST_F(RegistryRecord, DeleteRemovesTheKeyAndAMissingKeyIsNoError) {
    writeKey({sz(L"DisplayName", L"Orvik-gauge仪表"), sz(L"Other", L"x")});
    ASSERT_TRUE(readKey());
    EXPECT_FALSE(engine::deleteUninstallReg(root()));
    EXPECT_FALSE(readKey());
    // The key is already gone here, and the second delete must still report success, so deleting
    // can be repeated.
    EXPECT_FALSE(engine::deleteUninstallReg(root()));
    EXPECT_FALSE(readKey());
    // and a record can be written again afterwards
    expectWritten(write(fixtures::scratchDir(L"reg-again")));
    EXPECT_TRUE(readKey());
}

}   // namespace
