// The test harness itself: the prefix is cut off from the host, the payload comes out whole.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include "engine/payload/payload_win.hpp"
#include "fixture_files.hpp"

TEST(Prefix, ShellFoldersAreRealFoldersAndDriveZIsGone) {
    for (auto id : {CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL}) {
        wchar_t path[MAX_PATH] = {};
        ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path));
        DWORD a = GetFileAttributesW(path);
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, a) << "missing: " << id;
        EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_FALSE(a & FILE_ATTRIBUTE_REPARSE_POINT) << "still a link to the host: " << id;
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"Z:\\"));
    EXPECT_EQ(UINT(DRIVE_NO_ROOT_DIR), GetDriveTypeW(L"Z:\\"));
}

TEST(Payload, IsTheEmbeddedResourceReadInPlace) {
    auto p = engine::appPayload();
    auto fixture = fixtures::resource(fixtures::payloadId);
    ASSERT_EQ(fixture.size(), p.size());
    EXPECT_TRUE(std::equal(p.begin(), p.end(), fixture.begin()));
    // a view into the mapped image, not a copy
    HMODULE self = GetModuleHandleW(nullptr);
    MEMORY_BASIC_INFORMATION mbi{};
    if (!p.empty()) {
        ASSERT_TRUE(VirtualQuery(p.data(), &mbi, sizeof mbi));
        EXPECT_EQ(self, mbi.AllocationBase);
    }
}
