// The real wizard window, opened by the same start-up code as the program: class, title, style,
// path field, its answers to the system's messages, clicks and the worker messages.
//
// Under Xvfb there is no window manager, and Wine waits two seconds for one on every destruction
// of a framed window: the install-mode checks share one window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "engine/product/texts.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/reporting/log_win.hpp"
#include "fixture_files.hpp"
#include "worker_support.hpp"
#include "expected_hits.hpp"
#include "platform/paths.hpp"
#include "platform/wide_win.hpp"
#include "render/draw_win.hpp"
#include "state/state.hpp"
#include "test_state.hpp"
#include "wizard/effects.hpp"
#include "wizard/window.hpp"
#include "wizard/window_win.hpp"
#include "wizard_window.hpp"

using namespace state;
using namespace wizard;

// RECT is the platform's, in the global namespace: so are its comparison and printing.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& o, const RECT& r) {
    return o << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

using wizardwindow::close;
using wizardwindow::mainWindow;
using wizardwindow::open;
using wizardwindow::record;

// Dispatches what is queued for this thread until the condition holds or two seconds pass.
template <typename F>
bool pumpUntil(F done) {
    const DWORD start = GetTickCount();
    MSG m;
    while (!done()) {
        if (GetTickCount() - start > 2000) return false;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) continue;   // the loop of main is not running here
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (!done()) Sleep(5);
    }
    return true;
}

// A complete paint of the whole client area, now.
void repaint() { RedrawWindow(mainWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

RECT client() {
    RECT r{};
    GetClientRect(mainWindow(), &r);
    return r;
}

// The display's DPI (the prefix's LogPixels): these checks run at 96, 144 and 192 DPI.
const int dpi = static_cast<int>(GetDpiForSystem());
// The window's outer size and the path field's box at this DPI.
struct sizes {
    int dpi, windowW, windowH;
    RECT edit;   // left, top, right, bottom in the client area
};
const sizes sizesAt[] = {
    {96, 600, 520, {28, 168, 458, 194}}, {144, 900, 780, {42, 252, 687, 291}}, {192, 1200, 1040, {56, 336, 916, 388}}};
const sizes& own = dpi >= 192 ? sizesAt[2] : dpi >= 144 ? sizesAt[1] : sizesAt[0];

// The table's regions, written for one client area per DPI. The frame's share of the window
// depends on the caption's font, so the window is first sized to give exactly that client area:
// the painter must follow the client area, not the window's size.
std::vector<hit> expectedHits(const char* page, const expected::geometry& g = expected::geometryAt(dpi)) {
    const RECT c = client();
    if (c.right != g.clientW || c.bottom != g.clientH) {
        RECT r{};
        GetWindowRect(mainWindow(), &r);
        SetWindowPos(mainWindow(), nullptr, 0, 0, r.right - r.left + g.clientW - c.right,
                     r.bottom - r.top + g.clientH - c.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        repaint();
    }
    EXPECT_EQ(g.clientW, client().right);
    EXPECT_EQ(g.clientH, client().bottom);
    return expected::named(expected::pages(g), page).hits;
}

RECT editRect() {
    RECT r{};
    GetWindowRect(reinterpret_cast<HWND>(record.pathEdit), &r);
    MapWindowPoints(nullptr, mainWindow(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

}   // namespace

class InstallWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { open(false); }
    static void TearDownTestSuite() { close(); }
    void SetUp() override {
        ASSERT_EQ(own.dpi, dpi) << "a display of 96, 144 or 192 DPI";
        ASSERT_TRUE(mainWindow());
        // Its own size again, whatever an earlier check made of it.
        SetWindowPos(mainWindow(), nullptr, 0, 0, own.windowW, own.windowH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        record.state = stWelcome;
        record.busy = false;
        record.stopping = false;
        effects::showEdit(record, false);
    }
};

TEST_F(InstallWindow, ClassTitleStyleAndPlace) {
    HWND w = mainWindow();
    wchar_t text[64] = {};
    GetClassNameW(w, text, 64);
    EXPECT_STREQ(L"OrvikSetupWizard", text);
    GetWindowTextW(w, text, 64);
    EXPECT_EQ(platform::utf16Ptr(engine::texts::captions::installer), text);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    EXPECT_EQ(DWORD(0x12CA0000), style & 0x12CA0000u);
    // Neither resized nor maximised.
    EXPECT_EQ(0u, style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MAXIMIZE | WS_MINIMIZE));
    EXPECT_TRUE(IsWindowVisible(w));   // visible from its creation
    EXPECT_EQ(0u, GetClassLongPtrW(w, GCL_STYLE));
    // The class background is a brush of the background colour.
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HBRUSH>(GetClassLongPtrW(w, GCLP_HBRBACKGROUND)), sizeof lb, &lb));
    EXPECT_EQ(UINT(BS_SOLID), lb.lbStyle);
    EXPECT_EQ(RGB(5, 31, 56), lb.lbColor);

    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(own.windowW, r.right - r.left);
    EXPECT_EQ(own.windowH, r.bottom - r.top);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - own.windowW) / 2, r.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - own.windowH) / 2, r.top);
    // The frame takes its share: the painter works with the client area it is given.
    RECT c = client();
    EXPECT_LT(c.right, own.windowW);
    EXPECT_LT(c.bottom, own.windowH);
    EXPECT_GT(c.right, own.windowW * 5 / 6);
    EXPECT_GT(c.bottom, own.windowH * 4 / 5);

    EXPECT_TRUE(record.appIcon);
    EXPECT_EQ(record.appIcon, handle(SendMessageW(w, WM_GETICON, ICON_BIG, 0)));
    EXPECT_EQ(record.appIcon, handle(SendMessageW(w, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_EQ(record.appIcon, handle(loadAppIcon(record)));   // looked up once
}

TEST_F(InstallWindow, PathFieldIsHiddenWithTheDefaultFolder) {
    HWND e = reinterpret_cast<HWND>(record.pathEdit);
    ASSERT_TRUE(e);
    EXPECT_EQ(e, GetDlgItem(mainWindow(), 100));
    wchar_t cls[16] = {};
    GetClassNameW(e, cls, 16);
    EXPECT_EQ(0, _wcsicmp(L"EDIT", cls)) << platform::toUtf8(cls);
    EXPECT_FALSE(IsWindowVisible(e));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(e, GWL_STYLE));
    EXPECT_EQ(DWORD(0x40010080), style & 0x40010080u);
    EXPECT_EQ(0u, style & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongPtrW(e, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(own.edit, editRect());   // 28, 168, 430 x 26 at 96 DPI
    wchar_t text[MAX_PATH] = {};
    GetWindowTextW(e, text, MAX_PATH);
    EXPECT_EQ(engine::defaultInstallDir(), platform::toUtf8(text));
    EXPECT_EQ(render::fontOf(render::font::body), reinterpret_cast<HFONT>(SendMessageW(e, WM_GETFONT, 0, 0)));

    // Shown and put back at its place.
    SetWindowPos(e, nullptr, 0, 0, 10, 10, SWP_NOZORDER);
    effects::showEdit(record, true);
    effects::layoutEdit(record);
    EXPECT_TRUE(IsWindowVisible(e));
    EXPECT_EQ(own.edit, editRect());
    effects::showEdit(record, false);
    EXPECT_FALSE(IsWindowVisible(e));
}

TEST_F(InstallWindow, PaintRecordsThePageRegionsForTheClientArea) {
    repaint();
    EXPECT_EQ(expectedHits("stWelcome"), record.hits) << expected::describe(record.hits);
    record.busy = true;
    repaint();
    EXPECT_EQ(expectedHits("stWelcome busy"), record.hits);
}

TEST_F(InstallWindow, AnswersToSystemMessages) {
    HWND w = mainWindow();
    EXPECT_EQ(1, SendMessageW(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(1, SendMessageW(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)));
    const handle cursor = record.arrowCursor;
    record.arrowCursor = 0;
    EXPECT_EQ(1, SendMessageW(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    record.arrowCursor = cursor;

    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(1, SendMessageW(w, WM_ERASEBKGND, WPARAM(dc), 0));
    // The path field: light text on the panel colour, and a brush of that colour behind it.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(w, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(record.pathEdit)));
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObjectW(brush, sizeof lb, &lb));
    EXPECT_EQ(RGB(5, 46, 79), lb.lbColor);
    EXPECT_EQ(RGB(242, 242, 242), GetTextColor(dc));
    EXPECT_EQ(RGB(5, 46, 79), GetBkColor(dc));
    EXPECT_EQ(OPAQUE, GetBkMode(dc));
    DeleteDC(dc);
}

TEST_F(InstallWindow, AClickIsAPressAndAReleaseOnTheSameElementOfTheSamePage) {
    repaint();
    const std::vector<hit> hs = record.hits;
    ASSERT_EQ(2u, hs.size());
    ASSERT_EQ(idCancel, hs[0].id);
    ASSERT_EQ(idNext, hs[1].id);
    const rect cancel = hs[0].r, next = hs[1].r;
    HWND w = mainWindow();
    const auto click = [w](LPARAM down, LPARAM up) {
        SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, down);
        SendMessageW(w, WM_LBUTTONUP, 0, up);
    };
    // Right and bottom are outside; a release at x = -1 (lParam 0xFFFF) is outside too.
    click(at(next.right, next.top), at(next.right, next.top));
    click(at(next.left, next.bottom), at(next.left, next.bottom));
    click(at(next.left, next.top), 0xFFFF);
    SendMessageW(w, WM_LBUTTONUP, 0, at(next.left, next.top));     // a release alone
    click(at(next.left, next.top), at(cancel.left, cancel.top));   // pressed on Next, released on Cancel
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(stWelcome, record.state);
    // A box or another window taking the mouse between press and release voids the press.
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at(next.left, next.top));
    EXPECT_EQ(w, GetCapture());
    ReleaseCapture();
    SendMessageW(w, WM_LBUTTONUP, 0, at(next.left, next.top));
    EXPECT_EQ(stWelcome, record.state);

    // The press takes the mouse, as a Windows button's does, and the release lets it go: pressed
    // at the left and top of Next, released within it.
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at(next.left, next.top));
    EXPECT_EQ(w, GetCapture());
    SendMessageW(w, WM_LBUTTONUP, 0, at(next.right - 1, next.bottom - 1));
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(stFolder, record.state);
    EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(record.pathEdit)));
    repaint();
    EXPECT_EQ(expectedHits("stFolder"), record.hits);

    // Pressed on the folder page's Next, then Back by a screen reader before the release: the
    // welcome page has its Next at the same place, but that one was not pressed.
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at(next.left, next.top));
    SendMessageW(w, msgAccAction, idBack, 0);
    ASSERT_EQ(stWelcome, record.state);
    repaint();
    SendMessageW(w, WM_LBUTTONUP, 0, at(next.left, next.top));
    EXPECT_EQ(stWelcome, record.state);
}

TEST_F(InstallWindow, PressingTheGreyedCancelNeverFinishesOnTheNextPage) {
    // Cancel is greyed while the install runs; Finish appears at its place when it is done.
    const rect right = expected::geometryAt(dpi).right;
    expectedHits("stDone");   // the client area the table's rectangles are for
    HWND w = mainWindow();
    record.state = stInstalling;
    record.busy = true;
    repaint();
    ASSERT_TRUE(record.hits.empty());
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at(right.left + 5, right.top + 5));
    EXPECT_EQ(nullptr, GetCapture());   // nothing pressed, nothing held
    PostMessageW(w, msgDone, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return record.state == stDone && !record.hits.empty(); }));
    ASSERT_EQ(expectedHits("stDone"), record.hits);
    SendMessageW(w, WM_LBUTTONUP, 0, at(right.left + 5, right.top + 5));
    EXPECT_TRUE(IsWindow(w)) << "the release alone finished the wizard";
    EXPECT_EQ(stDone, record.state);
}

namespace {
// The texts of the error box that Next opens, read from inside its loop and the box then closed.
std::vector<std::wstring> boxTexts;
void readAndCloseTheBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowW(L"#32770", platform::utf16Ptr(engine::texts::captions::box).c_str());
    if (!box) return;   // not open yet
    KillTimer(nullptr, id);
    EnumChildWindows(
        box,
        [](HWND c, LPARAM) -> BOOL {
            wchar_t t[512] = {};
            GetWindowTextW(c, t, 512);
            boxTexts.push_back(t);
            return TRUE;
        },
        0);
    PostMessageW(box, WM_CLOSE, 0, 0);
}
}   // namespace

TEST_F(InstallWindow, BadNamesAndMissingDrivesAreRefusedBeforeAnythingIsMade) {
    HWND w = mainWindow();
    const std::string base = "C:\\OrvikNameCheck";
    using engine::texts::folder::badName;
    using platform::nameFault;
    const struct {
        std::string dir;
        std::string text;
    } cases[] = {
        {base + "\\Apps\\Orvik-gauge仪表. .", badName({nameFault::trailingDotOrSpace, "Orvik-gauge仪表. ."})},
        {base + "\\NUL\\Orvik-gauge仪表", badName({nameFault::deviceName, "NUL"})},
        {base + "\\a*b", badName({nameFault::badCharacter, "a*b", '*'})},
        {"Q:\\Apps\\Orvik-gauge仪表", engine::texts::folder::driveMissing("Q:")},   // the prefix has no Q:
        // Its files past MAX_PATH: nothing there could be started or removed.
        {base + "\\" + std::string(240, 'x'), std::string(engine::texts::folder::tooLong)},
    };
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(platform::utf16Ptr(base).c_str()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        record.state = stFolder;
        effects::showEdit(record, true);
        effects::setEditText(record, c.dir);
        boxTexts.clear();
        SetTimer(nullptr, 0, 100, readAndCloseTheBox);
        SendMessageW(w, msgAccAction, idNext, 0);   // Next, through the same rules as a click
        EXPECT_EQ(stFolder, record.state);
        EXPECT_FALSE(record.busy.load());
        EXPECT_NE(boxTexts.end(), std::find(boxTexts.begin(), boxTexts.end(), platform::utf16Ptr(c.text)));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(platform::utf16Ptr(base).c_str()));
        EXPECT_EQ(c.dir, effects::getEditText(record));   // kept for the user to mend
    }
}

// A worker's failure reaches the log once: from the box that shows it, not from the worker's sink
// as well.
TEST_F(InstallWindow, AWorkersFailureIsLoggedOnce) {
    const std::string root = platform::toUtf8(fixtures::scratchDir(L"log-once"));
    const std::string taken = root + "\\taken", log = root + "\\setup.log";
    ASSERT_TRUE(support::putFile(taken, "a file where a folder goes"));
    DeleteFileW(platform::utf16Ptr(log).c_str());
    engine::openLog(log);
    record.state = stFolder;
    effects::showEdit(record, true);
    effects::setEditText(record, taken + "\\Gauge");
    boxTexts.clear();
    SetTimer(nullptr, 0, 100, readAndCloseTheBox);
    SendMessageW(mainWindow(), msgAccAction, idNext, 0);
    MSG m;
    for (const DWORD start = GetTickCount(); (record.busy || boxTexts.empty()) && GetTickCount() - start < 20000;) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT) DispatchMessageW(&m);
        Sleep(5);
    }
    engine::openLog("");
    ASSERT_FALSE(record.busy.load());
    const std::string failure = record.errorText.get();
    ASSERT_FALSE(failure.empty());
    // One entry a line: the text's line breaks are blanks in the log.
    const std::string firstLine = failure.substr(0, failure.find('\n'));
    const auto bytes = support::bytesOf(log);
    ASSERT_TRUE(bytes);
    const std::string written(bytes->begin(), bytes->end());
    size_t count = 0;
    for (size_t at = written.find(firstLine); at != std::string::npos; at = written.find(firstLine, at + 1)) ++count;
    EXPECT_EQ(1u, count) << written;
}

TEST_F(InstallWindow, MovedToAScreenOfAnotherDpiItKeepsItsLogicalSize) {
    // Wine has one DPI for every screen and never sends the message: it comes as Windows sends
    // it, with the new DPI and the rectangle the system suggests.
    HWND w = mainWindow();
    RECT before{};
    GetWindowRect(w, &before);
    // To the next DPI up, whose window fits the screen of this one (the prefix's screen grows with
    // its DPI: Wine keeps a window within the screen); from 192 back to 96.
    const sizes& other = dpi == 96 ? sizesAt[1] : dpi == 144 ? sizesAt[2] : sizesAt[0];
    const int to = other.dpi;
    const RECT suggested{100, 20, 100 + other.windowW, 20 + other.windowH};
    record.state = stFolder;
    effects::showEdit(record, true);
    SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(w, &now);
    EXPECT_EQ(suggested, now);
    // The path field: its place and font for the new DPI.
    EXPECT_EQ(other.edit, editRect());
    HFONT body = reinterpret_cast<HFONT>(SendMessageW(reinterpret_cast<HWND>(record.pathEdit), WM_GETFONT, 0, 0));
    EXPECT_EQ(render::fontOf(render::font::body), body);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ prev = SelectObject(dc, body);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    EXPECT_EQ(to == 192 ? 30 : to == 144 ? 23 : 15, tm.tmHeight - tm.tmInternalLeading);
    SelectObject(dc, prev);
    DeleteDC(dc);
    // The page and its regions at the new DPI.
    EXPECT_TRUE(pumpUntil([] { return !GetUpdateRect(mainWindow(), nullptr, FALSE); }));   // repainted
    EXPECT_EQ(expectedHits("stFolder", expected::geometryAt(to)), record.hits) << expected::describe(record.hits);

    // And back.
    SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&before));
    GetWindowRect(w, &now);
    EXPECT_EQ(before, now);
    EXPECT_EQ(own.edit, editRect());
    EXPECT_EQ(expectedHits("stFolder"), record.hits);
}

TEST_F(InstallWindow, ClassRegistrationFailureIsReported) {
    const handle first = record.mainWnd.load();
    // The class is still registered: a second start-up cannot register it and makes no window.
    platform::Status err = openWindow(record);
    ASSERT_TRUE(err);
    EXPECT_EQ(engine::texts::system::windowClassFailed, err->message);
    EXPECT_EQ(first, record.mainWnd.load());
}

TEST(Window, CloseIsRefusedWhileBusy) {
    open(false);
    HWND w = mainWindow();
    record.busy = true;
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(handle(w), record.mainWnd.load());

    record.busy = false;
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(0u, record.mainWnd.load());
    MSG m;
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));   // ends the loop of main
    EXPECT_EQ(0u, m.wParam);
    close();
}

TEST(Window, PostedDoneMovesToTheFinishedPage) {
    open(false);
    record.state = stInstalling;
    record.busy = true;
    repaint();
    EXPECT_TRUE(record.hits.empty());
    PostMessageW(mainWindow(), msgDone, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return !record.busy.load(); }));
    EXPECT_EQ(stDone, record.state);
    // msgDone asked for a repaint: the finished page's Finish is clickable.
    EXPECT_TRUE(pumpUntil([] { return !record.hits.empty(); }));
    EXPECT_EQ(expectedHits("stDone"), record.hits);
    close();
}

TEST(Window, UninstallModeHasNoPathFieldAndFinishesOnRemoved) {
    open(true);
    wchar_t text[64] = {};
    GetWindowTextW(mainWindow(), text, 64);
    EXPECT_EQ(platform::utf16Ptr(engine::texts::captions::uninstaller), text);
    EXPECT_EQ(0u, record.pathEdit);
    EXPECT_EQ(nullptr, FindWindowExW(mainWindow(), nullptr, L"EDIT", nullptr));
    EXPECT_FALSE(record.installDir.get().empty());
    EXPECT_EQ(platform::folderPart(engine::exePath()), record.installDir.get());

    record.state = stRemoving;
    record.busy = true;
    PostMessageW(mainWindow(), msgDone, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return !record.busy.load(); }));
    EXPECT_EQ(stRemoved, record.state);
    EXPECT_TRUE(pumpUntil([] { return !record.hits.empty(); }));
    EXPECT_EQ(expectedHits("stRemoved"), record.hits);
    close();
}
