// The shortcut writer: the shell-link object on a COM thread, PowerShell on a thread without COM.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <shlobj.h>

#include <thread>

#include "engine/product/texts.hpp"
#include "install/shortcut_win.hpp"
#include "platform/files_win.hpp"
#include "read_shortcut.hpp"
#include "tool_stand_ins.hpp"

using platform::toUtf8;
using standins::Recorder;

namespace {

// The test thread is in a single-threaded apartment, like the program's UI thread: that creates
// no implicit multithreaded apartment, so a thread without CoInitializeEx really has no COM.
class Shortcut : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override { CoUninitialize(); }
};

// createShortcut on a fresh thread that never joins COM.
platform::Status onThreadWithoutCom(const std::string& link, const std::string& target, const std::string& folder) {
    platform::Status result;
    std::thread t([&] { result = engine::createShortcut(link, target, folder); });
    t.join();
    return result;
}

}   // namespace

TEST_F(Shortcut, ComWritesExactlyTargetFolderAndIconAndStartsNoProcess) {
    Recorder rec({L"powershell"});   // any fallback run would show in its log
    ASSERT_TRUE(rec.ok());
    std::string root = toUtf8(fixtures::scratchDir(L"lnk"));
    std::string app = root + "\\Bob's Apps\\Orvik-gauge仪表";
    ASSERT_FALSE(platform::makeDirs(app));
    std::string target = app + "\\Orvik-gauge仪表.exe";
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, platform::toWide(target)));
    std::string link = root + "\\开始菜单\\Programs\\Orvik-gauge仪表.lnk";   // parents missing

    ASSERT_EQ(std::nullopt, engine::createShortcut(link, target, app));
    auto d = readLink(link);
    ASSERT_TRUE(d);
    EXPECT_EQ(target, d->target);
    EXPECT_EQ(app, d->folder);
    EXPECT_EQ(target, d->icon);
    EXPECT_EQ(0, d->iconIndex);

    // An existing shortcut is replaced, and so is a file that is no shortcut at all.
    std::string other = root + "\\Other";
    ASSERT_FALSE(platform::makeDirs(other));
    std::string target2 = other + "\\Orvik-gauge仪表.exe";
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, platform::toWide(target2)));
    ASSERT_EQ(std::nullopt, engine::createShortcut(link, target2, other));
    d = readLink(link);
    ASSERT_TRUE(d);
    EXPECT_EQ(target2, d->target);
    EXPECT_EQ(other, d->folder);
    EXPECT_EQ(target2, d->icon);

    std::string junk = root + "\\junk.lnk";
    ASSERT_TRUE(standins::writeFileUtf8(platform::toWide(junk), std::string(5000, 'x')));
    ASSERT_EQ(std::nullopt, engine::createShortcut(junk, target, app));
    d = readLink(junk);
    ASSERT_TRUE(d);
    EXPECT_EQ(target, d->target);

    EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Shortcut, WithoutComThePowerShellFallbackGetsTheQuotedScript) {
    Recorder rec({L"powershell"});
    ASSERT_TRUE(rec.ok());
    std::string root = toUtf8(fixtures::scratchDir(L"lnkps"));
    // The apostrophe and the typographic one both have to arrive doubled.
    for (std::string name : {"Bob's Apps", "Bob\u2019s Apps"}) {
        SCOPED_TRACE(name);
        std::string quoted = name == "Bob's Apps" ? "Bob''s Apps" : "Bob\u2019\u2019s Apps";
        std::string link = root + "\\" + name + "\\菜单\\Orvik-gauge仪表.lnk";
        std::string folder = root + "\\" + name;
        std::string target = folder + "\\Orvik-gauge仪表.exe";
        std::string qFolder = root + "\\" + quoted;
        std::string want = "powershell -NoProfile -WindowStyle Hidden -Command \""
                           "$ws = New-Object -ComObject WScript.Shell; $s = $ws.CreateShortcut('" +
                           qFolder + "\\菜单\\Orvik-gauge仪表.lnk'); $s.TargetPath = '" + qFolder +
                           "\\Orvik-gauge仪表.exe'; $s.WorkingDirectory = '" + qFolder + "'; $s.IconLocation = '" +
                           qFolder + "\\Orvik-gauge仪表.exe,0'; $s.Save()\"";
        size_t before = rec.calls().size();
        standins::EnvVar made(L"ORVIK_RECORDER_CREATE", platform::toWide(link));   // the shortcut PowerShell writes
        EXPECT_EQ(std::nullopt, onThreadWithoutCom(link, target, folder));
        auto calls = rec.calls();
        ASSERT_EQ(before + 1, calls.size());
        EXPECT_EQ(want, calls.back());
        // The link's folder was made before either writer ran.
        DWORD a = GetFileAttributesW(platform::toWide(root + "\\" + name + "\\菜单").c_str());
        EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
    }
}

TEST_F(Shortcut, FallbackFailuresComeBackAsTheRunsError) {
    Recorder rec({L"powershell"});
    ASSERT_TRUE(rec.ok());
    std::string root = toUtf8(fixtures::scratchDir(L"lnkfail"));
    std::string link = root + "\\Orvik-gauge仪表.lnk";
    std::string target = root + "\\Orvik-gauge仪表.exe";

    rec.answer("", 3);
    auto s = onThreadWithoutCom(link, target, root);
    ASSERT_TRUE(s);
    EXPECT_EQ("exit status 3", s->message);
    EXPECT_EQ(1u, rec.calls().size());

    rec.replacePath(fixtures::scratchDir(L"empty"));
    s = onThreadWithoutCom(link, target, root);
    ASSERT_TRUE(s);
    EXPECT_EQ("exec: \"powershell\": executable file not found in %PATH%", s->message);
    EXPECT_EQ(1u, rec.calls().size());
}

// PowerShell ending with 0 proves nothing (Wine's is a stub that writes nothing): the shortcut
// counts only when it is there, and a stale one from before does not pass for it.
TEST_F(Shortcut, AFallbackThatEndsWellButWritesNothingFails) {
    Recorder rec({L"powershell"});
    ASSERT_TRUE(rec.ok());
    std::string root = toUtf8(fixtures::scratchDir(L"lnknone"));
    std::string target = root + "\\Orvik-gauge仪表.exe";
    struct place {
        const char* what;
        std::string link;
        bool folderThere, staleThere;
    };
    const place places[] = {
        {"nothing there", root + "\\a\\Orvik-gauge仪表.lnk", false, false},
        {"a folder of the shortcut's name", root + "\\b\\Orvik-gauge仪表.lnk", true, false},
        {"a shortcut of an earlier installation", root + "\\c\\Orvik-gauge仪表.lnk", false, true},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.what);
        std::wstring wlink = platform::toWide(p.link);
        ASSERT_FALSE(platform::makeDirs(p.link.substr(0, p.link.rfind('\\'))));
        if (p.folderThere) {
            ASSERT_TRUE(CreateDirectoryW(wlink.c_str(), nullptr));
        }
        if (p.staleThere) {
            ASSERT_TRUE(standins::writeFileUtf8(wlink, "stale"));
        }
        size_t before = rec.calls().size();
        auto s = onThreadWithoutCom(p.link, target, root);
        ASSERT_TRUE(s);
        EXPECT_EQ(engine::texts::system::shortcutSaveFailed, s->message);
        EXPECT_EQ(before + 1, rec.calls().size());   // the fallback did run, and ended with 0
        DWORD a = GetFileAttributesW(wlink.c_str());
        if (p.folderThere) {
            EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
        } else {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, a);
        }
    }
}

TEST_F(Shortcut, AFolderThatCannotBeMadeStopsBeforeEitherWriter) {
    Recorder rec({L"powershell"});
    ASSERT_TRUE(rec.ok());
    std::string root = toUtf8(fixtures::scratchDir(L"lnkdir"));
    ASSERT_TRUE(standins::writeFileUtf8(platform::toWide(root + "\\file"), "x"));
    std::string link = root + "\\file\\sub\\Orvik-gauge仪表.lnk";
    auto s = engine::createShortcut(link, root + "\\x.exe", root);
    ASSERT_TRUE(s);
    EXPECT_EQ(0u, s->message.rfind("mkdir ", 0)) << s->message;
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(platform::toWide(link).c_str()));
}
