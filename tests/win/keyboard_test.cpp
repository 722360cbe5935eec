// The real wizard window from the keyboard and for screen readers: key messages through the same
// filter as the program's loop, the focus ring in a real paint, Alt+F4, and the client area's
// IAccessible as AccessibleObjectFromWindow returns it.
//
// One window for the install-mode checks: Wine waits two seconds for a window manager on every
// destruction of a framed window under Xvfb.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "engine/product/texts.hpp"
#include "platform/wide_win.hpp"
#include "render/draw_win.hpp"
#include "render/layout.hpp"
#include "render/paint_win.hpp"
#include "state/state.hpp"
#include "test_state.hpp"
#include "wizard/effects.hpp"
#include "wizard/window.hpp"
#include "wizard/window_win.hpp"
#include "wizard_window.hpp"

using namespace state;
using namespace wizard;

namespace {

using wizardwindow::mainWindow;
using wizardwindow::record;

// The display's DPI: every place below is written at 96 and scaled as the layout scales it, so
// the checks hold in a prefix of any DPI.
const int dpi = static_cast<int>(GetDpiForSystem());
int s(int n) { return render::scale(n, dpi); }

HWND pathField() { return reinterpret_cast<HWND>(record.pathEdit); }

// The program's loop, one message at a time, until the queue is empty.
void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;   // the loop of main is not running here
        if (handleKeyMessage(record, m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// A key press as the system queues it for the window with the keyboard's focus: its down and up
// messages (repeat: the auto-repeated down of a held key), then the loop.
void press(HWND to, UINT vk, bool repeat = false) {
    const LPARAM down = 1 | LPARAM(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16 | (repeat ? LPARAM(1) << 30 : 0);
    PostMessageW(to, WM_KEYDOWN, vk, down);
    PostMessageW(to, WM_KEYUP, vk, down | LPARAM(3) << 30);
    pump();
}

// The footer's buttons of 88 from the right edge: the first ends 20 before it, each next one 10
// to the left of the one before (the layout's numbers, each scaled).
int cancelX(int W) { return W - s(20) - s(88); }
int nextX(int W) { return cancelX(W) - s(10) - s(88); }
int backX(int W) { return nextX(W) - s(10) - s(88); }

// A 32-bit top-down bitmap in a memory context, for a paint through the real entry point.
struct canvas {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ prev;
    std::uint32_t* bits = nullptr;
    int W, H;
    explicit canvas(HWND wnd) {
        RECT r{};
        GetClientRect(wnd, &r);
        W = r.right;
        H = r.bottom;
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof bi.bmiHeader, W, -H, 1, 32, BI_RGB};
        void* p = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<std::uint32_t*>(p);
        prev = SelectObject(dc, bmp);
        render::paintWizard(record, wnd, dc);
        GdiFlush();
    }
    ~canvas() {
        SelectObject(dc, prev);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const {
        const std::uint32_t p = bits[y * W + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

constexpr COLORREF accent = RGB(74, 213, 229), background = RGB(5, 31, 56), panel = RGB(5, 46, 79),
                   buttonFace = RGB(24, 74, 98);

void open(bool uninstallMode) {
    wizardwindow::open(uninstallMode);
    pump();
}

using wizardwindow::close;

// The client area's accessible object, as a screen reader asks for it.
IAccessible* clientObject() {
    IAccessible* acc = nullptr;
    EXPECT_EQ(S_OK, AccessibleObjectFromWindow(mainWindow(), DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&acc)));
    return acc;
}

VARIANT child(LONG id) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

struct box {
    LONG left, top, right, bottom;
    bool operator==(const box&) const = default;
};
struct accChild {
    std::string name;
    LONG role, state;
    box where;   // screen coordinates
    bool operator==(const accChild&) const = default;
};
std::ostream& operator<<(std::ostream& o, const accChild& c) {
    return o << "{" << c.name << ", role " << c.role << ", state 0x" << std::hex << c.state << std::dec << ", "
             << c.where.left << "," << c.where.top << "," << c.where.right << "," << c.where.bottom << "}";
}

std::vector<accChild> childrenOf(IAccessible* acc) {
    std::vector<accChild> out;
    LONG n = 0;
    EXPECT_EQ(S_OK, acc->get_accChildCount(&n));
    for (LONG i = 1; i <= n; ++i) {
        accChild c{};
        BSTR name = nullptr;
        EXPECT_EQ(S_OK, acc->get_accName(child(i), &name));
        if (name) c.name = platform::toUtf8(name);
        SysFreeString(name);
        VARIANT v;
        EXPECT_EQ(S_OK, acc->get_accRole(child(i), &v));
        c.role = v.lVal;
        EXPECT_EQ(S_OK, acc->get_accState(child(i), &v));
        c.state = v.lVal;
        LONG x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(S_OK, acc->accLocation(&x, &y, &w, &h, child(i)));
        c.where = {x, y, x + w, y + h};
        out.push_back(c);
    }
    return out;
}

// A client rectangle of the window on the screen.
box onScreen(RECT r) {
    MapWindowPoints(mainWindow(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

}   // namespace

class Keyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));   // as main does
        open(false);
    }
    static void TearDownTestSuite() {
        close();
        CoUninitialize();
    }
    void SetUp() override {
        ASSERT_TRUE(mainWindow());
        SetWindowPos(mainWindow(), nullptr, 0, 0, s(600), s(520), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        record.state = stWelcome;
        record.busy = false;
        record.stopping = false;
        record.desktopShortcut = true;
        record.focus = 0;
        ShowWindow(pathField(), SW_HIDE);
        SetFocus(mainWindow());
        pump();
    }
    static int W() { return canvas(mainWindow()).W; }
    static int H() { return canvas(mainWindow()).H; }
};

TEST_F(Keyboard, KeysWalkThePagesAndTheRingFollows) {
    HWND w = mainWindow();
    press(w, VK_RETURN);   // no mark: the primary, Next
    ASSERT_EQ(stFolder, record.state);
    EXPECT_TRUE(IsWindowVisible(pathField()));
    EXPECT_EQ(0, record.focus);
    // The ring: 1 (scaled) wide, 3 (scaled) outside the element's box.
    const int d = s(3), t = s(1);
    const RECT field{s(28) - d, s(168) - d, s(28) + s(430) + d, s(168) + s(26) + d};
    const RECT browse{s(468) - d, s(166) - d, s(468) + s(88) + d, s(166) + s(30) + d};
    {
        canvas c(w);   // no key has moved the mark yet: the page as the mouse sees it
        EXPECT_EQ(background, c.at(browse.left, s(181)));
        EXPECT_EQ(background, c.at(field.left, s(181)));
    }

    press(w, VK_TAB);   // first in reading order: the path field, which takes the keyboard's focus
    EXPECT_EQ(idField, record.focus);
    EXPECT_EQ(pathField(), GetFocus());
    {
        canvas c(w);
        EXPECT_EQ(accent, c.at(field.left, s(181)));
        EXPECT_EQ(accent, c.at(field.left + t - 1, s(181)));
        EXPECT_EQ(accent, c.at(s(200), field.top));
        EXPECT_EQ(accent, c.at(field.right - 1, field.bottom - 1));   // the bottom right corner
        EXPECT_EQ(background, c.at(field.left + t, s(181)));          // the gap
        EXPECT_EQ(background, c.at(field.left - 1, s(181)));
    }

    press(pathField(), VK_TAB);   // from the field the keys are the field's window's
    EXPECT_EQ(idBrowse, record.focus);
    EXPECT_EQ(w, GetFocus());
    {
        canvas c(w);
        EXPECT_EQ(accent, c.at(browse.left, s(181)));
        EXPECT_EQ(accent, c.at(browse.right - 1, s(181)));
        EXPECT_EQ(accent, c.at(s(500), browse.top));
        EXPECT_EQ(accent, c.at(s(500), browse.bottom - 1));
        EXPECT_EQ(background, c.at(browse.left + t, s(181)));   // the gap between ring and face
        EXPECT_EQ(buttonFace, c.at(s(472), s(181)));
        EXPECT_EQ(background, c.at(field.left, s(181)));   // the field's ring is gone
    }

    press(w, VK_TAB);
    EXPECT_EQ(idDesktop, record.focus);
    press(w, VK_SPACE);   // carries out the tick box
    EXPECT_FALSE(record.desktopShortcut.load());
    press(w, VK_SPACE, true);   // a held Space: once per press
    EXPECT_FALSE(record.desktopShortcut.load());
    press(w, VK_RETURN);
    EXPECT_TRUE(record.desktopShortcut.load());

    press(w, VK_TAB);   // Back
    EXPECT_EQ(idBack, record.focus);
    {
        canvas c(w);
        EXPECT_EQ(accent, c.at(backX(c.W) - d, c.H - s(28)));   // its ring, left of Back
        EXPECT_EQ(panel, c.at(nextX(c.W) - d, c.H - s(28)));    // none around Next
    }
    press(w, VK_RETURN);   // the marked Back, not the primary
    EXPECT_EQ(stWelcome, record.state);
    EXPECT_FALSE(IsWindowVisible(pathField()));
    press(w, VK_RETURN, true);   // held: nothing more
    EXPECT_EQ(stWelcome, record.state);

    // A click anywhere takes the mark away; the page is drawn as before any key.
    record.focus = idNext;
    PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(s(300), s(300)));
    pump();
    EXPECT_EQ(0, record.focus);
    canvas c(w);
    EXPECT_EQ(panel, c.at(nextX(c.W) - d, c.H - s(28)));
    EXPECT_EQ(stWelcome, record.state);
}

TEST_F(Keyboard, TheFieldKeepsItsTypingAndEnterThereIsNext) {
    HWND w = mainWindow();
    press(w, VK_RETURN);
    ASSERT_EQ(stFolder, record.state);
    SetWindowTextW(pathField(), L"");
    press(w, VK_TAB);
    ASSERT_EQ(pathField(), GetFocus());
    // Typing reaches the field, Space included.
    for (wchar_t ch : std::wstring(L"D:\\My Apps")) {
        PostMessageW(pathField(), WM_CHAR, ch, 1);
        pump();
    }
    press(pathField(), VK_SPACE);   // not the wizard's: the field gets its character
    wchar_t text[64] = {};
    GetWindowTextW(pathField(), text, 64);
    EXPECT_STREQ(L"D:\\My Apps ", text);

    // Enter in the field is Next; with the path emptied it shows the error box, as a click does.
    // The box is modal: close it from a timer of this thread.
    SetWindowTextW(pathField(), L"  ");
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (HWND box = FindWindowW(L"#32770", platform::utf16Ptr(engine::texts::captions::box).c_str()))
            PostMessageW(box, WM_CLOSE, 0, 0);
    });
    press(pathField(), VK_RETURN);
    EXPECT_EQ(stFolder, record.state);
    EXPECT_EQ(nullptr, FindWindowW(L"#32770", platform::utf16Ptr(engine::texts::captions::box).c_str()));

    // The field losing the focus takes its ring along.
    press(w, VK_TAB);
    if (GetFocus() != pathField()) press(w, VK_TAB);
    ASSERT_EQ(idField, record.focus);
    SetFocus(w);
    pump();
    EXPECT_EQ(0, record.focus);
    // A press in the field, as the system tells the parent of it, takes the mark away too.
    record.focus = idBrowse;
    SendMessageW(w, WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, editId), MAKELPARAM(s(40), s(180)));
    EXPECT_EQ(0, record.focus);
}

TEST_F(Keyboard, NoKeyPassesAGuard) {
    HWND w = mainWindow();
    record.state = stInstalling;
    record.busy = true;
    for (UINT vk : {VK_RETURN, VK_ESCAPE, VK_SPACE, VK_TAB}) press(w, vk);
    EXPECT_EQ(stInstalling, record.state);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(0, record.focus);   // nothing takes the focus on this page

    // Alt+F4 asks to close, and is refused while busy, from the field as from the window.
    record.state = stFolder;
    ShowWindow(pathField(), SW_SHOW);
    for (HWND to : {w, pathField()}) {
        PostMessageW(to, WM_SYSKEYDOWN, VK_F4, 1 | LPARAM(KF_ALTDOWN) << 16);
        pump();
        EXPECT_TRUE(IsWindow(w));
        EXPECT_TRUE(IsWindow(pathField()));
    }
    record.state = stAppRunning;
    record.busy = false;
    record.stopping = true;   // Stop and Cancel both greyed
    press(w, VK_RETURN);
    press(w, VK_ESCAPE);
    EXPECT_EQ(stAppRunning, record.state);
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(Keyboard, ScreenReadersSeeButtonsAndTheTickBox) {
    HWND w = mainWindow();
    press(w, VK_RETURN);
    ASSERT_EQ(stFolder, record.state);
    IAccessible* acc = clientObject();
    ASSERT_TRUE(acc);
    VARIANT v;
    ASSERT_EQ(S_OK, acc->get_accRole(child(CHILDID_SELF), &v));
    EXPECT_EQ(ROLE_SYSTEM_CLIENT, v.lVal);
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, acc->get_accName(child(CHILDID_SELF), &name));   // named by its page
    EXPECT_EQ(engine::texts::pages::folderTitle, platform::toUtf8(name));
    SysFreeString(name);

    const int W = this->W(), H = this->H();
    const auto rect = [](LONG x, LONG y, LONG w, LONG h) { return onScreen({x, y, x + w, y + h}); };
    const LONG button = ROLE_SYSTEM_PUSHBUTTON, focusable = STATE_SYSTEM_FOCUSABLE;
    const LONG foot = H - s(44), bw = s(88), bh = s(32);
    // In the order of Tab: top to bottom, left to right.
    std::vector<accChild> want = {
        {std::string(engine::texts::buttons::browse), button, focusable, rect(s(468), s(166), s(88), s(30))},
        {std::string(engine::texts::buttons::desktopShortcut), ROLE_SYSTEM_CHECKBUTTON,
         focusable | STATE_SYSTEM_CHECKED, rect(s(24), s(214), s(280), s(22))},
        {std::string(engine::texts::buttons::back), button, focusable, rect(backX(W), foot, bw, bh)},
        {std::string(engine::texts::buttons::next), button, focusable | STATE_SYSTEM_DEFAULT,
         rect(nextX(W), foot, bw, bh)},
        {std::string(engine::texts::buttons::cancel), button, focusable, rect(cancelX(W), foot, bw, bh)},
    };
    EXPECT_EQ(want, childrenOf(acc));

    // Unticked, a mark on Next, then busy: the states follow the page.
    record.desktopShortcut = false;
    press(w, VK_TAB);
    press(pathField(), VK_TAB);
    press(w, VK_TAB);
    press(w, VK_TAB);
    press(w, VK_TAB);
    ASSERT_EQ(idNext, record.focus);
    want[1].state = focusable;
    want[3].state |= STATE_SYSTEM_FOCUSED;
    EXPECT_EQ(want, childrenOf(acc));
    ASSERT_EQ(S_OK, acc->get_accFocus(&v));
    EXPECT_EQ(VT_I4, v.vt);
    EXPECT_EQ(4, v.lVal);
    record.busy = true;
    for (int i : {2, 3, 4}) want[i].state = STATE_SYSTEM_UNAVAILABLE | (i == 3 ? STATE_SYSTEM_DEFAULT : 0);
    EXPECT_EQ(want, childrenOf(acc));
    EXPECT_EQ(E_FAIL, acc->accDoDefaultAction(child(4)));   // a disabled button does nothing
    record.busy = false;

    // The default action goes through the window to the same rules: the tick box toggles, Back
    // goes back.
    EXPECT_EQ(S_OK, acc->accDoDefaultAction(child(2)));
    pump();
    EXPECT_TRUE(record.desktopShortcut.load());
    EXPECT_EQ(S_OK, acc->accDoDefaultAction(child(3)));
    pump();
    EXPECT_EQ(stWelcome, record.state);
    LONG n = 0;
    EXPECT_EQ(S_OK, acc->get_accChildCount(&n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(S_OK, acc->get_accName(child(1), &name));
    EXPECT_EQ(engine::texts::buttons::next, platform::toUtf8(name));
    SysFreeString(name);
    EXPECT_EQ(S_OK, acc->get_accName(child(CHILDID_SELF), &name));
    EXPECT_EQ(engine::texts::pages::welcomeSubtitle, platform::toUtf8(name));   // no heading: the subtitle
    SysFreeString(name);
    EXPECT_EQ(E_INVALIDARG, acc->get_accName(child(3), &name));

    // A point on Next is that child; one on the header the client area itself.
    const box next = rect(nextX(W), foot, bw, bh);
    ASSERT_EQ(S_OK, acc->accHitTest(next.left + 5, next.top + 5, &v));
    EXPECT_EQ(1, v.lVal);
    const box header = rect(s(300), s(10), 1, 1);
    ASSERT_EQ(S_OK, acc->accHitTest(header.left, header.top, &v));
    EXPECT_EQ(CHILDID_SELF, v.lVal);
    acc->Release();
}

TEST_F(Keyboard, TabTellsScreenReadersWhereTheFocusIs) {
    static std::vector<std::pair<HWND, LONG>> events;
    events.clear();
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND h, LONG obj, LONG id, DWORD, DWORD) {
            if (obj == OBJID_CLIENT && h == mainWindow()) events.emplace_back(h, id);
        },
        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    press(mainWindow(), VK_TAB);   // Next, the welcome page's first child
    press(mainWindow(), VK_TAB);   // Cancel
    Sleep(50);
    pump();
    UnhookWinEvent(hook);
    const std::vector<std::pair<HWND, LONG>> want = {{mainWindow(), 1}, {mainWindow(), 2}};
    EXPECT_EQ(want, events);
}

namespace {
// What a screen reader finds while the error box is open, asked from inside the box's loop.
struct behindTheBox {
    bool opened = false, windowEnabled = true;
    std::vector<LONG> states;
    HRESULT back = S_OK;
} seen;
void askBehindTheBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowW(L"#32770", platform::utf16Ptr(engine::texts::captions::box).c_str());
    if (!box) return;
    KillTimer(nullptr, id);
    seen.opened = true;
    seen.windowEnabled = IsWindowEnabled(mainWindow());
    IAccessible* acc = clientObject();
    if (acc) {
        LONG n = 0;
        acc->get_accChildCount(&n);
        VARIANT v{};
        for (LONG i = CHILDID_SELF; i <= n; ++i)
            if (acc->get_accState(child(i), &v) == S_OK) seen.states.push_back(v.lVal);
        seen.back = acc->accDoDefaultAction(child(3));   // 上一步
        acc->Release();
    }
    // An action posted before the box opened arrives through the box's loop: it must wait too.
    PostMessageW(mainWindow(), msgAccAction, idBack, 0);
    PostMessageW(box, WM_CLOSE, 0, 0);
}
}   // namespace

TEST_F(Keyboard, BehindTheErrorBoxEveryChildIsUnavailableAndNoActionRuns) {
    HWND w = mainWindow();
    press(w, VK_RETURN);
    ASSERT_EQ(stFolder, record.state);
    SetWindowTextW(pathField(), L" ");   // Next then opens the box "请选择安装文件夹。"
    seen = {};
    SetTimer(nullptr, 0, 100, askBehindTheBox);
    press(w, VK_RETURN);
    pump();
    ASSERT_TRUE(seen.opened);
    EXPECT_FALSE(seen.windowEnabled);
    // The client area and its five children (Browse, the tick box, Back, Next, Cancel).
    ASSERT_EQ(6u, seen.states.size());
    EXPECT_TRUE(seen.states[0] & STATE_SYSTEM_UNAVAILABLE);
    for (std::size_t i = 1; i < seen.states.size(); ++i)
        EXPECT_EQ(LONG(STATE_SYSTEM_UNAVAILABLE), seen.states[i] & ~LONG(STATE_SYSTEM_DEFAULT)) << i;
    EXPECT_EQ(E_FAIL, seen.back);
    EXPECT_EQ(stFolder, record.state);   // Back did not run behind the box
    EXPECT_TRUE(IsWindowEnabled(w));
    IAccessible* acc = clientObject();
    ASSERT_TRUE(acc);
    VARIANT v{};
    ASSERT_EQ(S_OK, acc->get_accState(child(3), &v));
    EXPECT_EQ(LONG(STATE_SYSTEM_FOCUSABLE), v.lVal);   // usable again once the box is gone
    acc->Release();
}

TEST_F(Keyboard, TheTickBoxAndEveryPageChangeAreAnnounced) {
    static std::vector<std::pair<DWORD, LONG>> events;   // event, child
    events.clear();
    effects::invalidate(record);   // the page set by SetUp, as a rule would have left it
    pump();
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
        [](HWINEVENTHOOK, DWORD e, HWND h, LONG obj, LONG id, DWORD, DWORD) {
            if (obj == OBJID_CLIENT && h == mainWindow() &&
                (e == EVENT_OBJECT_STATECHANGE || e == EVENT_OBJECT_NAMECHANGE))
                events.emplace_back(e, id);
        },
        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    HWND w = mainWindow();
    const auto delivered = [] {
        Sleep(50);
        pump();
    };
    press(w, VK_RETURN);   // to the folder page
    delivered();
    // The tick box by a click, by a key and by a screen reader.
    const LPARAM tick = MAKELPARAM(s(30), s(220));
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, tick);
    SendMessageW(w, WM_LBUTTONUP, 0, tick);
    press(w, VK_TAB);
    press(pathField(), VK_TAB);
    press(w, VK_TAB);
    ASSERT_EQ(idDesktop, record.focus);
    press(w, VK_SPACE);
    IAccessible* acc = clientObject();
    ASSERT_TRUE(acc);
    EXPECT_EQ(S_OK, acc->accDoDefaultAction(child(2)));
    acc->Release();
    delivered();
    EXPECT_FALSE(record.desktopShortcut.load());   // three changes
    SendMessageW(w, msgAccAction, idBack, 0);
    delivered();
    UnhookWinEvent(hook);
    const std::vector<std::pair<DWORD, LONG>> want = {
        {EVENT_OBJECT_NAMECHANGE, CHILDID_SELF},   // the folder page
        {EVENT_OBJECT_STATECHANGE, 2},           {EVENT_OBJECT_STATECHANGE, 2},
        {EVENT_OBJECT_STATECHANGE, 2},           {EVENT_OBJECT_NAMECHANGE, CHILDID_SELF},   // the welcome page again
    };
    EXPECT_EQ(want, events);
}

TEST(KeyboardAccess, FromAnotherApartment) {
    // A screen reader calls from another process: the object is marshalled. Another thread of
    // this process, in the multithreaded apartment, takes the same path while this one pumps.
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    open(true);
    struct result {
        HRESULT hr = E_FAIL;
        LONG count = 0;
        std::wstring name;
        LONG state = 0;
        HWND wnd;
    } r;
    r.wnd = mainWindow();
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* r = static_cast<result*>(p);
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            IAccessible* acc = nullptr;
            r->hr = AccessibleObjectFromWindow(r->wnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&acc));
            if (acc) {
                acc->get_accChildCount(&r->count);
                BSTR name = nullptr;
                if (acc->get_accName(child(1), &name) == S_OK) r->name = name;
                SysFreeString(name);
                VARIANT v{};
                if (acc->get_accState(child(1), &v) == S_OK) r->state = v.lVal;
                acc->Release();
            }
            CoUninitialize();
            return 0;
        },
        &r, 0, nullptr);
    ASSERT_TRUE(t);
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(t, 10) == WAIT_TIMEOUT && GetTickCount() - start < 5000) pump();
    CloseHandle(t);
    EXPECT_EQ(S_OK, r.hr);
    EXPECT_EQ(2, r.count);   // the uninstaller's first page: Uninstall, Cancel
    EXPECT_EQ(L"卸载", r.name);
    EXPECT_EQ(LONG(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_DEFAULT), r.state);
    close();
    CoUninitialize();
}
