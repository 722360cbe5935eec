// The installation's own copy of the application seen from outside: found by its file's identity,
// asked to close through its windows, then ended; every other copy is left alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/processes/appcontrol_win.hpp"
#include "host_tool.hpp"
#include "tool_stand_ins.hpp"

using standins::Recorder;
using standins::SampleApp;

namespace {

bool noAppWindows() {
    for (const wchar_t* c : {L"Vistrel", L"VistrelDash", L"VistrelPanel"})
        if (FindWindowW(c, nullptr)) return false;
    return true;
}

long long msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

DWORD exitCodeOf(HANDLE process) {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

}   // namespace

// The close request reaches a window of any of the application's classes, and the copy that
// answers it ends without being terminated (the sample ends with 0 on WM_CLOSE), well before the
// three seconds it is given.
TEST(StopAppFile, TheCloseRequestReachesEveryClassOfWindow) {
    ASSERT_TRUE(noAppWindows());
    struct Case {
        const wchar_t* args;
        const wchar_t* shown;   // a class its windows have
    } cases[] = {
        {L"", L"Vistrel"},
        {L"--class VistrelDash", L"VistrelDash"},
        {L"--class VistrelPanel", L"VistrelPanel"},
        {L"--class VistrelPanel --class VistrelDash", L"VistrelDash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "args: " << platform::toUtf8(c.args));
        SampleApp app(c.args, L"installed");
        ASSERT_TRUE(app.waitWindow(c.shown));
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(engine::stopAppFile(platform::toUtf8(app.exe())));
        EXPECT_LT(msSince(t0), 2500);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(app.process(), 0));
        EXPECT_EQ(0u, exitCodeOf(app.process())) << "terminated, not closed";
        EXPECT_TRUE(noAppWindows());
    }
}

// A copy that ignores the close request, or has no window to receive it, is terminated after
// three seconds. No system tool runs for any of it.
TEST(StopAppFile, ACopyThatDoesNotCloseIsEndedAfterThreeSeconds) {
    ASSERT_TRUE(noAppWindows());
    for (const wchar_t* args : {L"--ignore-close", L"--no-window"}) {
        SCOPED_TRACE(testing::Message() << "args: " << platform::toUtf8(args));
        Recorder rec({L"tasklist", L"taskkill"});
        ASSERT_TRUE(rec.ok());
        SampleApp app(args, L"installed");
        ASSERT_TRUE(app.process());
        const std::string file = platform::toUtf8(app.exe());
        for (int i = 0; i < 500 && !engine::appFileRunning(file); ++i) Sleep(20);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(engine::stopAppFile(file));
        const long long ms = msSince(t0);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(app.process(), 0));
        EXPECT_EQ(1u, exitCodeOf(app.process()));
        EXPECT_GE(ms, 2900);
        EXPECT_FALSE(engine::appFileRunning(file));
        EXPECT_TRUE(rec.calls().empty());
    }
}

// Only the copy that runs from the installation's file is ended: a portable copy of the same name
// elsewhere, with windows of the same classes, keeps running. No tool runs.
TEST(StopAppFile, EndsOnlyTheCopyOfThatFile) {
    ASSERT_TRUE(noAppWindows());
    for (const wchar_t* args : {L"", L"--ignore-close"}) {
        SCOPED_TRACE(testing::Message() << "args: " << platform::toUtf8(args));
        Recorder rec({L"tasklist", L"taskkill"});
        ASSERT_TRUE(rec.ok());
        SampleApp portable(L"--ignore-close", L"portable");
        ASSERT_TRUE(portable.waitWindow(L"Vistrel"));
        SampleApp ours(args, L"installed");
        ASSERT_TRUE(ours.process());
        for (int i = 0; i < 500 && !engine::appFileRunning(platform::toUtf8(ours.exe())); ++i) Sleep(20);
        const std::string file = platform::toUtf8(ours.exe());
        ASSERT_TRUE(engine::appFileRunning(file));
        EXPECT_FALSE(
            engine::appFileRunning(platform::toUtf8(fixtures::scratchDir(L"elsewhere")) + "\\Orvik-gauge仪表.exe"));

        EXPECT_TRUE(engine::stopAppFile(file));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ours.process(), 0));
        EXPECT_TRUE(portable.alive());
        EXPECT_TRUE(FindWindowW(L"Vistrel", nullptr)) << "the portable copy's window was closed";
        EXPECT_FALSE(engine::appFileRunning(file));
        EXPECT_TRUE(engine::appFileRunning(platform::toUtf8(portable.exe())));
        EXPECT_TRUE(rec.calls().empty());
    }
    // Nothing of that file runs: nothing to do, at once.
    EXPECT_TRUE(engine::stopAppFile(platform::toUtf8(fixtures::scratchDir(L"installed")) + "\\Orvik-gauge仪表.exe"));
}

// The copy is found by the file's identity, not by the spelling of its path: started through a
// symbolic link to the install folder it is the installation's own copy all the same (a SUBST or
// mapped drive letter on Windows likewise). A copy elsewhere is still not it.
TEST(StopAppFile, FindsTheCopyStartedThroughALinkToItsFolder) {
    ASSERT_TRUE(noAppWindows());
    const std::wstring dir = fixtures::scratchDir(L"installed"), app = dir + L"\\Orvik-gauge仪表.exe";
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, app));
    const std::string link = platform::toUtf8(fixtures::scratchDir(L"linked")) + "\\to-installed";
    ASSERT_TRUE(hosttool::symlink(link, platform::toUtf8(dir))) << "could not make a link with ln -s";
    {
        SampleApp portable(L"--ignore-close", L"portable");
        SampleApp ours(standins::existingFile, platform::toWide(link) + L"\\Orvik-gauge仪表.exe", L"--ignore-close");
        ASSERT_TRUE(ours.waitWindow(L"Vistrel"));
        for (int i = 0; i < 500 && !engine::appFileRunning(platform::toUtf8(portable.exe())); ++i) Sleep(20);

        EXPECT_TRUE(engine::appFileRunning(platform::toUtf8(app)));
        EXPECT_TRUE(engine::stopAppFile(platform::toUtf8(app)));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ours.process(), 0));
        EXPECT_TRUE(portable.alive());
    }
    hosttool::unlink(link);
}

// What is ended is what the first look found and asked to close, through the handles held since
// then: a process id is never looked up again, when it may name another process by then. A copy
// started from the same file after that look got no close request and is left running; the answer
// says the file still runs.
TEST(StopAppFile, EndsOnlyWhatItFoundAndAskedToClose) {
    ASSERT_TRUE(noAppWindows());
    SampleApp first(L"--ignore-close", L"installed");
    ASSERT_TRUE(first.waitWindow(L"Vistrel"));
    const std::string file = platform::toUtf8(first.exe());
    std::optional<SampleApp> later;
    std::thread starter([&] {
        Sleep(1000);   // within the wait for the close request's answer
        later.emplace(standins::existingFile, first.exe(), L"--no-window");
    });
    const bool stopped = engine::stopAppFile(file);
    starter.join();
    ASSERT_TRUE(later && later->process());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.process(), 0));
    EXPECT_TRUE(later->alive()) << "a process it never asked to close was ended";
    EXPECT_FALSE(stopped);
}
