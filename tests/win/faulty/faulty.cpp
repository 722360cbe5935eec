// Faults on purpose under the program's fault guard, for the guard's test:
//   faulty.exe [quiet|passive] <what> [thread]
//   what:    at      a library failure (string::at past the end, in a build without exceptions)
//            crash   a write through a null pointer
//            none    no fault: exits with 42
//   quiet    the guard armed as for a quiet run (no box)
//   passive  the real progress-only window, with <what> as its work on the work's own thread
//   thread   the fault on a thread of its own (the wizard's tasks), the UI thread waiting for it
// And for the progress-only window's own test, with passive:
//            quit    the window's loop ends (a quit message) before the work, which then ends
//                    with code 8
//            long    the work fails with a text of twelve lines and ends with code 3
#include <windows.h>

#include <cstdint>
#include <string>

#include "engine/product/exitcodes.hpp"
#include "engine/startup/switches.hpp"
#include "fault_guard_win.hpp"
#include "passive/passive_win.hpp"
#include "quiet_win.hpp"

namespace {

std::wstring what;
DWORD uiThread = 0;

int faultNow() {
    if (what == L"at") {
        std::string empty;
        volatile char c = empty.at(7);
        (void)c;
    }
    if (what == L"crash") {
        volatile std::uintptr_t address = 0;   // the compiler cannot see that it is null
        *reinterpret_cast<volatile int*>(address) = 1;
    }
    return 42;
}

int passiveWork(const engine::switches&, const engine::observer* view) {
    if (what == L"quit") {
        PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
        Sleep(500);
        return int(engine::exitCode::writeFailed);
    }
    if (what == L"long") {
        std::string text;
        for (int i = 1; i <= 12; ++i) text += "第 " + std::to_string(i) + " 行\n";
        if (view) view->failed(view->context, text);
        return int(engine::exitCode::badFolder);
    }
    return faultNow();
}

}   // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR cmd, int) {
    std::wstring words = cmd ? cmd : L"";
    auto take = [&words](const wchar_t* word) {
        const std::wstring w = word;
        if (words.rfind(w, 0) != 0) return false;
        words.erase(0, w.size());
        if (!words.empty() && words[0] == L' ') words.erase(0, 1);
        return true;
    };
    const bool quiet = take(L"quiet");
    const bool passive = take(L"passive");
    fault::arm(quiet || passive);
    const size_t blank = words.find(L' ');
    what = words.substr(0, blank);
    const bool onThread = blank != std::wstring::npos && words.substr(blank + 1) == L"thread";
    uiThread = GetCurrentThreadId();
    if (passive) {
        engine::switches sw;
        sw.passive = true;
        return passive::run(sw, passiveWork);
    }
    if (onThread) {
        HANDLE t = CreateThread(
            nullptr, 0, [](void*) -> DWORD { return DWORD(faultNow()); }, nullptr, 0, nullptr);
        WaitForSingleObject(t, INFINITE);
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        return int(code);
    }
    return faultNow();
}
