#include "engine/appcontrol_win.hpp"

#include <windows.h>

#include <string>

#include "engine/launch_win.hpp"
#include "engine/names.hpp"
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

} // namespace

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

bool stopRunningApp() {
    postClose(reinterpret_cast<HWND>(findAppWindow()));
    // Fresh lookups: the first post may have gone to a panel while the dashboard and the main
    // window still stand.
    postClose(findClass("VistrelDash"));
    postClose(findClass("Vistrel"));
    for (int i = 0; i < closeChecks; ++i) {
        Sleep(closeCheckPause);
        if (!appRunning()) return true;
    }
    taskkill(false);
    Sleep(killPause);
    if (!appRunning()) return true;
    taskkill(true);
    Sleep(killPause);
    return !appRunning();
}

void killApp() { taskkill(true); }

} // namespace engine
