// Holds a file open without sharing, as a program that keeps its database open does, so that a
// shell test can see what the uninstaller does with a file it cannot delete.
// usage: holder.exe <file> <milliseconds> [mark]; exits with 1 when the file cannot be opened.
// Once the file is held it creates the mark (a file elsewhere), so that a test need not guess how
// long a loaded machine takes to start it.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) return 2;
    HANDLE h = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    if (argc == 4) CloseHandle(CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    Sleep(DWORD(_wtoi(argv[2])));
    CloseHandle(h);
    return 0;
}
