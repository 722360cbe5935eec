// The built program's own resources: version, manifest, icon and the payload, read from a copy of
// OrvikGaugeSetup.exe as a data file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixture_files.hpp"
#include "platform/wide_win.hpp"

namespace {

std::wstring programCopy() {
    static const std::wstring path = [] {
        std::wstring p = fixtures::scratchDir(L"program") + L"\\OrvikGaugeSetup.exe";
        fixtures::writeResource(fixtures::programId, p);
        return p;
    }();
    return path;
}

std::string versionString(const std::wstring& file, const wchar_t* name) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (!size) return {};
    std::string block(size, '\0');
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};
    wchar_t* text = nullptr;
    UINT len = 0;
    std::wstring key = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &len) || !len) return {};
    return platform::toUtf8(std::wstring(text, wcsnlen(text, len)));
}

} // namespace

TEST(ProgramResources, VersionOneTwoZeroWithTheProductName) {
    std::wstring exe = programCopy();
    EXPECT_EQ("1.2.0", versionString(exe, L"ProductVersion"));
    EXPECT_EQ("Orvik-gauge仪表", versionString(exe, L"ProductName"));

    DWORD handle = 0, size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    ASSERT_NE(0u, size);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    EXPECT_EQ(MAKELONG(2, 1), LONG(fixed->dwProductVersionMS));
    EXPECT_EQ(0u, fixed->dwProductVersionLS);
}

TEST(ProgramResources, ManifestRunsAsInvokerPerMonitorDpiAwareOnWindows10) {
    HMODULE m = LoadLibraryExW(programCopy().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(m);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /*RT_MANIFEST*/);
    ASSERT_TRUE(r);
    std::string manifest(static_cast<const char*>(LockResource(LoadResource(m, r))), SizeofResource(m, r));
    // Windows elevates programs whose name says "setup" unless the manifest says otherwise.
    EXPECT_NE(std::string::npos, manifest.find("requestedExecutionLevel level=\"asInvoker\""));
    EXPECT_NE(std::string::npos, manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));   // Windows 10/11

    // The DPI settings as the system's own reader finds them in the program's manifest:
    // per-monitor v2 first, and the system DPI where dpiAwareness is not read.
    ACTCTXW actx{};
    actx.cbSize = sizeof actx;
    actx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    const std::wstring file = programCopy();
    actx.lpSource = file.c_str();
    actx.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE ctx = CreateActCtxW(&actx);
    ASSERT_NE(INVALID_HANDLE_VALUE, ctx);
    auto setting = [&](const wchar_t* ns, const wchar_t* name) {
        wchar_t value[64] = {};
        SIZE_T size = 0;
        if (!QueryActCtxSettingsW(0, ctx, ns, name, value, 64, &size)) return std::wstring(L"(none)");
        return std::wstring(value);
    };
    EXPECT_EQ(L"PerMonitorV2, System",
              setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"));
    EXPECT_EQ(L"true", setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"));
    ReleaseActCtx(ctx);

    EXPECT_TRUE(FindResourceW(m, L"APP", MAKEINTRESOURCEW(14) /*RT_GROUP_ICON*/));

    // The payload comes out of the program byte for byte.
    HRSRC p = FindResourceW(m, MAKEINTRESOURCEW(fixtures::payloadId), MAKEINTRESOURCEW(10));
    ASSERT_TRUE(p);
    auto expected = fixtures::resource(fixtures::payloadId);
    ASSERT_EQ(expected.size(), SizeofResource(m, p));
    EXPECT_EQ(0, memcmp(expected.data(), LockResource(LoadResource(m, p)), expected.size()));
    FreeLibrary(m);
}
