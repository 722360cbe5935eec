// The running program's seal, checked against real files: this test program is sealed after its
// link as the setup program is; a copy of it with one byte changed is refused, a copy whose PE
// checksum changed (as signing changes it) is not, and a file that cannot be read says so.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/places/locations_win.hpp"
#include "engine/installation/seal_win.hpp"
#include "engine/product/texts.hpp"
#include "fixture_files.hpp"
#include "platform/wide_win.hpp"

namespace {

std::vector<std::uint8_t> ownBytes() {
    std::vector<std::uint8_t> out;
    HANDLE f = CreateFileW(platform::toWide(engine::exePath()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return out;
    std::uint8_t buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.insert(out.end(), buf, buf + got);
    CloseHandle(f);
    return out;
}

std::string writeCopy(const std::vector<std::uint8_t>& bytes, const wchar_t* name) {
    const std::wstring path = fixtures::scratchDir(L"seal") + L"\\" + name;
    EXPECT_TRUE(fixtures::writeFile(path, bytes)) << platform::toUtf8(path);
    return platform::toUtf8(path);
}

}   // namespace

TEST(Seal, OwnFileAndItsCopies) {
    bool unreadable = true;
    EXPECT_FALSE(engine::checkSeal(engine::exePath(), unreadable)) << "the test program's own file";
    EXPECT_FALSE(unreadable);

    const std::vector<std::uint8_t> own = ownBytes();
    ASSERT_GT(own.size(), 1u << 20) << "more than one piece of the reader";
    std::vector<std::uint8_t> damaged = own;
    damaged[damaged.size() * 2 / 3] ^= 0x04;
    platform::Status s = engine::checkSeal(writeCopy(damaged, L"安装 damaged.exe"), unreadable);
    ASSERT_TRUE(s) << "one byte changed, past the first piece";
    EXPECT_FALSE(unreadable);
    EXPECT_NE(s->message.find(engine::texts::payload::ownFile), std::string::npos) << s->message;

    std::vector<std::uint8_t> checksum = own;
    const std::uint32_t pe = checksum[0x3C] | checksum[0x3D] << 8;
    checksum[pe + 24 + 64] ^= 0xFF;   // the optional header's CheckSum
    EXPECT_FALSE(engine::checkSeal(writeCopy(checksum, L"checksum.exe"), unreadable)) << "the PE checksum changed";

    s = engine::checkSeal(platform::toUtf8(fixtures::scratchDir(L"seal")) + "\\missing.exe", unreadable);
    ASSERT_TRUE(s);
    EXPECT_TRUE(unreadable) << s->message;
}
