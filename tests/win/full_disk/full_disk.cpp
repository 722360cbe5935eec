// The install worker on a disk that really runs full: a small tmpfs that full_disk.sh maps as a
// drive of the prefix and names in ORVIK_FULL_DISK (e.g. "Q:"). Each case fills the drive so that
// a new file no longer fits; the old installation must stay byte for byte and whole, and a fresh
// install must leave no program cut short and no file of its own behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture_files.hpp"
#include "packed_block.hpp"
#include "engine/product/texts.hpp"
#include "install/install_win.hpp"
#include "platform/files_win.hpp"
#include "scratch_registry.hpp"
#include "worker_support.hpp"

using namespace support;

namespace {

std::string drive() {
    wchar_t buf[16];
    DWORD n = GetEnvironmentVariableW(L"ORVIK_FULL_DISK", buf, 16);
    return n && n < 16 ? u8(std::wstring_view(buf, n)) : std::string();
}

std::uint64_t freeBytes(const std::string& root) {
    ULARGE_INTEGER avail{};
    GetDiskFreeSpaceExW(w(root).c_str(), &avail, nullptr, nullptr);
    return avail.QuadPart;
}

class FullDisk : public ::testing::Test {
public:
    void SetUp() override {
        root = drive();
        ASSERT_FALSE(root.empty()) << "ORVIK_FULL_DISK names no drive: run through full_disk.sh";
        root += "\\";
        removeAll(root + "Apps");
        removeAll(filler());
        dir = root + "Apps\\" + std::string(engine::productName);
        app = dir + "\\" + std::string(engine::productExe);
        uninstaller = dir + "\\" + std::string(engine::uninstallerExe);
        // a new application far larger than the room the cases leave (it need not run)
        payload.resize(1 << 20);
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = std::uint8_t(i * 2654435761u >> 11);
    }
    void TearDown() override {
        removeAll(root + "Apps");
        removeAll(filler());
    }
    std::string filler() const { return root + "filler.bin"; }

    // Fills the drive until about `room` bytes are left.
    void leave(std::uint64_t room) {
        std::uint64_t free = freeBytes(root);
        ASSERT_GT(free, room + (64u << 10)) << "the drive is too small for the case";
        HANDLE f = CreateFileW(w(filler()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        std::vector<char> block(1 << 16, 'f');
        for (std::uint64_t left = free - room; left > 0;) {
            DWORD n = DWORD(std::min<std::uint64_t>(left, block.size())), wrote = 0;
            if (!WriteFile(f, block.data(), n, &wrote, nullptr) || !wrote) break;
            left -= wrote;
        }
        CloseHandle(f);
        std::uint64_t now = freeBytes(root);
        ASSERT_LE(now, room + (64u << 10));
        ASSERT_GE(now + (64u << 10), room);
    }

    // The install, with the room the system tells, or told that there is plenty: then only the
    // writes find that the disk is full, as when it fills between the look and the write.
    void run(bool roomLooked = true) {
        recorder r;
        const auto block = packedfixture::storedBlock(payload);
        install::job j{dir, true, block, registry.root()};
        if (!roomLooked) j.roomAt = [](const std::string&) { return std::optional(install::room{1ull << 40, 4096}); };
        install::runInstall(j, r.sink());
        rec = r;
    }
    // The room the install asks for: the new application and this program as its uninstaller, in
    // the drive's clusters.
    std::uint64_t needed() const {
        return install::roomNeeded(payload.size(), bytesOf(selfPath())->size(), install::diskRoom(root)->cluster);
    }

    userwideGuard userwide;
    scratchRegistry registry;
    std::string root, dir, app, uninstaller;
    std::vector<std::uint8_t> payload;
    recorder rec;
};

// An update that does not fit: the earlier version's application and uninstaller stay byte for
// byte, whichever file would not fit. The look at the room stops it before anything is written
// (and before the folder is touched); when the disk fills after that look, the first write that
// fails stops it, and nothing new takes any place: never the new application beside the old
// uninstaller.
TEST_F(FullDisk, AnUpdateThatDoesNotFitKeepsTheEarlierVersionWhole) {
    struct Case {
        const char* what;
        std::uint64_t room;   // left free
        bool roomLooked;
        int progress;       // where it fails
        const char* head;   // the failure's first line; none: the room's text
    };
    const auto self = bytesOf(selfPath());
    ASSERT_TRUE(self);
    ASSERT_GT(self->size(), payload.size() + (1u << 20)) << "the uninstaller case needs a larger test program";
    const Case cases[] = {
        {"the application does not fit", 256u << 10, true, 0, nullptr},
        {"the uninstaller does not fit", payload.size() + (512u << 10), true, 0, nullptr},
        {"the application does not fit, the room looked at before the disk filled", 256u << 10, false, 28,
         "无法写入程序文件：\n"},
        {"the uninstaller does not fit, the room looked at before the disk filled", payload.size() + (512u << 10),
         false, 50, "无法写入卸载程序：\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeAll(root + "Apps");
        removeAll(filler());
        ASSERT_TRUE(makeDir(dir));
        ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(app)));         // the installed one
        ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(uninstaller)));   // our earlier uninstaller
        const auto oldApp = bytesOf(app), oldUninstaller = bytesOf(uninstaller);
        leave(c.room);

        run(c.roomLooked);
        ASSERT_FALSE(rec.reports.empty());
        EXPECT_EQ(failed, rec.reports.back().what);
        EXPECT_EQ(c.progress, rec.reports.back().progress);
        EXPECT_EQ(engine::exitCode::diskFull, rec.cause);   // no hint: running as administrator frees no room
        if (c.head) {
            const std::string& file = c.progress == 28 ? app : uninstaller;
            EXPECT_EQ(c.head + file + "\n\n" + platform::fileError("write", file, ERROR_DISK_FULL).message,
                      rec.errorText);
        } else {
            EXPECT_EQ(engine::texts::install::noRoom(dir, needed(), freeBytes(root)), rec.errorText);
        }
        EXPECT_EQ(oldApp, bytesOf(app));
        EXPECT_EQ(oldUninstaller, bytesOf(uninstaller));
        EXPECT_EQ((std::vector<std::string>{std::string(engine::productExe), std::string(engine::uninstallerExe)}),
                  namesIn(dir));
        EXPECT_FALSE(exists(engine::startMenuLnk()));
        EXPECT_FALSE(registry.openRecord(KEY_READ));
    }
}

// A fresh install that does not fit leaves nothing: no program cut short, no file and no folder of
// its own, no shortcut, no record; the room is the user's again.
TEST_F(FullDisk, AFreshInstallThatDoesNotFitLeavesNothing) {
    struct Case {
        const char* what;
        std::uint64_t room;
        bool roomLooked;
        report last;
    };
    const Case cases[] = {
        {"the application does not fit", 256u << 10, true, {failed, 0, ""}},
        {"the uninstaller does not fit", payload.size() + (384u << 10), true, {failed, 0, ""}},
        {"the application does not fit, the room looked at before the disk filled",
         256u << 10,
         false,
         {failed, 28, "正在写入程序文件…"}},
        {"the uninstaller does not fit, the room looked at before the disk filled",
         payload.size() + (384u << 10),
         false,
         {failed, 50, "正在写入卸载程序…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeAll(root + "Apps");
        removeAll(filler());
        leave(c.room);
        run(c.roomLooked);
        ASSERT_FALSE(rec.reports.empty());
        EXPECT_EQ(c.last, rec.reports.back());
        EXPECT_EQ(engine::exitCode::diskFull, rec.cause) << rec.errorText;
        if (c.roomLooked) {
            EXPECT_EQ(engine::texts::install::noRoom(dir, needed(), freeBytes(root)), rec.errorText);
        } else if (c.last.progress == 28) {
            EXPECT_EQ("无法写入程序文件：\n" + app + "\n\n" +
                          platform::fileError("write", app, ERROR_DISK_FULL).message,
                      rec.errorText);
        }
        EXPECT_FALSE(exists(root + "Apps")) << "a folder the install made is left";
        EXPECT_FALSE(exists(engine::startMenuLnk()));
        EXPECT_FALSE(registry.openRecord(KEY_READ));
        removeAll(filler());
        EXPECT_GT(freeBytes(root), payload.size() * 2);
    }
}

// The error keeps the system's code, so that a caller can tell a full disk from other failures;
// the new file that did not fit goes.
TEST_F(FullDisk, AWriteOntoAFullDiskFailsWithTheSystemsCode) {
    ASSERT_TRUE(makeDir(dir));
    leave(64u << 10);
    platform::Status s;
    {
        platform::newFile f;
        ASSERT_FALSE(platform::createNew(f, app));
        bool sourceFailed = true;
        s = platform::copyInto(f, selfPath(), sourceFailed);
        EXPECT_FALSE(sourceFailed);
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), s->code);
    EXPECT_EQ(platform::fileError("write", app, ERROR_DISK_FULL).message, s->message);
    EXPECT_EQ(std::vector<std::string>{}, namesIn(dir));
}

}   // namespace
