#include "engine/appcontrol_win.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/launch_win.hpp"
#include "engine/names.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {

constexpr const char* appClasses[] = {"Vistrel", "VistrelDash", "VistrelPanel"};
// The Latin head of the image name: tasklist may print the name in another letter case.
constexpr std::string_view taskListProbe = "orvik-gauge";
constexpr DWORD closeCheckPause = 150;
constexpr int closeChecks = 20;
constexpr DWORD killPause = 400;
// taskkill /F returns before the ended processes have let go of their program file.
constexpr ULONGLONG goneBoundMs = 5000;
constexpr DWORD goneStepMs = 100;

HWND findClass(const char* cls) { return FindWindowW(platform::utf16Ptr(cls).c_str(), nullptr); }

void postClose(HWND w) {
    if (w) PostMessageW(w, WM_CLOSE, 0, 0);
}

void taskkill(bool force) {
    std::vector<std::string> args;
    if (force) args.push_back("/F");
    args.push_back("/IM");
    args.push_back(std::string(productExe));
    run(hiddenCmd("taskkill", std::move(args)));   // exit code ignored: no match is not a failure here
}

// Whether a process of the application's image name is in the system's process list.
bool imageListed() {
    const std::wstring image = platform::toWide(productExe);
    platform::unique_file snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));   // INVALID_HANDLE_VALUE on failure
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL more = snap && Process32FirstW(snap.get(), &pe); more; more = Process32NextW(snap.get(), &pe))
        if (CompareStringOrdinal(pe.szExeFile, -1, image.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
    return false;
}

// Until no process of the image is left, by the system's process list: taskkill /F returns
// before the ended processes are gone. Bounded, so that a process that cannot be ended does not
// hold the caller forever.
void waitImageGone() {
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < goneBoundMs; Sleep(goneStepMs))
        if (!imageListed()) return;
}

// The processes that run from this very file, by the image path the system gives for each
// process of the application's name.
std::vector<DWORD> processesOfFile(const std::string& path) {
    std::vector<DWORD> ids;
    const std::wstring image = platform::toWide(productExe);
    const std::string full = platform::fullPath(path).value_or(path);
    platform::unique_file snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL more = snap && Process32FirstW(snap.get(), &pe); more; more = Process32NextW(snap.get(), &pe)) {
        if (CompareStringOrdinal(pe.szExeFile, -1, image.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
        platform::unique_kernel p(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID));
        std::wstring buf(32768, L'\0');
        DWORD n = DWORD(buf.size());
        if (p && QueryFullProcessImageNameW(p.get(), 0, buf.data(), &n) &&
            platform::equalFold(platform::toUtf8(std::wstring_view(buf.data(), n)), full))
            ids.push_back(pe.th32ProcessID);
    }
    return ids;
}

bool isAppClass(HWND w) {
    wchar_t cls[64] = {};
    if (!GetClassNameW(w, cls, 64)) return false;
    for (const char* c : appClasses)
        if (platform::toUtf8(cls) == c) return true;
    return false;
}

}   // namespace

std::uintptr_t findAppWindow() {
    for (const char* cls : appClasses)
        if (HWND w = findClass(cls)) return reinterpret_cast<std::uintptr_t>(w);
    return 0;
}

bool appRunning() {
    if (findAppWindow()) return true;
    std::string out;
    launch l = hiddenCmd("tasklist", {"/FI", "IMAGENAME eq " + std::string(productExe), "/NH"});
    if (runWithOutput(l, out)) return false;
    return platform::toLower(out).find(taskListProbe) != std::string::npos;
}

bool appRunningBySnapshot() { return findAppWindow() || imageListed(); }

bool appFileRunning(const std::string& path) { return !processesOfFile(path).empty(); }

bool stopAppFile(const std::string& path) {
    std::vector<DWORD> ids = processesOfFile(path);
    if (ids.empty()) return true;
    // The close request goes only to windows of those processes: another copy's windows have
    // the same classes.
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            DWORD id = 0;
            GetWindowThreadProcessId(w, &id);
            const auto& of = *reinterpret_cast<const std::vector<DWORD>*>(p);
            if (std::find(of.begin(), of.end(), id) != of.end() && isAppClass(w)) postClose(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ids));
    for (int i = 0; i < closeChecks; ++i) {
        Sleep(closeCheckPause);
        if (!appFileRunning(path)) return true;
    }
    for (DWORD id : processesOfFile(path)) {
        platform::unique_kernel p(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (p && TerminateProcess(p.get(), 1)) WaitForSingleObject(p.get(), DWORD(goneBoundMs));
    }
    return !appFileRunning(path);
}

bool stopRunningApp(bool (*running)()) {
    postClose(reinterpret_cast<HWND>(findAppWindow()));
    // Fresh lookups: the first post may have gone to a panel while the dashboard and the main
    // window still stand.
    postClose(findClass("VistrelDash"));
    postClose(findClass("Vistrel"));
    for (int i = 0; i < closeChecks; ++i) {
        Sleep(closeCheckPause);
        if (!running()) return true;
    }
    taskkill(false);
    Sleep(killPause);
    if (!running()) return true;
    taskkill(true);
    Sleep(killPause);
    // On a loaded machine the ended process may outlast the pause: the last look waits for it.
    waitImageGone();
    return !running();
}

void killApp() {
    taskkill(true);
    waitImageGone();
}

}   // namespace engine
