// Runs a program in a job object and waits until the job holds no process, as PowerShell's
// Start-Process -Wait waits for the whole tree: a program that leaves a child running keeps such
// a caller waiting. The job allows no breakaway unless --breakaway-ok is given.
// usage: jobwait.exe [--breakaway-ok] <seconds> <program> [arguments...]
// Prints the program's exit code and how long the job stayed busy after it ended; exits with the
// program's exit code once the job is empty, with 100 when it still holds a process after
// <seconds>, with 101 when the program cannot be started in the job.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
DWORD activeProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return 0;
    return info.ActiveProcesses;
}
}   // namespace

int wmain(int argc, wchar_t** argv) {
    int i = 1;
    bool breakaway = false;
    if (i < argc && std::wstring(argv[i]) == L"--breakaway-ok") {
        breakaway = true;
        ++i;
    }
    if (argc - i < 2) return 101;
    const DWORD bound = DWORD(_wtoi(argv[i++])) * 1000;
    std::wstring cmd;
    for (int k = i; k < argc; ++k) {
        if (!cmd.empty()) cmd += L' ';
        cmd += L'"';
        cmd += argv[k];
        cmd += L'"';
    }
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return 101;
    if (breakaway) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(argv[i], cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
        return 101;
    if (!AssignProcessToJobObject(job, pi.hProcess)) {
        TerminateProcess(pi.hProcess, 1);
        return 101;
    }
    ResumeThread(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    const ULONGLONG ended = GetTickCount64();
    DWORD left = 0;
    while ((left = activeProcesses(job)) != 0 && GetTickCount64() - ended < bound) Sleep(50);
    std::printf("exit code %lu; job %s after %llu ms (%lu left)\n", code, left ? "busy" : "empty",
                GetTickCount64() - ended, left);
    std::fflush(stdout);
    return left ? 100 : int(code);
}
