#include "render/draw_win.hpp"

#include "platform/wide_win.hpp"
#include "render/layout.hpp"
#include "state/state.hpp"

namespace render {

static_assert(dtCenter == DT_CENTER && dtVCenter == DT_VCENTER && dtWordBreak == DT_WORDBREAK &&
              dtSingleLine == DT_SINGLELINE && dtNoPrefix == DT_NOPREFIX && dtTop == DT_TOP);
static_assert(clrBackground == RGB(5, 31, 56) && clrPanel == RGB(5, 46, 79) && clrText == RGB(242, 242, 242) &&
              clrMuted == RGB(178, 168, 153) && clrAccent == RGB(74, 213, 229) && clrOnAccent == RGB(56, 31, 5) &&
              clrButton == RGB(24, 74, 98) && clrDisabled == RGB(8, 36, 56) && clrTrack == RGB(74, 61, 42));

HFONT mkFont(std::int32_t height, int weight, std::string_view face) {
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, VARIABLE_PITCH, platform::utf16Ptr(face).c_str());
}

void createFonts() {
    wizard::WizardState& w = wizard::ws();
    auto make = [](std::int32_t height, int weight) { return reinterpret_cast<wizard::handle>(mkFont(height, weight, "宋体")); };
    w.fontTitle = make(-18, 600);
    w.fontBody = make(-15, 400);
    w.fontSmall = make(-13, 400);
    w.fontBig = make(-22, 700);
}

void deleteFonts() {
    wizard::WizardState& w = wizard::ws();
    for (wizard::handle* h : {&w.fontTitle, &w.fontBody, &w.fontSmall, &w.fontBig}) {
        if (*h) DeleteObject(reinterpret_cast<HGDIOBJ>(*h));
        *h = 0;
    }
}

HFONT fontOf(font f) {
    const wizard::WizardState& w = wizard::ws();
    switch (f) {
    case font::title: return reinterpret_cast<HFONT>(w.fontTitle);
    case font::body: return reinterpret_cast<HFONT>(w.fontBody);
    case font::small: return reinterpret_cast<HFONT>(w.fontSmall);
    case font::big: return reinterpret_cast<HFONT>(w.fontBig);
    }
    return nullptr;
}

selection selBrush(HDC dc, colour c) {
    selection s{};
    s.brush = CreateSolidBrush(c);
    // Outline in the fill's colour: every shape shows as one solid colour.
    s.pen = CreatePen(PS_SOLID, 1, c);
    s.prevBrush = SelectObject(dc, s.brush);
    s.prevPen = SelectObject(dc, s.pen);
    return s;
}

void unsel(HDC dc, HGDIOBJ prevBrush, HGDIOBJ prevPen, HBRUSH brush, HPEN pen) {
    SelectObject(dc, prevBrush);
    SelectObject(dc, prevPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void fillRectC(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, colour c) {
    selection s = selBrush(dc, c);
    Rectangle(dc, x, y, x + w, y + h);
    unsel(dc, s.prevBrush, s.prevPen, s.brush, s.pen);
}

void fillRound(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t corner,
               colour c) {
    selection s = selBrush(dc, c);
    RoundRect(dc, x, y, x + w, y + h, corner, corner);
    unsel(dc, s.prevBrush, s.prevPen, s.brush, s.pen);
}

namespace {
void drawText(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text,
              colour c, HFONT f, unsigned format) {
    if (f) SelectObject(dc, f);   // not restored: the next text call selects its own
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c);
    std::wstring s = platform::utf16Ptr(text);
    RECT r{x, y, x + w, y + h};
    // The length counts UTF-16 code units: a character beyond the BMP counts two.
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, format);
}
} // namespace

void drawStr(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text,
             colour c, HFONT f, unsigned flags) {
    drawText(dc, x, y, w, h, text, c, f, flags | DT_SINGLELINE | DT_NOPREFIX);
}

void drawWrap(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text,
              colour c, HFONT f) {
    drawText(dc, x, y, w, h, text, c, f, DT_WORDBREAK | DT_NOPREFIX);
}

void drawBtn(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label, int id,
             bool enabled, bool primary) {
    const colour face = !enabled ? clrDisabled : primary ? clrAccent : clrButton;
    const colour ink = !enabled ? clrMuted : primary ? clrOnAccent : clrText;
    fillRound(dc, x, y, w, h, 8, face);
    drawStr(dc, x, y, w, h, label, ink, fontOf(font::body), DT_CENTER | DT_VCENTER);
    // A disabled button records nothing: a click on it finds no region.
    if (enabled) addHit(id, toRect({x, y, w, h}));
}

} // namespace render
