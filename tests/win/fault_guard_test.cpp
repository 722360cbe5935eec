// The fault guard: a fault on any thread ends the run. In the wizard it shows "启动失败: " and the
// fault's description in the program's error box, and the process then ends with code 0; in a
// quiet or passive run it ends at once with the code of a failure without a cause of its own
// (never with one that names a cause), with no box and without the system's crash handling, which
// would hold a caller until someone answered it. The progress-only window of --passive (the real
// one, with a stand-in work) takes its exit code from the work and shows a failure's text whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "fixture_files.hpp"
#include "engine/product/texts.hpp"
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
const std::wstring& faultyExe() {
    static const std::wstring exe = [] {
        std::wstring p = fixtures::scratchDir(L"fault") + L"\\faulty.exe";
        fixtures::writeResource(fixtures::faultyId, p);
        return p;
    }();
    return exe;
}

outcome runFaulty(const wchar_t* what) {
    const std::wstring& exe = faultyExe();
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

TEST(FaultGuard, EveryThreadEndsTheRunTheGuardsWay) {
    const struct {
        const wchar_t* args;
        const char* box;     // how the box's text starts; "" for no box
        const char* names;   // what the box names besides
        DWORD exitCode;
    } cases[] = {
        {L"at", "启动失败: ", "basic_string::at", 0},
        {L"crash", "启动失败: exception 0xC0000005", "", 0},
        {L"none", "", "", 42},
        {L"at thread", "启动失败: ", "basic_string::at", 0},
        {L"crash thread", "启动失败: exception 0xC0000005", "", 0},
        {L"quiet crash", "", "", 1},
        {L"quiet at thread", "", "", 1},   // 3 would read as "bad install folder"
        {L"quiet crash thread", "", "", 1},
        {L"passive at", "", "", 1},
        {L"passive crash", "", "", 1},
        {L"passive none", "", "", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.args));
        outcome o = runFaulty(c.args);
        if (*c.box) {
            EXPECT_EQ(0, o.text.rfind(c.box, 0)) << o.text;
        } else {
            EXPECT_EQ("", o.text);
        }
        EXPECT_NE(std::string::npos, o.text.find(c.names)) << o.text;
        EXPECT_EQ(c.exitCode, o.exitCode);
    }
}

TEST(PassiveRun, TheExitCodeIsTheWorksEvenWhenTheWindowsLoopEndsFirst) {
    outcome o = runFaulty(L"passive quit");
    EXPECT_EQ("", o.text);
    EXPECT_EQ(8u, o.exitCode);
}

namespace {
// The client area of the progress-only window of that process, once it is there.
std::optional<RECT> passiveClient(DWORD pid) {
    struct search {
        DWORD pid;
        HWND wnd;
    } s{pid, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t cls[32] = {};
            GetClassNameW(w, cls, 32);
            if (owner != s->pid || std::wstring(cls) != L"OrvikGaugeProgress" || !IsWindowVisible(w)) return TRUE;
            s->wnd = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    if (!s.wnd) return std::nullopt;
    RECT r{};
    GetClientRect(s.wnd, &r);
    return r;
}
}   // namespace

// Twelve lines of failure: the window grows until every line fits above the bar, in the body
// font's own line height at the display's DPI; a text that fits leaves it as it was.
TEST(PassiveRun, ALongFailureTextIsShownWhole) {
    const std::wstring exe = faultyExe();
    std::wstring cmd = L"faulty.exe passive long";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    std::optional<RECT> client;
    // The failure stays four seconds: the window is read after its text came.
    Sleep(1500);
    client = passiveClient(pi.dwProcessId);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(3u, code);
    ASSERT_TRUE(client) << "no progress window";

    const int dpi = int(GetDpiForSystem());
    HFONT body = CreateFontW(-MulDiv(15, dpi, 96), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, body);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(body);
    // Above the bar: the top margin, the text, the gap, the bar and the room below it.
    const int around = MulDiv(20 + 14 + 22 + 22, dpi, 96);
    EXPECT_GE(client->bottom - around, 12 * tm.tmHeight) << "client height " << client->bottom;
}
