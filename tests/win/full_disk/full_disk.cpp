// The install worker on a disk that really runs full: a small tmpfs that full_disk.sh maps as a
// drive of the prefix and names in ORVIK_FULL_DISK (e.g. "Q:"). Each case fills the drive so that
// the new file no longer fits; the old installation must stay byte for byte, and a fresh install
// must leave no program cut short and no file of its own behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture_files.hpp"
#include "packed_block.hpp"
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

    void run() {
        recorder r;
        const auto block = packedfixture::storedBlock(payload);
        install::runInstall({dir, true, block, registry.root()}, r.sink());
        rec = r;
    }

    userwideGuard userwide;
    scratchRegistry registry;
    std::string root, dir, app, uninstaller;
    std::vector<std::uint8_t> payload;
    recorder rec;
};

// An update whose new application is larger than the old one and the free room together: writing
// in place would have cut the installed one short.
TEST_F(FullDisk, AnUpdateThatDoesNotFitKeepsTheInstalledProgramsByteForByte) {
    struct Case {
        const char* what;
        std::uint64_t room;   // left free
        int progress;         // where it fails
        bool appReplaced;
    };
    const auto self = bytesOf(selfPath());
    ASSERT_TRUE(self);
    ASSERT_GT(self->size(), payload.size() + (1u << 20)) << "the uninstaller case needs a larger test program";
    const Case cases[] = {
        {"the application does not fit", 256u << 10, 28, false},
        // the new application fits, then the uninstaller (this test program) does not
        {"the uninstaller does not fit", payload.size() + (512u << 10), 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeAll(root + "Apps");
        removeAll(filler());
        ASSERT_TRUE(makeDir(dir));
        ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(app)));         // the installed one
        ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(uninstaller)));   // our earlier uninstaller
        const auto oldApp = bytesOf(app), oldUninstaller = bytesOf(uninstaller);
        // writing in place would have freed the old file first: the new one is larger than both
        const size_t oldSize = c.appReplaced ? oldUninstaller->size() : oldApp->size();
        ASSERT_LT(oldSize + c.room, c.appReplaced ? self->size() : payload.size());
        leave(c.room);

        run();
        ASSERT_FALSE(rec.reports.empty());
        EXPECT_EQ(failed, rec.reports.back().what);
        EXPECT_EQ(c.progress, rec.reports.back().progress);
        const std::string& file = c.appReplaced ? uninstaller : app;
        const std::string head = c.appReplaced ? "无法写入卸载程序：\n" : "无法写入程序文件：\n";
        EXPECT_EQ(head + file + "\n\n" + platform::fileError("write", file, ERROR_DISK_FULL).message, rec.errorText);
        EXPECT_EQ(engine::exitCode::diskFull, rec.cause);   // no hint: running as administrator frees no room
        EXPECT_EQ(c.appReplaced ? std::optional(payload) : oldApp, bytesOf(app));
        EXPECT_EQ(oldUninstaller, bytesOf(uninstaller));
        EXPECT_EQ((std::vector<std::string>{std::string(engine::productExe), std::string(engine::uninstallerExe)}),
                  namesIn(dir));
        EXPECT_FALSE(exists(engine::startMenuLnk()));
        EXPECT_FALSE(registry.openRecord(KEY_READ));
    }
}

// A fresh install onto a full disk leaves no program cut short and no file of its own.
TEST_F(FullDisk, AFreshInstallThatDoesNotFitLeavesNoProgram) {
    leave(256u << 10);
    run();
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ((report{failed, 28, "正在写入程序文件…"}), rec.reports.back());
    EXPECT_EQ("无法写入程序文件：\n" + app + "\n\n" + platform::fileError("write", app, ERROR_DISK_FULL).message,
              rec.errorText);
    EXPECT_EQ(engine::exitCode::diskFull, rec.cause);
    EXPECT_FALSE(exists(root + "Apps")) << "a folder the install made is left";
    // the room is back for the user
    removeAll(filler());
    EXPECT_GT(freeBytes(root), payload.size() * 2);
}

// The application fits and the uninstaller does not: the fresh install takes the application and
// the folders it made away again, and writes no shortcut and no record.
TEST_F(FullDisk, AFreshInstallWhoseUninstallerDoesNotFitLeavesNothingOfItsOwn) {
    leave(payload.size() + (384u << 10));
    run();
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ((report{failed, 50, "正在写入卸载程序…"}), rec.reports.back());
    EXPECT_EQ(engine::exitCode::diskFull, rec.cause);
    EXPECT_FALSE(exists(app));
    EXPECT_FALSE(exists(root + "Apps")) << "a folder the install made is left";
    EXPECT_FALSE(exists(engine::startMenuLnk()));
    EXPECT_FALSE(registry.openRecord(KEY_READ));
}

// The error keeps the system's code, so that a caller can tell a full disk from other failures.
TEST_F(FullDisk, AWriteOntoAFullDiskFailsWithTheSystemsCode) {
    ASSERT_TRUE(makeDir(dir));
    leave(64u << 10);
    bool sourceFailed = true;
    platform::Status s = platform::copyFile(selfPath(), app, sourceFailed);
    ASSERT_TRUE(s);
    EXPECT_FALSE(sourceFailed);
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), s->code);
    EXPECT_EQ(platform::fileError("write", app, ERROR_DISK_FULL).message, s->message);
    EXPECT_EQ(std::vector<std::string>{}, namesIn(dir));
}

}   // namespace
