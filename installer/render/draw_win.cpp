#include "render/draw_win.hpp"

#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace render {

static_assert(unsigned(textAlign::topLeft) == (DT_TOP | DT_LEFT) && unsigned(textAlign::middleLeft) == DT_VCENTER &&
              unsigned(textAlign::centred) == (DT_CENTER | DT_VCENTER));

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

// Outline in the fill's colour: every shape shows as one solid colour.
solidSelection::solidSelection(HDC dc, colour c)
    : dc_(dc), brush_(CreateSolidBrush(c)), pen_(CreatePen(PS_SOLID, 1, c)), prevBrush_(SelectObject(dc, brush_.get())),
      prevPen_(SelectObject(dc, pen_.get())) {}

solidSelection::~solidSelection() {
    SelectObject(dc_, prevBrush_);
    SelectObject(dc_, prevPen_);
}

void fillRectC(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, colour c) {
    const solidSelection s(dc, c);
    Rectangle(dc, x, y, x + w, y + h);
}

void fillRound(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t corner, colour c) {
    const solidSelection s(dc, c);
    RoundRect(dc, x, y, x + w, y + h, corner, corner);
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

namespace {
// DT_EDITCONTROL breaks a word that is wider than the box, as an edit control does.
constexpr unsigned wrapFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
}   // namespace

void drawWrap(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text, colour c,
              HFONT f) {
    drawText(dc, x, y, w, h, text, c, f, wrapFormat);
}

std::int32_t wrapHeight(HDC dc, std::int32_t w, std::string_view text, HFONT f) {
    if (f) SelectObject(dc, f);
    const std::wstring s = platform::utf16Ptr(text);
    RECT r{0, 0, w, 0};
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, wrapFormat | DT_CALCRECT);
    return r.bottom;
}

namespace {
// The DrawText format of a line or wrap element.
unsigned textFormat(const element& e) {
    if (e.k == kind::wrap) return e.breakWords ? wrapFormat : DT_WORDBREAK | DT_NOPREFIX;
    return unsigned(e.align) | DT_SINGLELINE | DT_NOPREFIX;
}

bool fitsBox(HDC dc, const std::wstring& s, const box& b, unsigned format) {
    RECT r{0, 0, b.w, b.h};
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, format | DT_CALCRECT);
    return r.right <= b.w && r.bottom <= b.h;
}
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}   // namespace

std::wstring textAsDrawn(HDC dc, const element& e) {
    std::wstring whole = platform::utf16Ptr(e.text);
    if (e.pathLen == 0 || std::size_t(e.pathAt) + e.pathLen > e.text.size()) return whole;
    // The path's place in UTF-16 units.
    const std::string_view t = e.text;
    const std::size_t at = platform::utf16Ptr(t.substr(0, e.pathAt)).size();
    const std::size_t len = platform::utf16Ptr(t.substr(e.pathAt, e.pathLen)).size();
    const unsigned format = textFormat(e);
    if (HFONT f = fontOf(e.f)) SelectObject(dc, f);
    if (fitsBox(dc, whole, e.b, format)) return whole;
    // The text with `keep` units of the path left, half from its start and half from its end, and
    // an ellipsis between them; a pair of surrogates is never split.
    const auto shortened = [&](std::size_t keep) {
        std::size_t front = at + keep / 2, back = at + len - (keep - keep / 2);
        if (front > at && isLowSurrogate(whole[front])) --front;
        if (back < at + len && isLowSurrogate(whole[back])) ++back;
        std::wstring s = whole;
        s.replace(front, back - front, L"\u2026");
        return s;
    };
    // The most that fits: a longer path only ever takes more room.
    std::size_t lo = 0, hi = len - 1;
    std::wstring best = shortened(0);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        std::wstring s = shortened(mid);
        if (fitsBox(dc, s, e.b, format)) {
            lo = mid;
            best = std::move(s);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

void drawTextElement(HDC dc, const element& e) {
    const std::wstring s = textAsDrawn(dc, e);
    if (HFONT f = fontOf(e.f)) SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, e.c);
    RECT r{e.b.x, e.b.y, e.b.x + e.b.w, e.b.y + e.b.h};
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, textFormat(e));
}

void drawBtn(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label,
             bool enabled, bool primary, std::int32_t corner) {
    const colour face = !enabled ? clrDisabled : primary ? clrAccent : clrButton;
    const colour ink = !enabled ? clrMuted : primary ? clrOnAccent : clrText;
    fillRound(dc, x, y, w, h, corner, face);
    drawStr(dc, x, y, w, h, label, ink, fontOf(font::body), DT_CENTER | DT_VCENTER);
}

}   // namespace render
