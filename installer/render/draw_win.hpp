// GDI primitives of the wizard: fonts, filled shapes, texts and the button painter.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string_view>

#include "render/palette.hpp"

namespace render {

// CreateFontW with the wizard's fixed parameters; 0 when the platform refuses.
HFONT mkFont(std::int32_t height, int weight, std::string_view face);
// The four fonts of the state record, in the order fontTitle, fontBody, fontSmall, fontBig.
void createFonts();
// Deletes those of them that exist, in the same order, and forgets them.
void deleteFonts();
// The state record's handle of a font (0 when its creation failed).
HFONT fontOf(font f);

// A solid brush and a pen of one colour selected into a context, with what they replaced.
struct selection {
    HGDIOBJ prevBrush;
    HGDIOBJ prevPen;
    HBRUSH brush;
    HPEN pen;
};
selection selBrush(HDC dc, colour c);
void unsel(HDC dc, HGDIOBJ prevBrush, HGDIOBJ prevPen, HBRUSH brush, HPEN pen);

void fillRectC(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, colour c);
void fillRound(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t corner,
               colour c);
// One line of text in the box (DT_SINGLELINE | DT_NOPREFIX added to flags). A font of 0 keeps the
// context's current one; the given font stays selected afterwards.
void drawStr(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text,
             colour c, HFONT f, unsigned flags);
// Text broken at word boundaries and line feeds, clipped to the box.
void drawWrap(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text,
              colour c, HFONT f);
// A rounded button; an enabled one also enters the hit list.
void drawBtn(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label, int id,
             bool enabled, bool primary);

} // namespace render
