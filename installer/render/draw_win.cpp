#include "render/draw_win.hpp"

#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace render {

static_assert(dtCenter == DT_CENTER && dtVCenter == DT_VCENTER && dtWordBreak == DT_WORDBREAK &&
              dtSingleLine == DT_SINGLELINE && dtNoPrefix == DT_NOPREFIX && dtTop == DT_TOP);

HFONT mkFont(std::int32_t height, int weight, std::string_view face) {
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, VARIABLE_PITCH, platform::utf16Ptr(face).c_str());
}

namespace {
struct gdiObjects {
    platform::unique_font fonts[4];   // in the order of render::font: title, body, small, big
    platform::unique_brush background, panel;
    std::int32_t dpi = baseDpi;
};
gdiObjects gdi;   // constant-initialised: no handle before createFonts and createBrushes
}   // namespace

void createFonts(std::int32_t dpi) {
    struct spec {
        std::int32_t height;
        int weight;
    };
    static constexpr spec specs[4] = {{-18, 600}, {-15, 400}, {-13, 400}, {-22, 700}};
    for (int i = 0; i < 4; ++i) gdi.fonts[i].reset(mkFont(scale(specs[i].height, dpi), specs[i].weight, "宋体"));
    gdi.dpi = dpi;
}

std::int32_t drawDpi() { return gdi.dpi; }

void createBrushes() {
    gdi.background.reset(CreateSolidBrush(clrBackground));
    gdi.panel.reset(CreateSolidBrush(clrPanel));
}

void deleteGdiObjects() {
    for (platform::unique_font& f : gdi.fonts) f.reset();
    gdi.background.reset();
    gdi.panel.reset();
}

HFONT fontOf(font f) { return gdi.fonts[static_cast<int>(f)].get(); }
HBRUSH backgroundBrush() { return gdi.background.get(); }
HBRUSH panelBrush() { return gdi.panel.get(); }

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

void fillRound(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t corner, colour c) {
    selection s = selBrush(dc, c);
    RoundRect(dc, x, y, x + w, y + h, corner, corner);
    unsel(dc, s.prevBrush, s.prevPen, s.brush, s.pen);
}

namespace {
void drawText(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text, colour c,
              HFONT f, unsigned format) {
    if (f) SelectObject(dc, f);   // not restored: the next text call selects its own
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c);
    std::wstring s = platform::utf16Ptr(text);
    RECT r{x, y, x + w, y + h};
    // The length counts UTF-16 code units: a character beyond the BMP counts two.
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, format);
}
}   // namespace

void drawStr(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text, colour c,
             HFONT f, unsigned flags) {
    drawText(dc, x, y, w, h, text, c, f, flags | DT_SINGLELINE | DT_NOPREFIX);
}

void drawWrap(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text, colour c,
              HFONT f) {
    drawText(dc, x, y, w, h, text, c, f, DT_WORDBREAK | DT_NOPREFIX);
}

void drawBtn(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label,
             bool enabled, bool primary, std::int32_t corner) {
    const colour face = !enabled ? clrDisabled : primary ? clrAccent : clrButton;
    const colour ink = !enabled ? clrMuted : primary ? clrOnAccent : clrText;
    fillRound(dc, x, y, w, h, corner, face);
    drawStr(dc, x, y, w, h, label, ink, fontOf(font::body), DT_CENTER | DT_VCENTER);
}

}   // namespace render
