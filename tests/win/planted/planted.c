// Stands in for a DLL planted beside a downloaded program. Whatever name it is copied under, the
// process that loads it leaves a mark: a file C:\planted-marks\<its name>.loaded.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return TRUE;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    wchar_t mark[MAX_PATH + 40] = L"C:\\planted-marks\\";
    lstrcatW(mark, name);
    lstrcatW(mark, L".loaded");
    CreateDirectoryW(L"C:\\planted-marks", NULL);
    HANDLE h = CreateFileW(mark, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return TRUE;
}
