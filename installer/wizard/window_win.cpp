#include "wizard/window_win.hpp"

#include <oleacc.h>
#include <shellapi.h>

#include "engine/places/installdir.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "platform/paths.hpp"
#include "platform/syserr_win.hpp"
#include "platform/wide_win.hpp"
#include "render/draw_win.hpp"
#include "render/paint_win.hpp"
#include "render/window_win.hpp"
#include "state/state.hpp"
#include "wizard/effects.hpp"
#include "wizard/keys.hpp"
#include "wizard/rules.hpp"
#include "wizard/window.hpp"

namespace wizard {

using namespace state;

namespace {
HWND mainWindow(const WizardState& w) { return reinterpret_cast<HWND>(w.mainWnd.load()); }
HWND pathEdit(const WizardState& w) { return reinterpret_cast<HWND>(w.pathEdit); }
template <typename T>
handle asHandle(T h) {
    return reinterpret_cast<handle>(h);
}

// A click takes the keyboard's focus mark away (a page drawn without it, as before any key).
void dropFocusMark(WizardState& w) {
    if (!w.focus) return;
    w.focus = 0;
    effects::invalidate(w);
}

// The window at another DPI: fonts for it, the path field's font and place, the window's size.
// Without a suggested rectangle the window is centred again on the primary screen.
void applyDpi(WizardState& w, HWND wnd, std::int32_t dpi, const RECT* suggested) {
    render::createFonts(dpi);
    if (HWND e = pathEdit(w))
        SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(render::fontOf(render::font::body)), 1);
    RECT r;
    if (suggested) {
        r = *suggested;
    } else {
        const point at = centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dpi);
        r = {at.x, at.y, at.x + render::scale(windowWidth, dpi), at.y + render::scale(windowHeight, dpi)};
    }
    SetWindowPos(wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    effects::layoutEdit(w);
    effects::invalidate(w);
}
}   // namespace

LRESULT CALLBACK wndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The record arrives as the creation parameter and stays in the window's user data.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(wnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* record = reinterpret_cast<WizardState*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!record) return DefWindowProcW(wnd, msg, wp, lp);
    WizardState& w = *record;
    switch (msg) {
    case WM_DESTROY:
        onDestroyed(w);
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(wnd, &ps);
        render::paintWizard(w, wnd, dc);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_CLOSE: onCloseRequest(w); return 0;   // refused while busy
    case WM_ERASEBKGND: return 1;                 // the painter covers every pixel: no flicker
    case WM_SETCURSOR:
        // For every window and hit-test code: the class has the arrow, the frame needs no other.
        if (handle c = w.arrowCursor) SetCursor(reinterpret_cast<HCURSOR>(c));
        return 1;
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, render::clrText);
        SetBkColor(dc, render::clrPanel);
        SetBkMode(dc, OPAQUE);
        return reinterpret_cast<LRESULT>(render::panelBrush());
    }
    case WM_LBUTTONDOWN: {
        const point p = pointFromLParam(lp);
        pressAt(w, p.x, p.y);
        // As a Windows button: the release comes here wherever the pointer is by then.
        if (w.pressedId) SetCapture(wnd);
        return 0;
    }
    case WM_LBUTTONUP: {
        dropFocusMark(w);
        // Only a release on the element pressed, on the page of the press, clicks it: a press on
        // a greyed Cancel must not become a click on the Finish drawn there next.
        const point p = pointFromLParam(lp);
        const int id = releaseAt(w, p.x, p.y);
        if (GetCapture() == wnd) ReleaseCapture();
        if (id) onClick(w, id);
        return 0;
    }
    case WM_CAPTURECHANGED:   // a box or another window took the mouse: the press is void
        if (reinterpret_cast<HWND>(lp) != wnd) forgetPress(w);
        return 0;
    case WM_PARENTNOTIFY:   // a press in the path field
        if (LOWORD(wp) == WM_LBUTTONDOWN) dropFocusMark(w);
        return DefWindowProcW(wnd, msg, wp, lp);
    case WM_COMMAND:   // the path field lost the focus: its mark goes with it
        if (HIWORD(wp) == EN_KILLFOCUS && w.focus == idField) dropFocusMark(w);
        return DefWindowProcW(wnd, msg, wp, lp);
    case WM_GETOBJECT:
        if (static_cast<LONG>(lp) == OBJID_CLIENT) return accessibleClient(w, wp);
        return DefWindowProcW(wnd, msg, wp, lp);
    case msgAccAction:
        // Posted before a modal box opened and delivered by the box's loop: the window is disabled
        // behind it, and a reader's action waits no more than a click does.
        if (IsWindowEnabled(wnd)) activate(w, static_cast<int>(wp), render::currentPage(w, wnd));
        return 0;
    case WM_DPICHANGED:
        // Moved to a screen of another DPI (or its scale changed): the same size in logical units.
        applyDpi(w, wnd, LOWORD(wp), reinterpret_cast<const RECT*>(lp));
        return 0;
    case msgProgress: onProgress(w); return 0;
    case msgDone: onDone(w); return 0;
    case msgFailed: onFailed(w); return 0;
    case msgStopped: onStopped(w); return 0;
    default: return DefWindowProcW(wnd, msg, wp, lp);
    }
}

void alertWide(HWND owner, const wchar_t* caption, const wchar_t* text) {
    MessageBoxW(owner, text, caption, MB_OK | MB_ICONERROR);
}

HICON loadAppIcon(WizardState& w) {
    if (w.appIcon) return reinterpret_cast<HICON>(w.appIcon);
    HICON icon = nullptr;
    if (w.hInstance) {
        auto inst = reinterpret_cast<HINSTANCE>(w.hInstance);
        icon = LoadIconW(inst, L"APP");
        if (!icon) icon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    }
    if (!icon) {
        const std::string exe = engine::exePath();
        if (!exe.empty()) {
            HICON large = nullptr, small = nullptr;
            ExtractIconExW(platform::utf16Ptr(exe).c_str(), 0, &large, &small, 1);
            if (large) {
                icon = large;
                if (small) DestroyIcon(small);
            } else {
                icon = small;
            }
        }
    }
    if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
    w.appIcon = asHandle(icon);
    return icon;
}

namespace {
void applyWindowIcon(WizardState& w, HWND wnd) {
    if (!wnd) return;
    HICON icon = loadAppIcon(w);
    if (!icon) return;
    SendMessageW(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}
}   // namespace

platform::Status openWindow(WizardState& w) {
    auto inst = GetModuleHandleW(nullptr);
    w.hInstance = asHandle(inst);
    w.arrowCursor = asHandle(LoadCursorW(nullptr, IDC_ARROW));
    // The primary screen's DPI, where the window opens (checked against the window's own below).
    const std::int32_t dpi = render::startDrawing();
    if (!render::registerWindowClass(windowClass, wndProc, inst, loadAppIcon(w),
                                     reinterpret_cast<HCURSOR>(w.arrowCursor)))
        return platform::fail(std::string(engine::texts::system::windowClassFailed));

    const point at = centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dpi);
    // Visible from its creation: no separate show call. The record goes with it to its procedure.
    HWND wnd = CreateWindowExW(0, windowClass, platform::utf16Ptr(render::windowTitle(w.uninstallMode)).c_str(),
                               windowStyle, at.x, at.y, render::scale(windowWidth, dpi),
                               render::scale(windowHeight, dpi), nullptr, nullptr, inst, &w);
    if (!wnd) {
        const DWORD err = GetLastError();
        return platform::fail(engine::texts::system::windowNotCreated(platform::systemMessage(err)));
    }
    w.mainWnd = asHandle(wnd);
    applyWindowIcon(w, wnd);
    // The system's DPI is the primary screen's at sign-in: its scale may have changed since.
    if (const auto own = static_cast<std::int32_t>(GetDpiForWindow(wnd)); own && own != dpi)
        applyDpi(w, wnd, own, nullptr);

    if (w.uninstallMode) {
        w.installDir.set(platform::folderPart(engine::exePath()));
        return {};
    }
    const render::box e = editBox(render::drawDpi());
    // The folder of a run without an earlier installation; Overwrite puts the recorded one in.
    const std::string first = engine::decideFolder({w.switchDir, std::nullopt, engine::defaultInstallDir()});
    HWND edit = CreateWindowExW(editExStyle, L"EDIT", platform::utf16Ptr(first).c_str(), editStyle, e.x, e.y, e.w, e.h,
                                wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(editId)), inst, nullptr);
    w.pathEdit = asHandle(edit);   // a missing field is not reported: it reads as empty
    if (HFONT body = render::fontOf(render::font::body); edit && body)
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(body), 1);
    effects::showEdit(w, false);
    return {};
}

void messageLoop(WizardState& w) {
    render::runMessages([](void* c, const MSG& m) { return handleKeyMessage(*static_cast<WizardState*>(c), m); }, &w);
}

bool handleKeyMessage(WizardState& w, const MSG& m) {
    HWND wnd = mainWindow(w);
    const bool inField = m.hwnd && m.hwnd == pathEdit(w);
    if (m.message != WM_KEYDOWN || !wnd || (m.hwnd != wnd && !inField)) return false;
    key k;
    switch (m.wParam) {
    case VK_TAB: k = GetKeyState(VK_SHIFT) < 0 ? key::backTab : key::tab; break;
    case VK_RETURN: k = key::enter; break;
    case VK_SPACE: k = key::space; break;
    case VK_ESCAPE: k = key::escape; break;
    default: return false;
    }
    // A held key repeats its press: the mark moves on, but an action runs once per press.
    if (k != key::tab && k != key::backTab && (m.lParam & (1 << 30))) return k != key::space || !inField;
    return onKey(w, k, inField, render::currentPage(w, wnd));
}

void freeResources() { render::deleteGdiObjects(); }

}   // namespace wizard

namespace wizard::effects {

using namespace state;

void showEdit(const WizardState& w, bool show) {
    if (HWND e = pathEdit(w)) ShowWindow(e, show ? SW_SHOW : SW_HIDE);
}

void layoutEdit(const WizardState& w) {
    const render::box b = editBox(render::drawDpi());
    if (HWND e = pathEdit(w)) SetWindowPos(e, HWND_TOP, b.x, b.y, b.w, b.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void focusChanged(const WizardState& w) {
    HWND wnd = mainWindow(w), e = pathEdit(w);
    if (!wnd) return;
    const int id = w.focus;
    if (id == idField && e) {
        SetFocus(e);   // the field announces itself
    } else {
        SetFocus(wnd);   // from the path field; nothing happens when the window has it
        NotifyWinEvent(EVENT_OBJECT_FOCUS, wnd, OBJID_CLIENT, accessibleChild(render::currentPage(w, wnd), id));
    }
    invalidate(w);
}

void tickChanged(const WizardState& w) {
    if (HWND wnd = mainWindow(w))
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, wnd, OBJID_CLIENT,
                       accessibleChild(render::currentPage(w, wnd), idDesktop));
}

void invalidate(const WizardState& w) {
    HWND wnd = mainWindow(w);
    if (!wnd) return;
    InvalidateRect(wnd, nullptr, TRUE);
    // Every rule that changes the page repaints it: screen readers hear of the new page here, as
    // a new name of the client area (named by its page).
    static std::optional<state::page> announced;
    if (w.state != announced) {
        if (announced) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, wnd, OBJID_CLIENT, CHILDID_SELF);
        announced = w.state;
    }
}

void destroyWindow(const WizardState& w) {
    if (HWND wnd = mainWindow(w)) DestroyWindow(wnd);
}

void post(const WizardState& w, unsigned msg) {
    if (HWND wnd = mainWindow(w)) PostMessageW(wnd, msg, 0, 0);
}

void alert(const WizardState& w, std::string_view caption, std::string_view text) {
    engine::logLine(text);   // every error the wizard shows
    alertWide(mainWindow(w), platform::utf16Ptr(caption).c_str(), platform::utf16Ptr(text).c_str());
}

}   // namespace wizard::effects
