// The built program's own resources: version, manifest, icon and the payload, read from a copy of
// OrvikGaugeSetup.exe as a data file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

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

TEST(ProgramResources, ManifestRunsAsInvokerDpiAwareOnWindows10) {
    HMODULE m = LoadLibraryExW(programCopy().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(m);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /*RT_MANIFEST*/);
    ASSERT_TRUE(r);
    std::string manifest(static_cast<const char*>(LockResource(LoadResource(m, r))), SizeofResource(m, r));
    // Windows elevates programs whose name says "setup" unless the manifest says otherwise.
    EXPECT_NE(std::string::npos, manifest.find("requestedExecutionLevel level=\"asInvoker\""));
    EXPECT_NE(std::string::npos, manifest.find("<dpiAware"));
    EXPECT_NE(std::string::npos, manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));   // Windows 10/11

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
    // The images are stored PNG-compressed (4.3 KiB less than bitmaps): the system must still
    // draw them, transparent corners included.
    HMODULE m = LoadLibraryExW(programCopy().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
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
            EXPECT_EQ(p.want, RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF)) << r.size << " at " << p.x << "," << p.y;
        }
        SelectObject(dc, prev);
        DeleteObject(bmp);
        DeleteDC(dc);
        DestroyIcon(icon);
    }
    FreeLibrary(m);
}
