#include "engine/processes/desktop_start_win.hpp"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "engine/processes/appcontrol_win.hpp"
#include "engine/startup/cmdline.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/product/texts.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {
using Microsoft::WRL::ComPtr;

// How long a start through the desktop's shell is looked for, and how often.
constexpr int desktopStartBoundMs = 5000;
constexpr int desktopStartPollMs = 100;

// A BSTR variant owned for a scope.
struct bstrArg {
    VARIANT v;
    explicit bstrArg(const std::string& text) {
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(platform::toWide(text).c_str());
    }
    ~bstrArg() { VariantClear(&v); }
    bstrArg(const bstrArg&) = delete;
    bstrArg& operator=(const bstrArg&) = delete;
};

// The desktop's shell object, reached from the desktop window's folder view: the object whose
// ShellExecute runs in the desktop's own process (explorer), as a double click there does.
ComPtr<IShellDispatch2> desktopShell() {
    ComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&windows))))
        return nullptr;
    VARIANT none;
    VariantInit(&none);
    long hwnd = 0;
    ComPtr<IDispatch> desktop;
    // S_FALSE, with no object, when no desktop window is registered.
    if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH, &desktop) != S_OK || !desktop)
        return nullptr;
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> app;
    ComPtr<IShellDispatch2> shell;
    if (FAILED(desktop.As(&services)) || FAILED(services->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(&browser))) ||
        FAILED(browser->QueryActiveShellView(&view)) || !view ||
        FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(&background))) ||
        FAILED(background.As(&folderView)) || FAILED(folderView->get_Application(&app)) || !app ||
        FAILED(app.As(&shell)))
        return nullptr;
    return shell;
}

// The shell's ShellExecute answers S_OK once it has taken the request, before it has tried: a
// start that fails there shows only in the desktop's process. So the start counts when the
// program's process is seen.
bool startThroughDesktop(const launch& l) {
    ComPtr<IShellDispatch2> shell = desktopShell();
    if (!shell) {
        logLine(texts::log::noDesktopShell);
        return false;
    }
    bstrArg file(l.program);
    bstrArg args(argumentLine(l.args));
    bstrArg dir(l.workDir);
    bstrArg verb("open");
    VARIANT show;
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    if (SUCCEEDED(shell->ShellExecute(file.v.bstrVal, args.v, dir.v, verb.v, show))) {
        for (int waited = 0; waited < desktopStartBoundMs; waited += desktopStartPollMs) {
            if (appFileRunning(l.program)) return true;
            Sleep(desktopStartPollMs);
        }
    }
    logLine(texts::log::desktopStartFailed);
    return false;
}

// Out of the caller's job where the job allows it; a job that forbids breakaway refuses the flag
// with ERROR_ACCESS_DENIED, and only then the program starts in it.
platform::Status startDirectly(const launch& l) {
    launch away = l;
    away.flags |= CREATE_BREAKAWAY_FROM_JOB;
    platform::Status s = start(away);
    if (!s || s->code != ERROR_ACCESS_DENIED) return s;
    logLine(texts::log::startedInJob);
    return start(l);
}
}   // namespace

platform::Status startInstalledApp(const std::string& dir) {
    launch l;
    l.name = appPath(dir);
    l.program = findProgram(l.name);
    l.workDir = dir;
    if (l.program.empty()) return start(l);   // says that it was not found
    if (startThroughDesktop(l)) return {};
    return startDirectly(l);
}

}   // namespace engine
