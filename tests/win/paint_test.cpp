// The real painter into a memory bitmap: every page of both modes, the regions it records and
// the colours of the places away from text; the primitives' GDI details.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "expected_hits.hpp"
#include "render/draw_win.hpp"
#include "render/paint_win.hpp"
#include "state/state.hpp"
#include "test_state.hpp"

using namespace render;
using namespace wizard;

namespace {

// A W x H 32-bit top-down bitmap selected into a memory context: the "screen" a paint lands on.
struct canvas {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ prev = nullptr;
    std::uint32_t* bits = nullptr;
    int W = 0, H = 0;
    canvas(int w, int h) : W(w), H(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<std::uint32_t*>(p);
        prev = SelectObject(dc, bmp);
        for (int i = 0; i < w * h; ++i) bits[i] = 0x00FF00FF;   // magenta: "not painted"
    }
    ~canvas() {
        SelectObject(dc, prev);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    colour at(int x, int y) const {
        GdiFlush();
        std::uint32_t p = bits[y * W + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Whether any pixel of the box differs from c.
    bool anyOtherThan(colour c, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) != c) return true;
        return false;
    }
};

// A hidden frameless window: its client area is exactly W x H, as paintWizard reads it.
struct testWindow {
    HWND wnd;
    testWindow(int w, int h) {
        wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, w, h, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    }
    ~testWindow() { DestroyWindow(wnd); }
};

std::string hexColour(colour c) {
    char b[16];
    snprintf(b, sizeof b, "0x%06X", unsigned(c));
    return b;
}

class Paint : public ::testing::Test {
protected:
    static constexpr int W = 594, H = 491;
    void SetUp() override {
        resetForTest();
        createFonts();   // as start-up makes them
    }
    void TearDown() override { deleteFonts(); }
    // Paints the current state through the real entry point into a fresh canvas.
    void paint(canvas& c) {
        testWindow t(W, H);
        ASSERT_TRUE(t.wnd);
        paintWizard(t.wnd, c.dc);
    }
};

#define EXPECT_COLOUR(want, cv, x, y) \
    EXPECT_EQ(hexColour(want), hexColour((cv).at(x, y))) << "at " << (x) << "," << (y)

} // namespace

TEST_F(Paint, EveryPageRecordsItsRegionsAndPaintsItsBands) {
    for (const auto& p : expected::allPages)
        for (bool busy : {false, true})
            for (bool stopping : {false, true}) {
                SCOPED_TRACE(std::string(p.name) + " busy=" + std::to_string(busy) + " stopping=" +
                             std::to_string(stopping));
                WizardState& w = ws();
                w.uninstallMode = p.uninstallMode;
                w.state = p.state;
                w.busy = busy;
                w.stopping = stopping;
                w.installDir.set("C:\\users\\u\\AppData\\Local\\Programs\\Orvik-gauge仪表");
                w.statusText.set("正在写入程序文件…");
                w.existingDir = "C:\\旧\\Orvik-gauge仪表";
                w.existingVersion = "1.1.0";
                w.hits = {{99, {0, 0, 1, 1}}};   // must be replaced, not appended to
                canvas c(W, H);
                paint(c);
                auto want = expected::hits(p, busy, stopping, W, H);
                EXPECT_EQ(want, w.hits) << "want " << expected::describe(want) << "\ngot  " << expected::describe(w.hits);

                EXPECT_COLOUR(clrPanel, c, W - 10, 4);        // header band, right of the title
                EXPECT_COLOUR(clrAccent, c, 3, 28);           // accent strip
                EXPECT_COLOUR(clrBackground, c, W - 10, 300); // body margin
                EXPECT_COLOUR(clrPanel, c, 10, H - 10);       // footer band
                EXPECT_COLOUR(clrPanel, c, W - 10, H - 28);   // right of the last button
                // Some title text in the header: pixels near clrText left of the band's end.
                bool titleInk = false;
                for (int y = 8; y < 32 && !titleInk; ++y)
                    for (int x = 20; x < 300 && !titleInk; ++x) {
                        colour k = c.at(x, y);
                        titleInk = GetRValue(k) > 200 && GetGValue(k) > 200 && GetBValue(k) > 200;
                    }
                EXPECT_TRUE(titleInk);
            }
}

TEST_F(Paint, ButtonFacesByEnabledAndPrimary) {
    struct row {
        bool uninstallMode;
        std::int64_t state;
        bool busy;
        std::vector<std::pair<int, colour>> faces;   // button x offset from the right edge, face
    };
    const row rows[] = {
        {false, stWelcome, false, {{108, clrButton}, {206, clrAccent}}},
        {false, stWelcome, true, {{108, clrDisabled}, {206, clrDisabled}}},   // a disabled primary too
        {false, stFolder, false, {{108, clrButton}, {206, clrAccent}, {304, clrButton}}},
        {false, stInstalling, false, {{108, clrDisabled}}},
        {false, stDone, true, {{108, clrAccent}}},
        {false, stExisting, false, {{108, clrButton}, {226, clrButton}, {324, clrAccent}}},
        {true, stConfirm, false, {{108, clrButton}, {206, clrAccent}}},
        {true, stRemoving, false, {{108, clrDisabled}}},
        {true, stRemoved, false, {{108, clrAccent}}},
    };
    for (const row& r : rows) {
        resetForTest();
        createFonts();
        ws().uninstallMode = r.uninstallMode;
        ws().state = r.state;
        ws().busy = r.busy;
        canvas c(W, H);
        paint(c);
        SCOPED_TRACE("mode " + std::to_string(r.uninstallMode) + " page " + std::to_string(r.state));
        for (auto [off, face] : r.faces) {
            EXPECT_COLOUR(face, c, W - off + 4, H - 28);    // left end of the face, mid-height
            EXPECT_COLOUR(face, c, W - off + 44, H - 40);   // top edge of the face, above the label
        }
        // No button beyond the listed ones.
        int leftmost = 20;
        for (auto [off, face] : r.faces) leftmost = std::max(leftmost, off);
        EXPECT_FALSE(c.anyOtherThan(clrPanel, 0, H - 56, W - leftmost - 2, H));
        deleteFonts();
    }
}

TEST_F(Paint, RunningPageGreysBothButtonsWhileStopping) {
    ws().state = stAppRunning;
    ws().busy = true;
    ws().stopping = true;
    canvas c(W, H);
    paint(c);
    EXPECT_TRUE(ws().hits.empty());
    EXPECT_COLOUR(clrDisabled, c, W - 108 + 4, H - 28);
    EXPECT_COLOUR(clrDisabled, c, W - 206 + 4, H - 28);
}

TEST_F(Paint, TickBoxBothWaysAndBrowse) {
    ws().state = stFolder;
    for (bool ticked : {true, false}) {
        ws().desktopShortcut = ticked;
        canvas c(W, H);
        paint(c);
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        const colour face = ticked ? clrAccent : clrTrack;
        EXPECT_COLOUR(face, c, 26, 225);
        EXPECT_COLOUR(face, c, 35, 215);
        EXPECT_COLOUR(clrBackground, c, 50, 225);   // gap between box and label
        // The tick mark: ink inside the box only when ticked.
        EXPECT_EQ(ticked, c.anyOtherThan(face, 29, 219, 41, 231));
        EXPECT_COLOUR(clrButton, c, 468 + 4, 181);   // Browse, not primary
    }
}

TEST_F(Paint, ProgressTrackAndFill) {
    struct row {
        std::int64_t progress;
        std::int32_t accentUpTo;   // x offset from the bar's left edge where the accent ends
    };
    // A bar of W - 48 = 546: 30 -> 163, 75 -> 409 (ends away from the centred label); 1 -> raised
    // to the height 16; 0 and -5 -> none; 250 -> all.
    const row rows[] = {{30, 163}, {75, 409}, {1, 16}, {0, 0}, {-5, 0}, {250, 546}};
    for (bool uninstall : {false, true})
        for (const row& r : rows) {
            resetForTest();
            createFonts();
            ws().uninstallMode = uninstall;
            ws().state = uninstall ? stRemoving : stInstalling;
            ws().busy = true;
            ws().progress = r.progress;
            canvas c(W, H);
            paint(c);
            SCOPED_TRACE("progress " + std::to_string(r.progress));
            const int x0 = 24, mid = 126;
            if (r.accentUpTo > 0) {
                EXPECT_COLOUR(clrAccent, c, x0 + 8, mid);
                EXPECT_COLOUR(clrAccent, c, x0 + r.accentUpTo - 9, mid);
            }
            if (r.accentUpTo < 546) {
                EXPECT_COLOUR(clrTrack, c, x0 + r.accentUpTo + 9, mid);
                EXPECT_COLOUR(clrTrack, c, x0 + 546 - 9, mid);
            }
            EXPECT_COLOUR(clrBackground, c, x0 + 8, 117);   // just above the bar
            EXPECT_COLOUR(clrBackground, c, x0 + 8, 134);   // just below
            EXPECT_TRUE(ws().hits.empty());
            deleteFonts();
        }
}

TEST_F(Paint, FailedBufferKeepsTheLastRegions) {
    ws().state = stWelcome;
    canvas c(W, H);
    paint(c);
    auto last = ws().hits;
    ASSERT_EQ(2u, last.size());
    ws().state = stDone;
    testWindow t(W, H);
    paintWizard(t.wnd, reinterpret_cast<HDC>(std::uintptr_t(0xDEAD0)));   // no memory context can be made for it
    EXPECT_EQ(last, ws().hits);
}

TEST(Fonts, MadeWithTheFourteenArgumentsAndAChineseFace) {
    HFONT f = mkFont(-18, 600, "宋体");
    ASSERT_TRUE(f);
    LOGFONTW lf{};
    ASSERT_EQ(int(sizeof lf), GetObjectW(f, sizeof lf, &lf));
    EXPECT_EQ(-18, lf.lfHeight);
    EXPECT_EQ(0, lf.lfWidth);
    EXPECT_EQ(0, lf.lfEscapement);
    EXPECT_EQ(0, lf.lfOrientation);
    EXPECT_EQ(600, lf.lfWeight);
    EXPECT_EQ(0, lf.lfItalic);
    EXPECT_EQ(0, lf.lfUnderline);
    EXPECT_EQ(0, lf.lfStrikeOut);
    EXPECT_EQ(134, lf.lfCharSet);
    EXPECT_EQ(0, lf.lfOutPrecision);
    EXPECT_EQ(0, lf.lfClipPrecision);
    EXPECT_EQ(5, lf.lfQuality);
    EXPECT_EQ(2, lf.lfPitchAndFamily);
    EXPECT_STREQ(L"宋体", lf.lfFaceName);

    // The face resolves to a font that has the Chinese glyphs (not boxes).
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ prev = SelectObject(dc, f);
    const wchar_t text[] = L"安装程序仪表卸载";
    WORD glyphs[8] = {};
    ASSERT_EQ(DWORD(8), GetGlyphIndicesW(dc, text, 8, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
    for (WORD g : glyphs) EXPECT_NE(0xFFFF, g);
    SelectObject(dc, prev);
    DeleteDC(dc);
    DeleteObject(f);

    resetForTest();
    createFonts();
    // Every font draws a one-stroke character: a face whose small sizes lose thin strokes
    // (WenQuanYi Zen Hei's bitmaps under Wine drop "一" at 13 px) shows broken texts.
    for (HFONT font : {fontOf(font::title), fontOf(font::body), fontOf(font::small), fontOf(font::big)}) {
        canvas c(40, 40);
        fillRectC(c.dc, 0, 0, 40, 40, clrBackground);
        drawStr(c.dc, 0, 0, 40, 40, "一", clrText, font, DT_CENTER | DT_VCENTER);
        EXPECT_TRUE(c.anyOtherThan(clrBackground, 0, 0, 40, 40));
    }
    struct row {
        handle h;
        int height, weight;
    };
    for (row r : {row{ws().fontTitle, -18, 600}, row{ws().fontBody, -15, 400}, row{ws().fontSmall, -13, 400},
                  row{ws().fontBig, -22, 700}}) {
        LOGFONTW l{};
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(r.h), sizeof l, &l));
        EXPECT_EQ(r.height, l.lfHeight);
        EXPECT_EQ(r.weight, l.lfWeight);
        EXPECT_STREQ(L"宋体", l.lfFaceName);
    }
    deleteFonts();
}

TEST(Primitives, ShapesRestoreBrushAndPenTextKeepsItsFont) {
    canvas c(64, 64);
    HGDIOBJ brush = GetStockObject(GRAY_BRUSH), pen = GetStockObject(WHITE_PEN);
    SelectObject(c.dc, brush);
    SelectObject(c.dc, pen);
    // The pair around one shape: the shape's brush and pen exist in between, and not after.
    selection s = selBrush(c.dc, clrAccent);
    EXPECT_EQ(brush, s.prevBrush);
    EXPECT_EQ(pen, s.prevPen);
    EXPECT_EQ(HGDIOBJ(s.brush), GetCurrentObject(c.dc, OBJ_BRUSH));
    EXPECT_EQ(HGDIOBJ(s.pen), GetCurrentObject(c.dc, OBJ_PEN));
    LOGPEN lp{};
    ASSERT_TRUE(GetObjectW(s.pen, sizeof lp, &lp));
    EXPECT_EQ(UINT(PS_SOLID), lp.lopnStyle);
    EXPECT_EQ(1, lp.lopnWidth.x);
    EXPECT_EQ(clrAccent, lp.lopnColor);
    unsel(c.dc, s.prevBrush, s.prevPen, s.brush, s.pen);
    EXPECT_EQ(brush, GetCurrentObject(c.dc, OBJ_BRUSH));
    EXPECT_EQ(pen, GetCurrentObject(c.dc, OBJ_PEN));
    EXPECT_EQ(0u, GetObjectType(s.brush));
    EXPECT_EQ(0u, GetObjectType(s.pen));

    fillRectC(c.dc, 2, 2, 10, 10, clrAccent);
    fillRound(c.dc, 20, 2, 30, 16, 16, clrTrack);
    EXPECT_EQ(brush, GetCurrentObject(c.dc, OBJ_BRUSH));
    EXPECT_EQ(pen, GetCurrentObject(c.dc, OBJ_PEN));
    // Outline and fill in one colour, right and bottom outside.
    EXPECT_COLOUR(clrAccent, c, 2, 2);
    EXPECT_COLOUR(clrAccent, c, 11, 11);
    EXPECT_COLOUR(0xFF00FF, c, 12, 11);
    EXPECT_COLOUR(0xFF00FF, c, 11, 12);
    EXPECT_COLOUR(clrTrack, c, 35, 10);
    EXPECT_COLOUR(0xFF00FF, c, 20, 2);   // rounded corner left unpainted

    HFONT a = mkFont(-13, 400, "宋体"), b = mkFont(-15, 400, "宋体");
    SelectObject(c.dc, a);
    drawStr(c.dc, 0, 20, 60, 20, "x", clrText, nullptr, 0);
    EXPECT_EQ(HGDIOBJ(a), GetCurrentObject(c.dc, OBJ_FONT));   // 0 keeps the current font
    drawStr(c.dc, 0, 20, 60, 20, "x", clrText, b, 0);
    EXPECT_EQ(HGDIOBJ(b), GetCurrentObject(c.dc, OBJ_FONT));   // the given one stays selected
    EXPECT_EQ(TRANSPARENT, GetBkMode(c.dc));
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Primitives, TextLengthCountsUtf16CodeUnits) {
    HFONT f = mkFont(-15, 400, "宋体");
    // "𝄞W" is three code units: a length counted in characters would drop the final letter.
    auto ink = [&](const char* text, const wchar_t* reference) {
        canvas c(80, 24);
        fillRectC(c.dc, 0, 0, 80, 24, clrBackground);
        if (text) {
            drawStr(c.dc, 0, 0, 80, 24, text, clrText, f, 0);
        } else {
            SelectObject(c.dc, f);
            SetBkMode(c.dc, TRANSPARENT);
            SetTextColor(c.dc, clrText);
            RECT r{0, 0, 80, 24};
            DrawTextW(c.dc, reference, int(wcslen(reference)), &r, DT_SINGLELINE | DT_NOPREFIX);
        }
        GdiFlush();
        return std::vector<std::uint32_t>(c.bits, c.bits + 80 * 24);
    };
    EXPECT_EQ(ink(nullptr, L"\U0001D11EW"), ink("\xF0\x9D\x84\x9EW", nullptr));
    EXPECT_NE(ink(nullptr, L"\U0001D11E"), ink("\xF0\x9D\x84\x9EW", nullptr));
    // A line feed does not break a single line: nothing lands on a second line.
    canvas tall(80, 48);
    fillRectC(tall.dc, 0, 0, 80, 48, clrBackground);
    drawStr(tall.dc, 0, 0, 80, 48, "A\nB", clrText, f, 0);
    EXPECT_TRUE(tall.anyOtherThan(clrBackground, 0, 0, 80, 20));
    EXPECT_FALSE(tall.anyOtherThan(clrBackground, 0, 24, 80, 48));
    DeleteObject(f);
}

TEST(Primitives, EnabledButtonRecordsOneRegionDisabledNone) {
    resetForTest();
    canvas c(200, 60);
    drawBtn(c.dc, 10, 12, 88, 32, "下一步", idNext, true, true);
    drawBtn(c.dc, 100, 12, 88, 32, "取消", idCancel, false, false);
    ASSERT_EQ(1u, ws().hits.size());
    EXPECT_EQ((hit{idNext, {10, 12, 98, 44}}), ws().hits[0]);
    EXPECT_COLOUR(clrAccent, c, 14, 28);
    EXPECT_COLOUR(clrDisabled, c, 104, 28);
}
