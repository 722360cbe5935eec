#include "render/paint_win.hpp"

#include "render/draw_win.hpp"
#include "state/state.hpp"

namespace render {

void paintWizard(HWND wnd, HDC dc) {
    RECT client{};
    GetClientRect(wnd, &client);
    const std::int32_t W = client.right, H = client.bottom;

    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    // Compatible with the window's context: one made for the memory context would be monochrome.
    HBITMAP bmp = CreateCompatibleBitmap(dc, W, H);
    if (!bmp) {
        DeleteDC(mem);
        return;
    }
    HGDIOBJ prevBmp = SelectObject(mem, bmp);

    // One reading of the fields the tasks write, for header, body and footer alike.
    const pageView v = snapshot();
    fillRectC(mem, 0, 0, W, H, clrBackground);
    wizard::ws().hits.clear();   // keeps its storage
    paintHeader(mem, W, headerTitle(v), headerSubtitle(v));
    paintContent(mem, v, W, H);
    paintFooter(mem, v, W, H);

    BitBlt(dc, 0, 0, W, H, mem, 0, 0, SRCCOPY);
    SelectObject(mem, prevBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void paintHeader(HDC dc, std::int32_t W, std::string_view title, std::string_view subtitle) {
    fillRectC(dc, 0, 0, W, 56, clrPanel);
    fillRectC(dc, 0, 0, 6, 56, clrAccent);
    drawStr(dc, 20, 8, W - 40, 24, title, clrText, fontOf(font::title), DT_VCENTER);
    drawStr(dc, 20, 32, W - 40, 18, subtitle, clrMuted, fontOf(font::small), DT_VCENTER);
}

namespace {
void drawElement(HDC dc, const element& e, std::int64_t progress) {
    const box& b = e.b;
    switch (e.k) {
    case kind::line: drawStr(dc, b.x, b.y, b.w, b.h, e.text, e.c, fontOf(e.f), e.flags); break;
    case kind::wrap: drawWrap(dc, b.x, b.y, b.w, b.h, e.text, e.c, fontOf(e.f)); break;
    case kind::button: drawBtn(dc, b.x, b.y, b.w, b.h, e.text, e.id, e.enabled, e.primary); break;
    case kind::round: fillRound(dc, b.x, b.y, b.w, b.h, e.corner, e.c); break;
    case kind::region: addHit(e.id, toRect(b)); break;
    case kind::bar: paintBar(dc, b.x, b.y, b.w, b.h, progress); break;
    }
}
} // namespace

void paintContent(HDC dc, const pageView& v, std::int32_t W, std::int32_t H) {
    for (const element& e : bodyElements(v, W, H)) drawElement(dc, e, v.progress);
}

void paintFooter(HDC dc, const pageView& v, std::int32_t W, std::int32_t H) {
    fillRectC(dc, 0, H - 56, W, 56, clrPanel);
    for (const element& e : footerButtons(v, W, H)) drawElement(dc, e, v.progress);
}

void paintBar(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int64_t progress) {
    // Corner = height: fully rounded ends.
    fillRound(dc, x, y, w, h, h, clrTrack);
    if (std::int32_t f = barFill(w, h, progress)) fillRound(dc, x, y, f, h, h, clrAccent);
    drawStr(dc, x, y, w, h, percentLabel(progress), clrText, fontOf(font::small), DT_CENTER | DT_VCENTER);
}

} // namespace render
