// The start-up fault guard: a fault on the UI thread shows "启动失败: " and the fault's description
// in the program's error box, and the process then ends with code 0. A fault elsewhere ends it at
// once with the code of a failure without a cause of its own, never with one that names a cause.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixture_files.hpp"
#include "engine/texts.hpp"
#include "platform/wide_win.hpp"

namespace {

struct boxSearch {
    DWORD pid;
    HWND box;
};

// The error box of that process: a dialog whose caption is the installer's.
HWND findBox(DWORD pid) {
    boxSearch s{pid, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<boxSearch*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t cls[32] = {}, title[64] = {};
            GetClassNameW(w, cls, 32);
            GetWindowTextW(w, title, 64);
            if (owner == s->pid && std::wstring(cls) == L"#32770" &&
                std::wstring(title) == platform::utf16Ptr(engine::texts::captions::box)) {
                s->box = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.box;
}

struct outcome {
    std::string text;   // of the error box; empty when none came
    DWORD exitCode = 0xFFFFFFFF;
};

// Runs the faulty program, reads its error box, closes it with OK, and waits for the end.
outcome runFaulty(const wchar_t* what) {
    static const std::wstring exe = [] {
        std::wstring p = fixtures::scratchDir(L"fault") + L"\\faulty.exe";
        fixtures::writeResource(fixtures::faultyId, p);
        return p;
    }();
    std::wstring cmd = L"faulty.exe " + std::wstring(what);
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    outcome out;
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return out;
    HWND box = nullptr;
    for (int i = 0; i < 200 && !box; ++i) {
        if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
        box = findBox(pi.dwProcessId);
    }
    if (box) {
        wchar_t text[1024] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 1024);   // a message box's text control
        out.text = platform::toUtf8(text);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &out.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return out;
}

}   // namespace

TEST(FaultGuard, LibraryFailureIsShownAndTheProcessEndsWithZero) {
    outcome o = runFaulty(L"at");
    EXPECT_EQ(0, o.text.rfind("启动失败: ", 0)) << o.text;
    EXPECT_NE(std::string::npos, o.text.find("basic_string::at")) << o.text;
    EXPECT_EQ(0u, o.exitCode);
}

TEST(FaultGuard, CrashIsShownWithItsCodeAndTheProcessEndsWithZero) {
    outcome o = runFaulty(L"crash");
    EXPECT_EQ(0, o.text.rfind("启动失败: exception 0xC0000005", 0)) << o.text;
    EXPECT_EQ(0u, o.exitCode);
}

TEST(FaultGuard, NoFaultNoBox) {
    outcome o = runFaulty(L"none");
    EXPECT_EQ("", o.text);
    EXPECT_EQ(42u, o.exitCode);
}

TEST(FaultGuard, FaultOnAnotherThreadEndsWithTheCodeOfAFailureWithoutBox) {
    outcome o = runFaulty(L"thread");
    EXPECT_EQ("", o.text);
    EXPECT_EQ(1u, o.exitCode);   // 3 would read as "bad install folder"
}
