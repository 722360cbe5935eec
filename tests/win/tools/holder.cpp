// Holds a file open without sharing, as a program that keeps its database open does, so that a
// shell test can see what the uninstaller does with a file it cannot delete.
// usage: holder.exe <file> <milliseconds>; exits with 1 when the file cannot be opened.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    HANDLE h = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    Sleep(DWORD(_wtoi(argv[2])));
    CloseHandle(h);
    return 0;
}
