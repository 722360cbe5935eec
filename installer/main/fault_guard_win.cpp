#include "fault_guard_win.hpp"

#include <windows.h>

#include "engine/product/exitcodes.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "state/state.hpp"
#include "wizard/window_win.hpp"

namespace fault {

namespace {

bool quietRun = false;
const state::WizardState* wizardRecord = nullptr;

// texts::captions::box, as UTF-16 from the start.
constexpr wchar_t caption[] = L"" ORVIK_INSTALLER_TITLE;
// The thread that reports a fault; 0 while none does.
volatile LONG reporter = 0;

// A fault may be an allocation failure: the message is built in fixed storage.
wchar_t message[1024];

void appendUtf8(size_t& n, const char* s) {
    const int room = int(sizeof message / sizeof *message - n - 1);
    const int got = room > 0 ? MultiByteToWideChar(CP_UTF8, 0, s, -1, message + n, room) : 0;
    n = got > 0 ? n + size_t(got) - 1 : n;   // got counts the terminating NUL
    message[n] = 0;
}

[[noreturn]] void endProcess(engine::exitCode code) {
    TerminateProcess(GetCurrentProcess(), UINT(code));
    ExitProcess(UINT(code));   // not reached
}

void hex(char* out, unsigned long long v, int digits) {
    out[0] = '0';
    out[1] = 'x';
    for (int i = 0; i < digits; ++i) out[2 + i] = "0123456789ABCDEF"[(v >> (4 * (digits - 1 - i))) & 0xF];
    out[2 + digits] = 0;
}

// Every thread's: a task's crash would otherwise bring up the system's error dialog, which holds
// a caller that waits for the exit code until someone answers it.
LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
    if (!info || !info->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;   // the system's own handling
    char code[16], where[24], text[64] = "exception ";
    hex(code, info->ExceptionRecord->ExceptionCode, 8);
    hex(where, reinterpret_cast<unsigned long long>(info->ExceptionRecord->ExceptionAddress), 16);
    lstrcatA(text, code);
    lstrcatA(text, " at ");
    lstrcatA(text, where);
    report(text);
}

}   // namespace

void arm(bool quiet, const state::WizardState* wizard) {
    quietRun = quiet;
    wizardRecord = wizard;
    SetUnhandledExceptionFilter(onCrash);
}

void report(const char* description) {
    // One report, on whichever thread faulted first. A second fault on that thread (the box itself
    // failing) ends the process at once; one on another thread waits for the first report, which
    // ends the process.
    const LONG self = LONG(GetCurrentThreadId());
    if (const LONG first = InterlockedCompareExchange(&reporter, self, 0); first != 0) {
        if (first == self) endProcess(engine::exitCode::failed);
        for (;;) Sleep(INFINITE);
    }
    // Not abort()'s 3: a quiet run's caller would read "bad install folder".
    if (quietRun) endProcess(engine::exitCode::failed);
    size_t n = 0;
    appendUtf8(n, engine::texts::system::startFailed);
    appendUtf8(n, description ? description : "");
    // Owned by the wizard's window, from a task's thread too: the window stays disabled under it.
    wizard::alertWide(wizardRecord ? reinterpret_cast<HWND>(wizardRecord->mainWnd.load()) : nullptr, caption, message);
    // No destructors after a fault: the state may be broken.
    endProcess(engine::exitCode::ok);
}

}   // namespace fault
