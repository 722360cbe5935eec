// The built program's own resources: version, manifest, icon and the payload, read from a copy of
// OrvikGaugeSetup.exe as a data file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fixture_files.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "platform/wide_win.hpp"
#include "product.h"   // the expected version and publisher: the build settings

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

}   // namespace

TEST(ProgramResources, VersionResourceShowsTheBuildSettings) {
    std::wstring exe = programCopy();
    const struct {
        const wchar_t* name;
        std::string_view want;
    } strings[] = {
        {L"ProductVersion", ORVIK_VERSION},    {L"FileVersion", ORVIK_VERSION},
        {L"CompanyName", ORVIK_PUBLISHER},     {L"LegalCopyright", "© " ORVIK_PUBLISHER},
        {L"ProductName", engine::productName}, {L"FileDescription", engine::texts::captions::installer},
    };
    for (const auto& s : strings) EXPECT_EQ(s.want, versionString(exe, s.name)) << platform::toUtf8(s.name);

    DWORD handle = 0, size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    ASSERT_NE(0u, size);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    const unsigned n[] = {ORVIK_VERSION_NUMBERS};
    EXPECT_EQ(MAKELONG(n[1], n[0]), LONG(fixed->dwProductVersionMS));
    EXPECT_EQ(MAKELONG(n[3], n[2]), LONG(fixed->dwProductVersionLS));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
}

TEST(ProgramResources, ManifestRunsAsInvokerDpiAndLongPathAwareWithCommonControls6OnWindows10) {
    HMODULE m =
        LoadLibraryExW(programCopy().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(m);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /*RT_MANIFEST*/);
    ASSERT_TRUE(r);
    std::string manifest(static_cast<const char*>(LockResource(LoadResource(m, r))), SizeofResource(m, r));
    // Windows elevates programs whose name says "setup" unless the manifest says otherwise.
    EXPECT_NE(std::string::npos, manifest.find("requestedExecutionLevel level=\"asInvoker\""));
    EXPECT_NE(std::string::npos, manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));   // Windows 10/11
    const unsigned n[] = {ORVIK_VERSION_NUMBERS};
    std::string identity = "name=\"Orvik.GaugeSetup\" version=\"" + std::to_string(n[0]) + "." + std::to_string(n[1]) +
                           "." + std::to_string(n[2]) + "." + std::to_string(n[3]) + "\"";
    EXPECT_NE(std::string::npos, manifest.find(identity)) << manifest;
    EXPECT_NE(
        std::string::npos,
        manifest.find(
            "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"));
    EXPECT_NE(std::string::npos,
              manifest.find("<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
                            "version=\"6.0.0.0\" processorArchitecture=\"*\" "
                            "publicKeyToken=\"6595b64144ccf1df\""));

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

TEST(ProgramResources, IconImagesAreDecodedAtBothSizes) {
    // The images are stored as palette PNGs (4.5 KiB less than bitmaps): the system must still
    // draw them, transparent corners included.
    HMODULE m =
        LoadLibraryExW(programCopy().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(m);
    struct probe {
        int x, y;
        COLORREF want;   // magenta: the background shows through
    };
    struct row {
        int size;
        std::vector<probe> probes;
    };
    const COLORREF magenta = RGB(255, 0, 255);
    const row rows[] = {
        {32, {{0, 0, magenta}, {16, 16, RGB(242, 242, 242)}, {8, 16, RGB(5, 56, 79)}, {16, 8, RGB(74, 213, 229)}}},
        {16, {{8, 8, RGB(75, 111, 127)}}},
    };
    for (const row& r : rows) {
        HICON icon = static_cast<HICON>(LoadImageW(m, L"APP", IMAGE_ICON, r.size, r.size, 0));
        ASSERT_TRUE(icon) << r.size;
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof bi.bmiHeader, r.size, -r.size, 1, 32, BI_RGB};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ prev = SelectObject(dc, bmp);
        auto* px = static_cast<std::uint32_t*>(bits);
        for (int i = 0; i < r.size * r.size; ++i) px[i] = 0x00FF00FF;
        EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, r.size, r.size, 0, nullptr, DI_NORMAL));
        GdiFlush();
        for (const probe& p : r.probes) {
            const std::uint32_t v = px[p.y * r.size + p.x];
            EXPECT_EQ(p.want, RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF))
                << r.size << " at " << p.x << "," << p.y;
        }
        SelectObject(dc, prev);
        DeleteObject(bmp);
        DeleteDC(dc);
        DestroyIcon(icon);
    }
    FreeLibrary(m);
}

// The dependency resolves: in the program's activation context comctl32.dll is the side-by-side
// Common-Controls 6.0 assembly; outside it, the system folder's older one. (Wine's comctl32 reports
// 5.81 from DllGetVersion either way, so the test tells them apart by where the DLL came from; and
// Wine hands out a comctl32 loaded before, so nothing may load it ahead of the context.)
TEST(ProgramResources, ManifestBringsCommonControlsVersion6) {
    auto loadedFrom = [] {
        HMODULE comctl = LoadLibraryW(L"comctl32.dll");
        wchar_t path[MAX_PATH] = L"";
        if (comctl) GetModuleFileNameW(comctl, path, MAX_PATH);
        std::string p = platform::toUtf8(path);
        for (char& c : p) c = char(tolower(static_cast<unsigned char>(c)));
        return p;
    };
    const std::string sideBySide = "\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.";
    ASSERT_EQ(nullptr, GetModuleHandleW(L"comctl32.dll"));

    std::wstring exe = programCopy();
    ACTCTXW ctx{};
    ctx.cbSize = sizeof ctx;
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    ctx.lpSource = exe.c_str();
    ctx.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE act = CreateActCtxW(&ctx);
    ASSERT_NE(INVALID_HANDLE_VALUE, act) << GetLastError();
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(act, &cookie));
    EXPECT_NE(std::string::npos, loadedFrom().find(sideBySide)) << loadedFrom();
    DeactivateActCtx(0, cookie);
    ReleaseActCtx(act);
}
