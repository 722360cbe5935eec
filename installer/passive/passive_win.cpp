#include "passive/passive_win.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/product/exitcodes.hpp"
#include "platform/handle_win.hpp"
#include "platform/lock.hpp"
#include "platform/wide_win.hpp"
#include "render/draw_win.hpp"
#include "render/layout.hpp"
#include "render/paint_win.hpp"
#include "render/window_win.hpp"

namespace passive {

namespace {
// A failure stays this long in the window before it closes by itself: read, never answered.
constexpr UINT failureShownMs = 4000;
constexpr UINT_PTR closeTimer = 1;
constexpr wchar_t windowClass[] = L"OrvikGaugeProgress";
constexpr UINT msgChanged = WM_APP + 1;   // the run reported a step or a failure
constexpr UINT msgEnded = WM_APP + 2;     // the work has ended

// What the window shows, written by the working thread, read by the window's.
struct view {
    platform::Lock lock;
    render::progressView shown;
    bool ended = false;
    HWND wnd = nullptr;
};

// One reading of what the working thread wrote.
render::progressView shownNow(view& v) {
    platform::Guard g(v.lock);
    return v.shown;
}

void onStep(void* c, std::int64_t percent, std::string_view text) {
    auto& v = *static_cast<view*>(c);
    {
        platform::Guard g(v.lock);
        if (!v.shown.failed) v.shown.text = text;   // a failure's text stays until the window closes
        if (percent >= 0) v.shown.progress = percent;
    }
    PostMessageW(v.wnd, msgChanged, 0, 0);
}

void onFailed(void* c, std::string_view text) {
    auto& v = *static_cast<view*>(c);
    {
        platform::Guard g(v.lock);
        if (!v.shown.failed) v.shown.text = text;   // the first failure is the cause; later ones follow from it
        v.shown.failed = true;
    }
    PostMessageW(v.wnd, msgChanged, 0, 0);
}

void paint(view& v, HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    render::paintProgress(shownNow(v), wnd, dc);
    EndPaint(wnd, &ps);
}

// Makes the window as tall as its text needs (a failure's text of several lines is shown whole,
// never under the bar), up to the screen's height; it never shrinks while it shows the run.
void fitText(view& v, HWND wnd) {
    RECT rc;
    GetClientRect(wnd, &rc);
    const std::int32_t needed = render::progressHeightFor(shownNow(v), wnd);
    if (needed <= rc.bottom) return;
    const DWORD style = DWORD(GetWindowLongPtrW(wnd, GWL_STYLE));
    RECT outer{0, 0, rc.right, needed};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    const int h = std::min<int>(outer.bottom - outer.top, screen);
    RECT now;
    GetWindowRect(wnd, &now);
    SetWindowPos(wnd, nullptr, now.left, std::max(0, (screen - h) / 2), now.right - now.left, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window at another DPI: fonts for it, the size the system suggests, the text fitted again.
void applyDpi(view& v, HWND wnd, std::int32_t dpi, const RECT& suggested) {
    render::createFonts(dpi);
    SetWindowPos(wnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitText(v, wnd);
    InvalidateRect(wnd, nullptr, FALSE);
}

LRESULT CALLBACK windowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* v = reinterpret_cast<view*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(wnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case WM_PAINT:
        if (v) {
            paint(*v, wnd);
            return 0;
        }
        break;
    case WM_ERASEBKGND: return 1;   // the paint fills the whole area
    case msgChanged:
        fitText(*v, wnd);
        InvalidateRect(wnd, nullptr, FALSE);
        return 0;
    case WM_DPICHANGED:
        if (v) applyDpi(*v, wnd, HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case msgEnded: {
        bool failed;
        {
            platform::Guard g(v->lock);
            v->ended = true;
            failed = v->shown.failed;
        }
        InvalidateRect(wnd, nullptr, FALSE);
        if (failed)
            SetTimer(wnd, closeTimer, failureShownMs, nullptr);
        else
            DestroyWindow(wnd);
        return 0;
    }
    case WM_TIMER:
        if (wp == closeTimer) DestroyWindow(wnd);
        return 0;
    case WM_CLOSE:
        // Nothing stops the work half-way: the window closes itself when the work has ended.
        if (v && v->ended) DestroyWindow(wnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

// What the working thread needs: the run's switches, its work, its observer and the window to
// tell the end.
struct job {
    const engine::switches* sw;
    work run;
    const engine::observer* watch;
    view* v;
};

// The thread's exit code is the run's: the caller reads it there, whatever became of the window.
DWORD WINAPI runWork(void* p) {
    auto& j = *static_cast<job*>(p);
    const int code = j.run(*j.sw, j.watch);
    PostMessageW(j.v->wnd, msgEnded, 0, 0);
    return DWORD(code);
}

HWND openWindow(const engine::switches& sw, view& v) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    const std::int32_t dpi = render::startDrawing();
    if (!render::registerWindowClass(windowClass, windowProc, inst, LoadIconW(inst, L"APP"),
                                     LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW))))
        return nullptr;
    // A caption without a system menu: no close box, no button of any kind.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION;
    RECT r{0, 0, render::scale(render::progressWidth, dpi), render::scale(render::progressMinHeight, dpi)};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HWND wnd = CreateWindowExW(0, windowClass, platform::toWide(render::windowTitle(sw.uninstall)).c_str(), style,
                               (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                               nullptr, nullptr, inst, &v);
    // Shown once it has its title: a window that appears untitled cannot be told from another.
    if (wnd) ShowWindow(wnd, SW_SHOWNORMAL);
    return wnd;
}
}   // namespace

int run(const engine::switches& sw, work w) {
    view v;
    v.wnd = openWindow(sw, v);
    engine::observer watch{&v, onStep, onFailed};
    job j{&sw, w, &watch, &v};
    // Without a window the work still runs, as a quiet run.
    if (!v.wnd) return w(sw, nullptr);
    // A thread of the system's own, as the wizard's workers: no thread library in the program.
    platform::unique_kernel worker(CreateThread(nullptr, 0, runWork, &j, 0, nullptr));
    if (!worker) {
        DestroyWindow(v.wnd);
        return w(sw, nullptr);
    }
    render::runMessages();
    // The loop may end before the work does (a quit message from outside, GetMessage failing):
    // the work is never cut short, and its result is the run's.
    WaitForSingleObject(worker.get(), INFINITE);
    DWORD code = DWORD(engine::exitCode::failed);
    GetExitCodeThread(worker.get(), &code);
    render::deleteGdiObjects();
    return int(code);
}

}   // namespace passive
