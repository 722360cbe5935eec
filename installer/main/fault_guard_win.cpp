#include "fault_guard_win.hpp"

#include <windows.h>

#include "engine/exitcodes.hpp"
#include "engine/names.hpp"
#include "engine/texts.hpp"
#include "state/state.hpp"
#include "wizard/window_win.hpp"

namespace fault {

namespace {

DWORD uiThread = 0;
bool quietRun = false;
const state::WizardState* wizardRecord = nullptr;

// texts::captions::box, as UTF-16 from the start.
constexpr wchar_t caption[] = L"" ORVIK_INSTALLER_TITLE;
volatile LONG reporting = 0;

// A fault may be an allocation failure: the message is built in fixed storage.
wchar_t message[1024];

void appendUtf8(size_t& n, const char* s) {
    const int room = int(sizeof message / sizeof *message - n - 1);
    const int got = room > 0 ? MultiByteToWideChar(CP_UTF8, 0, s, -1, message + n, room) : 0;
    n = got > 0 ? n + size_t(got) - 1 : n;   // got counts the terminating NUL
    message[n] = 0;
}

void hex(char* out, unsigned long long v, int digits) {
    out[0] = '0';
    out[1] = 'x';
    for (int i = 0; i < digits; ++i) out[2 + i] = "0123456789ABCDEF"[(v >> (4 * (digits - 1 - i))) & 0xF];
    out[2 + digits] = 0;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
    if (GetCurrentThreadId() != uiThread || !info || !info->ExceptionRecord)
        return EXCEPTION_CONTINUE_SEARCH;   // the system's own crash handling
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
    uiThread = GetCurrentThreadId();
    quietRun = quiet;
    wizardRecord = wizard;
    SetUnhandledExceptionFilter(onCrash);
}

void report(const char* description) {
    // Only the UI thread may show a box, and only once: a second fault while reporting (the box
    // itself failing) ends the process at once.
    if (GetCurrentThreadId() != uiThread || InterlockedExchange(&reporting, 1) != 0) {
        // Not abort()'s 3: a quiet run's caller would read "bad install folder".
        TerminateProcess(GetCurrentProcess(), UINT(engine::exitCode::failed));
        ExitProcess(UINT(engine::exitCode::failed));   // not reached
    }
    if (quietRun) {
        TerminateProcess(GetCurrentProcess(), UINT(engine::exitCode::failed));
        ExitProcess(UINT(engine::exitCode::failed));   // not reached
    }
    size_t n = 0;
    appendUtf8(n, engine::texts::system::startFailed);
    appendUtf8(n, description ? description : "");
    wizard::alertWide(wizardRecord ? reinterpret_cast<HWND>(wizardRecord->mainWnd.load()) : nullptr, caption, message);
    // No destructors after a fault: the state may be broken.
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);   // not reached
}

}   // namespace fault
