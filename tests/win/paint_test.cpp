// The real painter into a memory bitmap: every page of both modes, the regions it records and
// the colours of the places away from text; the primitives' GDI details.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "expected_hits.hpp"
#include "engine/product/texts.hpp"
#include "platform/wide_win.hpp"
#include "render/draw_win.hpp"
#include "render/paint_win.hpp"
#include "state/state.hpp"
#include "test_state.hpp"

using namespace render;
using namespace state;

namespace {

// The record the painter is handed here.
WizardState record;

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
    // Whether some pixel of the box has exactly the colour c.
    bool anyOf(colour c, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) == c) return true;
        return false;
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

// The nine colours as the screen shows them (R, G, B), written out apart from the program's
// constants: every probe below checks what a person sees.
namespace rgb {
constexpr colour background = RGB(5, 31, 56), panel = RGB(5, 46, 79), text = RGB(242, 242, 242),
                 muted = RGB(178, 168, 153), accent = RGB(74, 213, 229), onAccent = RGB(56, 31, 5),
                 button = RGB(24, 74, 98), disabled = RGB(8, 36, 56), track = RGB(74, 61, 42);
}

std::string hexColour(colour c) {
    char b[16];
    snprintf(b, sizeof b, "0x%06X", unsigned(c));
    return b;
}

// The display's DPI (the prefix's LogPixels) and its client area and regions: every test here
// runs at 96, 144 and 192 DPI, in a prefix of each.
const int dpi = static_cast<int>(GetDpiForSystem());
const expected::geometry& g = expected::geometryAt(dpi);
// A probe's place at this DPI, from its place at 96 (probes keep away from edges).
int s(int n) { return (n * dpi + 48) / 96; }

class Paint : public ::testing::Test {
protected:
    const int W = g.clientW, H = g.clientH;
    void SetUp() override {
        ASSERT_EQ(g.dpi, dpi) << "a display of 96, 144 or 192 DPI";
        resetForTest(record);
        createFonts(dpi);   // as start-up makes them
    }
    void TearDown() override { deleteGdiObjects(); }
    // Paints the current state through the real entry point into a fresh canvas.
    void paint(canvas& c) {
        testWindow t(W, H);
        ASSERT_TRUE(t.wnd);
        paintWizard(record, t.wnd, c.dc);
    }
};

#define EXPECT_COLOUR(want, cv, x, y) EXPECT_EQ(hexColour(want), hexColour((cv).at(x, y))) << "at " << (x) << "," << (y)

}   // namespace

TEST_F(Paint, EveryPageRecordsItsRegionsAndPaintsItsBands) {
    for (const expected::page& p : expected::pages(g)) {
        SCOPED_TRACE(p.name);
        WizardState& w = record;
        w.uninstallMode = p.uninstallMode;
        w.state = p.state;
        w.busy = p.busy;
        w.stopping = p.stopping;
        w.installDir.set("C:\\users\\u\\AppData\\Local\\Programs\\Orvik-gauge仪表");
        w.statusText.set(std::string(engine::texts::steps::writingApp));
        w.existingDir = "C:\\旧\\Orvik-gauge仪表";
        w.existingVersion = "1.1.0";
        w.hits = {{99, {0, 0, 1, 1}}};   // must be replaced, not appended to
        canvas c(W, H);
        paint(c);
        EXPECT_EQ(p.hits, w.hits) << "want " << expected::describe(p.hits) << "\ngot  " << expected::describe(w.hits);

        EXPECT_COLOUR(rgb::panel, c, W - s(10), s(4));             // header band, right of the title
        EXPECT_COLOUR(rgb::accent, c, s(3), s(28));                // accent strip
        EXPECT_COLOUR(rgb::panel, c, s(6), s(28));                 // the band right of the strip
        EXPECT_COLOUR(rgb::background, c, W - s(10), s(300));      // body margin
        EXPECT_COLOUR(rgb::background, c, s(10), s(56));           // just below the header band
        EXPECT_COLOUR(rgb::background, c, s(10), H - s(56) - 1);   // just above the footer band
        EXPECT_COLOUR(rgb::panel, c, s(10), H - s(56));            // footer band
        EXPECT_COLOUR(rgb::panel, c, W - s(10), H - s(28));        // right of the last button
        // The title in the text colour, the subtitle in the muted one.
        EXPECT_TRUE(c.anyOf(rgb::text, s(20), s(8), s(300), s(32)));
        EXPECT_TRUE(c.anyOf(rgb::muted, s(20), s(32), s(200), s(50)));
        // Every region lies on something drawn: a button face or the tick box, never the bare background.
        for (const hit& h : p.hits)
            EXPECT_NE(hexColour(rgb::background), hexColour(c.at(h.r.left + s(4), h.r.top + s(4))));
    }
}

TEST_F(Paint, ButtonFacesByEnabledAndPrimary) {
    struct row {
        bool uninstallMode;
        page state;
        bool busy;
        std::vector<std::pair<int, colour>> faces;   // button x offset from the right edge, face
    };
    const row rows[] = {
        {false, stWelcome, false, {{108, rgb::button}, {206, rgb::accent}}},
        {false, stWelcome, true, {{108, rgb::disabled}, {206, rgb::disabled}}},   // a disabled primary too
        {false, stFolder, false, {{108, rgb::button}, {206, rgb::accent}, {304, rgb::button}}},
        {false, stInstalling, false, {{108, rgb::disabled}}},
        {false, stDone, true, {{108, rgb::accent}}},
        {false, stExisting, false, {{108, rgb::button}, {226, rgb::button}, {324, rgb::accent}}},
        {true, stConfirm, false, {{108, rgb::button}, {206, rgb::accent}}},
        {true, stRemoving, false, {{108, rgb::disabled}}},
        {true, stRemoved, false, {{108, rgb::accent}}},
    };
    for (const row& r : rows) {
        resetForTest(record);
        createFonts(dpi);
        record.uninstallMode = r.uninstallMode;
        record.state = r.state;
        record.busy = r.busy;
        canvas c(W, H);
        paint(c);
        SCOPED_TRACE("mode " + std::to_string(r.uninstallMode) + " page " + ::testing::PrintToString(r.state));
        for (auto [off, face] : r.faces) {
            EXPECT_COLOUR(face, c, W - s(off) + s(4), H - s(28));    // left end of the face, mid-height
            EXPECT_COLOUR(face, c, W - s(off) + s(44), H - s(40));   // top edge of the face, above the label
        }
        // No button beyond the listed ones.
        int leftmost = 20;
        for (auto [off, face] : r.faces) leftmost = std::max(leftmost, off);
        EXPECT_FALSE(c.anyOtherThan(rgb::panel, 0, H - s(56), W - s(leftmost) - s(2), H));
        // The labels: the primary's in its own colour, a disabled one's muted, a secondary's in the text colour.
        for (auto [off, face] : r.faces) {
            const colour ink = face == rgb::accent ? rgb::onAccent : face == rgb::disabled ? rgb::muted : rgb::text;
            EXPECT_TRUE(c.anyOf(ink, W - s(off) + s(10), H - s(44), W - s(off) + s(78), H - s(12)))
                << "button at W - " << off;
        }
        deleteGdiObjects();
    }
}

TEST_F(Paint, RunningPageGreysBothButtonsWhileStopping) {
    record.state = stAppRunning;
    record.busy = true;
    record.stopping = true;
    canvas c(W, H);
    paint(c);
    EXPECT_TRUE(record.hits.empty());
    EXPECT_COLOUR(rgb::disabled, c, W - s(108) + s(4), H - s(28));
    EXPECT_COLOUR(rgb::disabled, c, W - s(206) + s(4), H - s(28));
}

TEST_F(Paint, TickBoxBothWaysAndBrowse) {
    record.state = stFolder;
    for (bool ticked : {true, false}) {
        record.desktopShortcut = ticked;
        canvas c(W, H);
        paint(c);
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        const colour face = ticked ? rgb::accent : rgb::track;
        EXPECT_COLOUR(face, c, s(26), s(225));
        EXPECT_COLOUR(face, c, s(35), s(215));
        EXPECT_COLOUR(rgb::background, c, s(50), s(225));   // gap between box and label
        // The tick mark: ink inside the box only when ticked, in the colour on the accent.
        EXPECT_EQ(ticked, c.anyOtherThan(face, s(29), s(219), s(41), s(231)));
        EXPECT_EQ(ticked, c.anyOf(rgb::onAccent, s(29), s(219), s(41), s(231)));
        EXPECT_COLOUR(rgb::button, c, s(468) + s(4), s(181));   // Browse, not primary
    }
}

TEST_F(Paint, ProgressTrackAndFill) {
    struct row {
        std::int64_t progress;
        std::int32_t accentUpTo;   // x offset from the bar's left edge where the accent ends, at 96 DPI
    };
    // A bar of W - 48 = 546 at 96 DPI: 30 -> 163, 75 -> 409 (ends away from the centred label);
    // 1 -> raised to the height 16; 0 and -5 -> none; 250 -> all. At the other DPIs the same
    // shares of the wider bar (819 at 144: 245 and 614; 1092 at 192: 327 and 819) and its height.
    const row rows[] = {{30, 163}, {75, 409}, {1, 16}, {0, 0}, {-5, 0}, {250, 546}};
    const int barW = W - s(48), barH = s(16);
    for (bool uninstall : {false, true})
        for (const row& r : rows) {
            const int upTo = r.progress == 1     ? barH
                             : r.progress >= 100 ? barW
                             : r.progress > 0    ? barW * int(r.progress) / 100
                                                 : 0;
            if (dpi == 96) {
                ASSERT_EQ(r.accentUpTo, upTo);
            }
            resetForTest(record);
            createFonts(dpi);
            record.uninstallMode = uninstall;
            record.state = uninstall ? page(stRemoving) : page(stInstalling);
            record.busy = true;
            record.progress = r.progress;
            canvas c(W, H);
            paint(c);
            SCOPED_TRACE("progress " + std::to_string(r.progress));
            const int x0 = s(24), mid = s(126);
            if (upTo > 0) {
                EXPECT_COLOUR(rgb::accent, c, x0 + s(8), mid);
                EXPECT_COLOUR(rgb::accent, c, x0 + upTo - s(9), mid);
            }
            if (upTo < barW) {
                EXPECT_COLOUR(rgb::track, c, x0 + upTo + s(9), mid);
                EXPECT_COLOUR(rgb::track, c, x0 + barW - s(9), mid);
            }
            EXPECT_COLOUR(rgb::background, c, x0 + s(8), s(118) - 1);      // just above the bar
            EXPECT_COLOUR(rgb::background, c, x0 + s(8), s(118) + barH);   // just below
            EXPECT_TRUE(record.hits.empty());
            deleteGdiObjects();
        }
}

TEST_F(Paint, FailedBufferKeepsTheLastRegions) {
    record.state = stWelcome;
    canvas c(W, H);
    paint(c);
    auto last = record.hits;
    ASSERT_EQ(2u, last.size());
    record.state = stDone;
    testWindow t(W, H);
    paintWizard(record, t.wnd,
                reinterpret_cast<HDC>(std::uintptr_t(0xDEAD0)));   // no memory context can be made for it
    EXPECT_EQ(last, record.hits);
}

TEST_F(Paint, EveryTextFitsItsBox) {
    // The longest texts the pages show: the default folder under a long user name, an update;
    // then folders of 260 characters (one long word: nothing to break at but characters) and of
    // 2,000, which wrap or are shortened in the middle on every page that shows a folder, while the
    // sentence around them shows whole.
    const std::string usual = "C:\\users\\Administrator\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    const auto folderOf = [](std::size_t chars) {
        std::string d = "D:";
        for (std::size_t i = 0; d.size() < chars - 14; ++i) d += i % 12 == 0 ? '\\' : char('a' + i % 26);
        return d + "\\Orvik-gauge仪表";   // 14 characters
    };
    const std::string deep = folderOf(260), deeper = folderOf(2000);
    ASSERT_EQ(260u, platform::utf16Ptr(deep).size());
    HDC dc = CreateCompatibleDC(nullptr);
    int paths = 0, shortened = 0;
    for (const std::string& dir : {usual, deep, deeper})
        for (const expected::page& p : expected::pages(g)) {
            pageView v;
            v.uninstallMode = p.uninstallMode;
            v.state = p.state;
            v.busy = p.busy;
            v.stopping = p.stopping;
            v.installDir = v.existingDir = dir;
            v.existingVersion = "1.1.0";
            v.statusText = engine::texts::steps::creatingStartMenuShortcut;
            // what an uninstall could not remove: more than the page names
            v.leftBehind = dir + "\\Orvik-gauge仪表.exe\nC:\\users\\Administrator\\AppData\\Roaming\\Vistrel\n" +
                           "C:\\users\\Administrator\\Desktop\\Orvik-gauge仪表.lnk\n" + dir + "\\readme.txt";
            for (const element& e : pageElements(v, {W, H, dpi})) {
                if (e.k != kind::line && e.k != kind::wrap && e.k != kind::button) continue;
                SCOPED_TRACE(std::string(p.name) + ", a folder of " + std::to_string(dir.size()) + " bytes: " + e.text);
                SelectObject(dc, fontOf(e.k == kind::button ? font::body : e.f));
                const std::wstring t = e.k == kind::button ? platform::utf16Ptr(e.text) : textAsDrawn(dc, e);
                RECT r{0, 0, e.b.w, e.b.h};
                const UINT format = e.k == kind::wrap ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE | DT_NOPREFIX;
                DrawTextW(dc, t.c_str(), int(t.size()), &r, format | DT_CALCRECT);
                EXPECT_LE(r.right, e.b.w);
                EXPECT_LE(r.bottom, e.b.h);
                const std::wstring whole = platform::utf16Ptr(e.text);
                if (!e.pathLen) {
                    EXPECT_EQ(whole, t);
                    continue;
                }
                ++paths;
                // The words before and after the folder whole; of the folder its start and its end.
                const std::wstring before = platform::utf16Ptr(std::string_view(e.text).substr(0, e.pathAt));
                const std::wstring after = platform::utf16Ptr(std::string_view(e.text).substr(e.pathAt + e.pathLen));
                ASSERT_EQ(dir, e.text.substr(e.pathAt, e.pathLen));
                EXPECT_TRUE(t.starts_with(before + platform::utf16Ptr(dir.substr(0, 3)))) << platform::toUtf8(t);
                EXPECT_TRUE(t.ends_with(L"仪表" + after)) << platform::toUtf8(t);
                if (t == whole) continue;
                ++shortened;
                EXPECT_NE(std::wstring::npos, t.find(L'…', before.size()));
                // Shortened only where the whole does not fit: the usual folder never, 260
                // characters on the pages that wrap them neither.
                EXPECT_NE(usual, dir);
                if (dir == deep) {
                    EXPECT_EQ(kind::line, e.k);
                }
            }
        }
    DeleteDC(dc);
    // stInstalling, stDone, stExisting and stConfirm, each idle and busy, for each folder;
    // shortened: the progress page's line from 260 characters on, every one at 2,000.
    EXPECT_EQ(3 * 8, paths);
    EXPECT_EQ(2 + 8, shortened);
}

TEST(Fonts, TheFourDrawChineseAtTheirCharacterHeightsAndWeights) {
    createFonts(dpi);
    struct row {
        font f;
        int height[3];   // the character height (cell less internal leading) at 96, 144 and 192 DPI
        int weight;
    };
    const row rows[] = {{font::title, {18, 27, 36}, 600},
                        {font::body, {15, 23, 30}, 400},
                        {font::small, {13, 20, 26}, 400},
                        {font::big, {22, 33, 44}, 700}};
    HDC dc = CreateCompatibleDC(nullptr);
    for (const row& r : rows) {
        const int height = r.height[dpi >= 192 ? 2 : dpi >= 144 ? 1 : 0];
        SCOPED_TRACE(height);
        ASSERT_TRUE(fontOf(r.f));
        HGDIOBJ prev = SelectObject(dc, fontOf(r.f));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc, &tm));
        // Within a pixel: Wine rounds ascent and leading on their own (26 for 27, 21 for 20).
        EXPECT_NEAR(height, tm.tmHeight - tm.tmInternalLeading, 1);
        // Semi-bold and bold come out heavier than the normal two (Wine realises 600 as 700).
        EXPECT_EQ(r.weight > 400, tm.tmWeight > 400) << tm.tmWeight;
        EXPECT_EQ(GB2312_CHARSET, tm.tmCharSet);
        // The face resolves to a font that has the Chinese glyphs (not boxes).
        const wchar_t text[] = L"安装程序仪表卸载";
        WORD glyphs[8] = {};
        ASSERT_EQ(DWORD(8), GetGlyphIndicesW(dc, text, 8, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
        for (WORD g : glyphs) EXPECT_NE(0xFFFF, g);
        SelectObject(dc, prev);

        // A one-stroke character shows: a face whose small sizes lose thin strokes (WenQuanYi
        // Zen Hei's bitmaps under Wine drop "一" at 13 px) shows broken texts.
        canvas c(s(40), s(40));
        fillRectC(c.dc, 0, 0, s(40), s(40), clrBackground);
        drawStr(c.dc, 0, 0, s(40), s(40), "一", clrText, fontOf(r.f), DT_CENTER | DT_VCENTER);
        EXPECT_TRUE(c.anyOtherThan(clrBackground, 0, 0, s(40), s(40)));
    }
    DeleteDC(dc);
    deleteGdiObjects();
    EXPECT_FALSE(fontOf(font::body));
}

TEST(Primitives, ShapesRestoreBrushAndPenTextKeepsItsFont) {
    canvas c(64, 64);
    HGDIOBJ brush = GetStockObject(GRAY_BRUSH), pen = GetStockObject(WHITE_PEN);
    SelectObject(c.dc, brush);
    SelectObject(c.dc, pen);
    // The selection around one shape: the shape's brush and pen exist in its scope, and not after.
    HBRUSH shapeBrush = nullptr;
    HPEN shapePen = nullptr;
    {
        const solidSelection s(c.dc, clrAccent);
        shapeBrush = s.brush();
        shapePen = s.pen();
        EXPECT_EQ(HGDIOBJ(shapeBrush), GetCurrentObject(c.dc, OBJ_BRUSH));
        EXPECT_EQ(HGDIOBJ(shapePen), GetCurrentObject(c.dc, OBJ_PEN));
        LOGPEN lp{};
        ASSERT_TRUE(GetObjectW(shapePen, sizeof lp, &lp));
        EXPECT_EQ(UINT(PS_SOLID), lp.lopnStyle);
        EXPECT_EQ(1, lp.lopnWidth.x);
        EXPECT_EQ(clrAccent, lp.lopnColor);
    }
    EXPECT_EQ(brush, GetCurrentObject(c.dc, OBJ_BRUSH));
    EXPECT_EQ(pen, GetCurrentObject(c.dc, OBJ_PEN));
    EXPECT_EQ(0u, GetObjectType(shapeBrush));
    EXPECT_EQ(0u, GetObjectType(shapePen));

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
