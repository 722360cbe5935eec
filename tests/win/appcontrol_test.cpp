// The running application seen from outside: its windows, tasklist's answer, and the way
// stopRunningApp escalates from WM_CLOSE to a forced taskkill.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "engine/appcontrol_win.hpp"
#include "engine/launch_win.hpp"
#include "tool_stand_ins.hpp"

using standins::Recorder;
using standins::SampleApp;

namespace {

const std::string tasklistLine = R"(tasklist /FI "IMAGENAME eq Orvik-gauge仪表.exe" /NH)";
const std::string politeLine = "taskkill /IM Orvik-gauge仪表.exe";
const std::string forcedLine = "taskkill /F /IM Orvik-gauge仪表.exe";
const std::string listed = "Orvik-gauge仪表.exe            4242 Console                    1     12,345 K\r\n";

bool noAppWindows() {
    for (const wchar_t* c : {L"Vistrel", L"VistrelDash", L"VistrelPanel"})
        if (FindWindowW(c, nullptr)) return false;
    return true;
}

long long msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

}   // namespace

TEST(AppRunning, WithoutWindowAsksTasklistAndMatchesTheNameInAnyCase) {
    ASSERT_TRUE(noAppWindows());
    struct Case {
        std::string output;
        int exitCode;
        bool running;
    } cases[] = {
        {listed, 0, true},
        {"ORVIK-GAUGE仪表.EXE            4242 Console                    1     12,345 K\r\n", 0, true},
        {"\r\norvik-gauge仪表.exe 1 Console\r\n", 0, true},
        {"INFO: No tasks are running which match the specified criteria.\r\n", 0, false},
        {"", 0, false},
        {listed, 1, false},   // a failing tasklist is not believed, whatever it printed
        {listed, 255, false},
    };
    for (const Case& c : cases) {
        Recorder rec({L"tasklist"});
        ASSERT_TRUE(rec.ok());
        rec.answer(c.output, c.exitCode);
        EXPECT_EQ(c.running, engine::appRunning()) << c.output << " exit " << c.exitCode;
        EXPECT_EQ(std::vector<std::string>{tasklistLine}, rec.calls()) << c.output << " exit " << c.exitCode;
    }
}

TEST(AppRunning, NoTasklistAnywhereMeansNotRunning) {
    ASSERT_TRUE(noAppWindows());
    Recorder rec({});
    rec.replacePath(fixtures::scratchDir(L"empty"));
    EXPECT_EQ("", engine::findProgram("tasklist"));
    EXPECT_FALSE(engine::appRunning());
}

TEST(AppRunning, ATasklistPlantedInTheCurrentFolderIsNeverRun) {
    ASSERT_TRUE(noAppWindows());
    Recorder rec({});
    rec.answer(listed);   // it would claim the app runs
    std::wstring downloads = fixtures::scratchDir(L"downloads");
    CreateDirectoryW((downloads + L"\\bin").c_str(), nullptr);
    for (const wchar_t* f : {L"\\tasklist.exe", L"\\tasklist.com", L"\\bin\\tasklist.exe"})
        ASSERT_TRUE(fixtures::writeResource(fixtures::recorderId, downloads + f));
    standins::CurrentDir cwd(downloads);
    // Relative and empty entries all name the current folder or lie below it.
    rec.replacePath(L".;;bin;.\\bin;\\bin;" + fixtures::scratchDir(L"empty"));
    EXPECT_EQ("", engine::findProgram("tasklist"));
    EXPECT_FALSE(engine::appRunning());
    EXPECT_TRUE(rec.calls().empty());
}

TEST(KillApp, RunsTheForcedTaskkillOnlyOnce) {
    Recorder rec({L"tasklist", L"taskkill"});
    ASSERT_TRUE(rec.ok());
    engine::killApp();
    EXPECT_EQ(std::vector<std::string>{forcedLine}, rec.calls());
}

// taskkill /F may return before the ended process has let go of its program file: killApp waits
// until no process of the image is left, a few seconds at most.
TEST(KillApp, WaitsUntilTheImageIsGoneButNotForever) {
    ASSERT_TRUE(noAppWindows());
    {
        SampleApp app(L"--ignore-close");   // Wine's own taskkill
        ASSERT_TRUE(app.process());
        ASSERT_TRUE(app.waitWindow(L"Vistrel"));
        engine::killApp();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(app.process(), 0)) << "killApp returned while the app lived";
    }
    {
        Recorder rec({L"taskkill"});   // a taskkill that ends nothing
        ASSERT_TRUE(rec.ok());
        SampleApp app(L"--no-window");
        ASSERT_TRUE(app.process());
        Sleep(300);
        auto t0 = std::chrono::steady_clock::now();
        engine::killApp();
        long long ms = msSince(t0);
        EXPECT_TRUE(app.alive());
        EXPECT_GE(ms, 4900);
        EXPECT_LT(ms, 7000);
        EXPECT_EQ(std::vector<std::string>{forcedLine}, rec.calls());
    }
}

TEST(StopRunningApp, AnAppThatNeverEndsGetsTwentyChecksThenPoliteThenForcedTaskkill) {
    ASSERT_TRUE(noAppWindows());
    Recorder rec({L"tasklist", L"taskkill"});
    ASSERT_TRUE(rec.ok());
    rec.answer(listed);   // tasklist keeps listing it: nothing ever ends it
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine::stopRunningApp());
    long long ms = msSince(t0);
    std::vector<std::string> want(20, tasklistLine);
    want.insert(want.end(), {politeLine, tasklistLine, forcedLine, tasklistLine});
    EXPECT_EQ(want, rec.calls());
    EXPECT_GE(ms, 20 * 150 + 2 * 400);
}

TEST(AppControl, AWindowOfAnyClassIsFoundAndNoTasklistRuns) {
    ASSERT_TRUE(noAppWindows());
    struct Case {
        const wchar_t* args;
        std::vector<const wchar_t*> classes;   // the first is the one findAppWindow must report
    } cases[] = {
        {L"", {L"Vistrel"}},
        {L"--class VistrelDash", {L"VistrelDash"}},
        {L"--class VistrelPanel", {L"VistrelPanel"}},
        {L"--class VistrelPanel --class VistrelDash", {L"VistrelDash", L"VistrelPanel"}},
        {L"--class VistrelDash --class Vistrel", {L"Vistrel", L"VistrelDash"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "args: " << platform::toUtf8(c.args));
        Recorder rec({L"tasklist", L"taskkill"});
        ASSERT_TRUE(rec.ok());
        SampleApp app(c.args);
        ASSERT_TRUE(app.process());
        for (const wchar_t* cls : c.classes) ASSERT_TRUE(app.waitWindow(cls));
        HWND w = FindWindowW(c.classes[0], nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w), engine::findAppWindow());
        EXPECT_TRUE(engine::appRunning());
        EXPECT_TRUE(rec.calls().empty()) << "a found window must spare the tasklist run";

        // The app ends on its first WM_CLOSE: one check after the windows are gone, no taskkill.
        EXPECT_TRUE(engine::stopRunningApp());
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(app.process(), 5000));
        EXPECT_EQ(std::vector<std::string>{tasklistLine}, rec.calls());
        EXPECT_TRUE(noAppWindows());
    }
}

TEST(StopRunningApp, RealTaskkillEndsAnAppThatIgnoresEverythingElse) {
    ASSERT_TRUE(noAppWindows());
    struct Case {
        const wchar_t* args;
        size_t tasklistRuns;   // a window answers every check until the forced taskkill
    } cases[] = {
        {L"--ignore-close", 1},
        {L"--no-window", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "args: " << platform::toUtf8(c.args));
        Recorder rec({L"tasklist"});   // Wine's tasklist prints nothing; taskkill is Wine's own
        ASSERT_TRUE(rec.ok());
        SampleApp app(c.args);
        ASSERT_TRUE(app.process());
        if (std::wstring(c.args) != L"--no-window") {
            ASSERT_TRUE(app.waitWindow(L"Vistrel"));
        }
        // tasklist tells the truth: it lists the app exactly while its process lives (the stand-in
        // looks for itself, so no switch of its answer can come late on a loaded machine).
        rec.answer(listed);
        HANDLE proc = app.process();
        standins::EnvVar whileAlive(L"ORVIK_RECORDER_WHILE", std::to_wstring(GetProcessId(proc)));
        auto t0 = std::chrono::steady_clock::now();
        long long diedAt = -1;
        // Without a bound: the app ends below in any case, and under load the checks alone can
        // take longer than any bound chosen here.
        std::thread watcher([&] {
            if (WaitForSingleObject(proc, INFINITE) == WAIT_OBJECT_0) diedAt = msSince(t0);
        });
        bool stopped = engine::stopRunningApp();
        long long ms = msSince(t0);
        bool ended = WaitForSingleObject(proc, 0) == WAIT_OBJECT_0;
        if (!ended) TerminateProcess(proc, 98);   // lets the watcher finish
        watcher.join();
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(ended);
        // It outlived the WM_CLOSE posts and the twenty checks; the count of tasklist runs shows
        // that every check until the last saw it alive (by its window or in tasklist's list).
        EXPECT_GE(diedAt, 20 * 150);
        EXPECT_GE(ms, 20 * 150 + 2 * 400);
        EXPECT_EQ(std::vector<std::string>(c.tasklistRuns, tasklistLine), rec.calls());
    }
}

// Quiet runs end only the copy that runs from the installation's file: a portable copy of the
// same name elsewhere, with windows of the same classes, keeps running. No tool runs.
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
