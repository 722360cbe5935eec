// Stands in for a system tool (tasklist, taskkill, powershell) in tests. Copied under the tool's
// name into a folder that the test puts first on PATH. It appends the exact command line it
// received to %ORVIK_RECORDER_LOG% (UTF-8, one line per run), prints the contents of
// %ORVIK_RECORDER_OUTPUT% (a file) to standard output (only while the process whose id is
// %ORVIK_RECORDER_WHILE% runs, when that is set), creates the file %ORVIK_RECORDER_CREATE%
// when set (standing in for what the tool writes), and exits with %ORVIK_RECORDER_EXIT%.
#include <windows.h>

#include <cwchar>
#include <cstdlib>
#include <string>

static std::wstring env(const wchar_t* name) {
    wchar_t buf[4096];
    DWORD n = GetEnvironmentVariableW(name, buf, 4096);
    return n && n < 4096 ? std::wstring(buf, n) : std::wstring();
}

int wmain() {
    std::wstring log = env(L"ORVIK_RECORDER_LOG");
    if (!log.empty()) {
        std::wstring line = GetCommandLineW();
        line += L"\n";
        int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
        std::string u(size_t(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), u.data(), n, nullptr, nullptr);
        HANDLE f = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            DWORD w;
            WriteFile(f, u.data(), DWORD(u.size()), &w, nullptr);
            CloseHandle(f);
        }
    }
    std::wstring out = env(L"ORVIK_RECORDER_OUTPUT");
    std::wstring whilePid = env(L"ORVIK_RECORDER_WHILE");
    if (!whilePid.empty()) {
        HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, DWORD(wcstoul(whilePid.c_str(), nullptr, 10)));
        if (!p || WaitForSingleObject(p, 0) != WAIT_TIMEOUT) out.clear();
        if (p) CloseHandle(p);
    }
    if (!out.empty()) {
        HANDLE f = CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            char buf[4096];
            DWORD got, w;
            HANDLE so = GetStdHandle(STD_OUTPUT_HANDLE);
            while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) WriteFile(so, buf, got, &w, nullptr);
            CloseHandle(f);
        }
    }
    std::wstring made = env(L"ORVIK_RECORDER_CREATE");
    if (!made.empty()) {
        HANDLE f = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
    std::wstring code = env(L"ORVIK_RECORDER_EXIT");
    return code.empty() ? 0 : int(wcstol(code.c_str(), nullptr, 10));
}
