#include "engine/processes/appcontrol_win.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/processes/app_policy.hpp"
#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {

constexpr const wchar_t* appClasses[] = {L"Vistrel", L"VistrelDash", L"VistrelPanel"};
// TerminateProcess returns before the process has let go of its program file.
constexpr DWORD endWaitMs = 5000;

// What names one file on the machine, however its path is spelled.
struct fileId {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const fileId&) const = default;
};

std::optional<fileId> idOf(const wchar_t* path) {
    const platform::unique_file f(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!f || !GetFileInformationByHandle(f.get(), &info)) return std::nullopt;
    return fileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The processes that run from the file now, opened with access besides what the look needs. Held
// by their handles: an id alone may name another process by the time it is used. One that runs
// from the file but will not open with that access sets unopened.
std::vector<platform::unique_kernel> processesOfFile(const std::string& path, DWORD access, bool& unopened) {
    std::vector<platform::unique_kernel> found;
    const std::optional<fileId> app = idOf(platform::utf16Ptr(path).c_str());
    if (!app) return found;   // no such file: nothing runs from it
    const platform::unique_file snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    std::wstring image(32768, L'\0');
    constexpr DWORD look = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
    for (BOOL more = snap && Process32FirstW(snap.get(), &pe); more; more = Process32NextW(snap.get(), &pe)) {
        platform::unique_kernel p(OpenProcess(access | look, FALSE, pe.th32ProcessID));
        const bool lookOnly = !p && access;
        if (lookOnly) p.reset(OpenProcess(look, FALSE, pe.th32ProcessID));
        DWORD n = DWORD(image.size());
        // The image of the process this handle holds, whatever the id names by now.
        if (!p || WaitForSingleObject(p.get(), 0) != WAIT_TIMEOUT ||
            !QueryFullProcessImageNameW(p.get(), 0, image.data(), &n) || idOf(image.c_str()) != app)
            continue;
        if (lookOnly)
            unopened = true;
        else
            found.push_back(std::move(p));
    }
    return found;
}

bool isAppClass(HWND w) {
    wchar_t cls[64] = {};
    if (!GetClassNameW(w, cls, 64)) return false;
    for (const wchar_t* c : appClasses)
        if (!wcscmp(cls, c)) return true;
    return false;
}

// The close request to the application's windows of these processes: another copy's windows have
// the same classes.
void askToClose(const std::vector<DWORD>& ids) {
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            DWORD id = 0;
            GetWindowThreadProcessId(w, &id);
            const auto& of = *reinterpret_cast<const std::vector<DWORD>*>(p);
            if (std::find(of.begin(), of.end(), id) != of.end() && isAppClass(w)) PostMessageW(w, WM_CLOSE, 0, 0);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ids));
}

// Waits until every one has ended, at most ms in all.
void waitEnded(const std::vector<platform::unique_kernel>& processes, DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    for (const platform::unique_kernel& p : processes) {
        const ULONGLONG now = GetTickCount64();
        WaitForSingleObject(p.get(), now < until ? DWORD(until - now) : 0);
    }
}

}   // namespace

bool appFileRunning(const std::string& path) {
    bool unopened = false;
    return !processesOfFile(path, 0, unopened).empty();
}

bool stopAppFile(const std::string& path) {
    bool unopened = false;
    const std::vector<platform::unique_kernel> found = processesOfFile(path, PROCESS_TERMINATE, unopened);
    // Nothing to end: the look just taken is the answer, and a second one would only cost a snapshot.
    if (found.empty()) return !unopened;
    std::vector<DWORD> ids;
    for (const platform::unique_kernel& p : found) ids.push_back(GetProcessId(p.get()));
    askToClose(ids);
    waitEnded(found, appCloseWaitMs);
    for (const platform::unique_kernel& p : found)
        if (WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) TerminateProcess(p.get(), 1);
    waitEnded(found, endWaitMs);
    // Also one started meanwhile, or one that could not be opened to be ended.
    return !appFileRunning(path);
}

}   // namespace engine
