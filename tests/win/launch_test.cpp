// Program lookup and the three ways of carrying out a launch, against real processes.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <chrono>

#include "engine/processes/launch_win.hpp"
#include "tool_stand_ins.hpp"

using platform::toUtf8;
using platform::toWide;
using standins::EnvVar;
using standins::Recorder;

namespace {

void touch(const std::wstring& path) { ASSERT_TRUE(standins::writeFileUtf8(path, "x")); }

// Ends every process of this image name (a launch by `start` leaves us no handle).
void killAll(const wchar_t* image) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe)) {
        if (_wcsicmp(pe.szExeFile, image) != 0) continue;
        if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pe.th32ProcessID)) {
            TerminateProcess(p, 97);
            WaitForSingleObject(p, 5000);
            CloseHandle(p);
        }
    }
    CloseHandle(snap);
}

}   // namespace

TEST(FindProgram, PathAndPathextRules) {
    std::wstring a = fixtures::scratchDir(L"pathA"), b = fixtures::scratchDir(L"pathB");
    std::wstring semi = fixtures::scratchDir(L"path;C");   // reachable only through a quoted entry
    for (const wchar_t* f : {L"\\tool.exe", L"\\tool.cmd", L"\\dirtool.bat", L"\\only-a.com"}) touch(a + f);
    CreateDirectoryW((a + L"\\dirtool.exe").c_str(), nullptr);   // a folder is no program
    touch(b + L"\\tool.exe");
    touch(b + L"\\only-b.exe");
    touch(semi + L"\\semi.exe");
    EnvVar path(L"PATH", a + L";" + b + L";\"" + semi + L"\"");
    std::string ua = toUtf8(a), ub = toUtf8(b);

    struct Case {
        const wchar_t* pathext;   // nullptr: unset
        std::string name, want;
    } cases[] = {
        {nullptr, "tool", ua + "\\tool.exe"},
        {L"", "tool", ua + "\\tool.exe"},
        // PATHEXT never brings a script in: a tool.cmd first on PATH is not run.
        {L".CMD;.EXE", "tool", ua + "\\tool.exe"},
        {L".bat", "tool", ua + "\\tool.exe"},
        {nullptr, "dirtool", ""},   // a folder named .exe, and a .bat
        {nullptr, "only-a", ""},    // a .com only
        {nullptr, "only-b", ub + "\\only-b.exe"},
        {nullptr, "semi", toUtf8(semi) + "\\semi.exe"},
        {nullptr, "tool.exe", ua + "\\tool.exe"},
        {nullptr, "TOOL.EXE", ua + "\\TOOL.EXE"},
        {nullptr, "tool.cmd", ""},
        {nullptr, "missing", ""},
        {nullptr, "", ""},
        // A full path ending in .exe is taken as it is, even when nothing is there yet.
        {nullptr, "C:\\nowhere\\Orvik-gauge仪表.exe", "C:\\nowhere\\Orvik-gauge仪表.exe"},
        {nullptr, ub + "\\tool", ub + "\\tool.exe"},
        {nullptr, ua + "\\tool.cmd", ""},
        {nullptr, ub + "\\missing", ""},
    };
    for (const Case& c : cases) {
        std::wstring ext = c.pathext ? c.pathext : L"";
        EnvVar pe(L"PATHEXT", c.pathext ? &ext : nullptr);
        EXPECT_EQ(c.want, engine::findProgram(c.name))
            << "name " << c.name << ", PATHEXT " << (c.pathext ? toUtf8(c.pathext) : "unset");
    }
}

// A program planted in the current folder (a downloads folder, say) is never found: relative and
// empty PATH entries all name the current folder or lie below it. Here cmd, which runs the
// folder's delayed removal.
TEST(FindProgram, AProgramPlantedInTheCurrentFolderIsNeverFound) {
    std::wstring downloads = fixtures::scratchDir(L"downloads");
    CreateDirectoryW((downloads + L"\\bin").c_str(), nullptr);
    for (const wchar_t* f : {L"\\cmd.exe", L"\\cmd.com", L"\\bin\\cmd.exe"}) touch(downloads + f);
    standins::CurrentDir cwd(downloads);
    EnvVar path(L"PATH", L".;;bin;.\\bin;\\bin;" + fixtures::scratchDir(L"empty"));
    EXPECT_EQ("", engine::findProgram("cmd"));
}

TEST(Run, CommandLineFromNameAndArgsOrGivenWholeAndExitStatus) {
    Recorder rec({L"rec"});
    ASSERT_TRUE(rec.ok());
    engine::launch l = engine::hiddenCmd("rec", {"a b", "", R"(C:\x y\)", "仪表"});
    EXPECT_EQ(toUtf8(rec.dir()) + "\\rec.exe", l.program);
    EXPECT_TRUE(l.hidden);
    EXPECT_EQ(DWORD(CREATE_NO_WINDOW), l.flags);
    EXPECT_EQ(std::nullopt, engine::run(l));

    engine::launch whole = l;
    whole.commandLine = R"(cmd /C ping 127.0.0.1 -n 2 & rd /s /q "D")";
    rec.answer("", 7);
    auto s = engine::run(whole);
    ASSERT_TRUE(s);
    EXPECT_EQ("exit status 7", s->message);

    rec.answer("", -1);   // exit codes are unsigned on Windows
    s = engine::run(l);
    ASSERT_TRUE(s);
    EXPECT_EQ("exit status 4294967295", s->message);

    EXPECT_EQ((std::vector<std::string>{R"(rec "a b" "" "C:\x y\\" 仪表)", whole.commandLine,
                                        R"(rec "a b" "" "C:\x y\\" 仪表)"}),
              rec.calls());
}

TEST(Run, MissingProgramOrOneThatCannotStart) {
    engine::launch l = engine::hiddenCmd("no-such-tool-here", {});
    EXPECT_EQ("", l.program);
    const std::string missing = "exec: \"no-such-tool-here\": executable file not found in %PATH%";
    std::string out = "stale";
    for (auto s : {engine::run(l), engine::runWithOutput(l, out), engine::start(l)}) {
        ASSERT_TRUE(s);
        EXPECT_EQ(missing, s->message);
    }
    EXPECT_EQ("", out);

    std::wstring dir = fixtures::scratchDir(L"bad");
    ASSERT_TRUE(standins::writeFileUtf8(dir + L"\\broken.exe", "not a program"));
    EnvVar path(L"PATH", dir);
    l = engine::hiddenCmd("broken", {});
    ASSERT_EQ(toUtf8(dir) + "\\broken.exe", l.program);
    auto s = engine::run(l);
    ASSERT_TRUE(s);
    const std::string head = "start " + l.program + ": ";
    EXPECT_EQ(0u, s->message.rfind(head, 0)) << s->message;
    EXPECT_GT(s->message.size(), head.size()) << "the system's text is missing";
}

TEST(RunWithOutput, ReadsEverythingWhileTheProgramRuns) {
    Recorder rec({L"rec"});
    ASSERT_TRUE(rec.ok());
    // Far more than a pipe buffer holds: the recorder blocks unless we read while it writes.
    std::string big;
    for (int i = 0; big.size() < 600000; ++i) big += "line " + std::to_string(i) + " 仪表\r\n";
    rec.answer(big);
    std::string out;
    EXPECT_EQ(std::nullopt, engine::runWithOutput(engine::hiddenCmd("rec", {}), out));
    EXPECT_TRUE(out == big) << "got " << out.size() << " of " << big.size() << " bytes";

    rec.answer("partial", 5);
    auto s = engine::runWithOutput(engine::hiddenCmd("rec", {}), out);
    ASSERT_TRUE(s);
    EXPECT_EQ("exit status 5", s->message);
    EXPECT_EQ("partial", out);
}

TEST(RunWithOutput, StandardErrorSharesThePipeAndTheWorkingFolderIsSet) {
    std::string out;
    engine::launch l = engine::hiddenCmd("cmd", {"/c", "echo to-out& echo to-err 1>&2"});
    ASSERT_NE("", l.program);
    EXPECT_EQ(std::nullopt, engine::runWithOutput(l, out));
    EXPECT_NE(std::string::npos, out.find("to-out")) << out;
    EXPECT_NE(std::string::npos, out.find("to-err")) << out;

    std::wstring dir = fixtures::scratchDir(L"work dir");   // cmd prints in the ANSI code page: ASCII only
    l = engine::hiddenCmd("cmd", {"/c", "cd"});
    l.workDir = toUtf8(dir);
    EXPECT_EQ(std::nullopt, engine::runWithOutput(l, out));
    EXPECT_EQ(toUtf8(dir) + "\r\n", out);
}

TEST(Start, ReturnsAtOnceAndTheChildInheritsOnlyItsStandardHandles) {
    std::wstring dir = fixtures::scratchDir(L"start");
    std::wstring exe = dir + L"\\launch-sleeper.exe";
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, exe));
    // An inheritable pipe of ours: if the child got its writing end, the pipe would stay open.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    ASSERT_TRUE(CreatePipe(&r, &w, &sa, 0));

    engine::launch l;
    l.name = toUtf8(exe);
    l.program = engine::findProgram(l.name);
    l.args = {"--no-window"};   // sleeps until killed
    auto t0 = std::chrono::steady_clock::now();
    auto s = engine::start(l);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    Sleep(300);   // let it come up
    CloseHandle(w);
    DWORD avail = 0;
    BOOL open = PeekNamedPipe(r, nullptr, 0, nullptr, &avail, nullptr);
    DWORD err = GetLastError();
    killAll(L"launch-sleeper.exe");
    CloseHandle(r);
    EXPECT_EQ(std::nullopt, s);
    EXPECT_LT(ms, 2000);
    EXPECT_FALSE(open) << "the started program holds our pipe";
    EXPECT_EQ(DWORD(ERROR_BROKEN_PIPE), err);
}

TEST(Start, TheApplicationStartGetsItsFullPathQuotedAsTheCommandLine) {
    Recorder rec({});
    std::wstring dir = fixtures::scratchDir(L"Ann Lee") + L"\\Orvik-gauge仪表";
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring exe = dir + L"\\Orvik-gauge仪表.exe";
    ASSERT_TRUE(fixtures::writeResource(fixtures::recorderId, exe));
    engine::launch l;   // as the finished page starts the installed application
    l.name = toUtf8(exe);
    l.program = engine::findProgram(l.name);
    l.workDir = toUtf8(dir);
    ASSERT_EQ(std::nullopt, engine::start(l));
    for (int i = 0; i < 250 && rec.calls().empty(); ++i) Sleep(20);
    EXPECT_EQ(std::vector<std::string>{"\"" + toUtf8(exe) + "\""}, rec.calls());
}
