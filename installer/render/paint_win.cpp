#include "render/paint_win.hpp"

#include "platform/handle_win.hpp"
#include "render/draw_win.hpp"
#include "render/layout.hpp"
#include "state/state.hpp"

namespace render {

namespace {
void drawElement(HDC dc, const element& e, std::int64_t progress) {
    const box& b = e.b;
    switch (e.k) {
    case kind::fill: fillRectC(dc, b.x, b.y, b.w, b.h, e.c); break;
    case kind::line:
    case kind::wrap: drawTextElement(dc, e); break;
    case kind::button: drawBtn(dc, b.x, b.y, b.w, b.h, e.text, e.enabled, e.primary, e.corner); break;
    case kind::round: fillRound(dc, b.x, b.y, b.w, b.h, e.corner, e.c); break;
    case kind::region:         // clickable only
    case kind::field: break;   // the path field draws itself
    case kind::bar: paintBar(dc, b.x, b.y, b.w, b.h, progress); break;
    }
}

// The area a page is laid out in, the same for a paint and for keys and screen readers.
area areaOf(HWND wnd) {
    RECT client{};
    GetClientRect(wnd, &client);
    return {client.right, client.bottom, drawDpi()};
}
}   // namespace

std::vector<element> currentPage(const state::WizardState& w, HWND wnd) {
    return pageElements(snapshot(w), areaOf(wnd));
}

namespace {
// The elements drawn into a memory bitmap of the area, then copied at once: no flicker. False
// when the memory context or its bitmap cannot be made, and nothing is drawn.
bool paintElements(HDC dc, area a, const std::vector<element>& page, std::int64_t progress) {
    platform::unique_dc mem(CreateCompatibleDC(dc));
    if (!mem) return false;
    // Compatible with the window's context: one made for the memory context would be monochrome.
    platform::unique_bitmap bmp(CreateCompatibleBitmap(dc, a.w, a.h));
    if (!bmp) return false;
    HGDIOBJ prevBmp = SelectObject(mem.get(), bmp.get());
    for (const element& e : page) drawElement(mem.get(), e, progress);
    BitBlt(dc, 0, 0, a.w, a.h, mem.get(), 0, 0, SRCCOPY);
    SelectObject(mem.get(), prevBmp);   // the bitmap goes, then the context
    return true;
}
}   // namespace

void paintWizard(state::WizardState& w, HWND wnd, HDC dc) {
    const area a = areaOf(wnd);
    // One reading of the fields the tasks write, for header, body and footer alike.
    const pageView v = snapshot(w);
    const std::vector<element> page = pageElements(v, a);
    if (paintElements(dc, a, page, v.progress)) collectHits(page, w.hits);
}

void paintProgress(const progressView& v, HWND wnd, HDC dc) {
    const area a = areaOf(wnd);
    paintElements(dc, a, progressElements(v, a), v.progress);
}

std::int32_t progressHeightFor(const progressView& v, HWND wnd) {
    const area a = areaOf(wnd);
    HDC dc = GetDC(wnd);
    const std::int32_t text = wrapHeight(dc, progressTextWidth(a), v.text, fontOf(font::body));
    ReleaseDC(wnd, dc);
    return progressHeight(text, a);
}

void paintBar(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int64_t progress) {
    // Corner = height: fully rounded ends.
    fillRound(dc, x, y, w, h, h, clrTrack);
    if (std::int32_t f = barFill(w, h, progress)) fillRound(dc, x, y, f, h, h, clrAccent);
    drawStr(dc, x, y, w, h, percentLabel(progress), clrText, fontOf(font::small), DT_CENTER | DT_VCENTER);
}

}   // namespace render
