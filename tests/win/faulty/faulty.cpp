// Faults on purpose under the program's start-up fault guard, for the guard's test:
//   faulty.exe at      a library failure (string::at past the end, in a build without exceptions)
//   faulty.exe crash   a write through a null pointer
//   faulty.exe thread  a library failure on a thread other than the UI thread
// Without a fault it exits with 42.
#include <windows.h>

#include <cstdint>
#include <string>

#include "fault_guard_win.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR cmd, int) {
    fault::arm();
    std::wstring what = cmd ? cmd : L"";
    if (what == L"at") {
        std::string empty;
        volatile char c = empty.at(7);
        (void)c;
    }
    if (what == L"crash") {
        volatile std::uintptr_t address = 0;   // the compiler cannot see that it is null
        *reinterpret_cast<volatile int*>(address) = 1;
    }
    if (what == L"thread") {
        HANDLE t = CreateThread(
            nullptr, 0,
            [](void*) -> DWORD {
                std::string empty;
                volatile char c = empty.at(7);
                return DWORD(c);
            },
            nullptr, 0, nullptr);
        WaitForSingleObject(t, INFINITE);
    }
    return 42;
}
