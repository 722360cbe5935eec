// GDI primitives of the wizard: fonts, filled shapes, texts and the button painter.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handle_win.hpp"
#include "render/layout.hpp"
#include "render/palette.hpp"

namespace render {

// CreateFontW with the wizard's fixed parameters; 0 when the platform refuses.
HFONT mkFont(std::int32_t height, int weight, std::string_view face);

// The wizard's long-lived GDI objects, each with its one owner here: the four fonts, for the
// window's DPI, and the two brushes (the class background and the path field's).
// Makes the fonts title, body, small, big in that order, for the DPI, in place of any made
// before. The painter lays the pages out for the same DPI (drawDpi).
void createFonts(std::int32_t dpi = baseDpi);
std::int32_t drawDpi();
void createBrushes();
// Deletes those that exist: the fonts in the order they were made, then the two brushes.
void deleteGdiObjects();
// A font's handle, 0 when its creation failed (text then keeps the context's current font).
HFONT fontOf(font f);
HBRUSH backgroundBrush();
HBRUSH panelBrush();

// A solid brush and a pen of one colour selected into a context for a scope: at its end what they
// replaced is selected again, and then they are deleted.
class solidSelection {
public:
    solidSelection(HDC dc, colour c);
    ~solidSelection();
    solidSelection(const solidSelection&) = delete;
    solidSelection& operator=(const solidSelection&) = delete;

    HBRUSH brush() const { return brush_.get(); }
    HPEN pen() const { return pen_.get(); }

private:
    HDC dc_;
    platform::unique_brush brush_;
    platform::unique_pen pen_;
    HGDIOBJ prevBrush_;
    HGDIOBJ prevPen_;
};

void fillRectC(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, colour c);
void fillRound(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t corner, colour c);
// One line of text in the box (DT_SINGLELINE | DT_NOPREFIX added to flags). A font of 0 keeps the
// context's current one; the given font stays selected afterwards.
void drawStr(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text, colour c,
             HFONT f, unsigned flags);
// Text broken at word boundaries and line feeds, a word wider than the box (a path) inside it,
// clipped to the box (the passive window's step).
void drawWrap(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view text, colour c,
              HFONT f);
// The height that drawWrap needs to show the text whole in a box w wide.
std::int32_t wrapHeight(HDC dc, std::int32_t w, std::string_view text, HFONT f);
// A line or wrap element's text as it is drawn, in its font (selected into dc): a path inside it
// (element::pathLen) shortened in the middle, an ellipsis for what is left out, until the whole
// text fits the box; every other character as it is.
std::wstring textAsDrawn(HDC dc, const element& e);
// Draws a line or wrap element: its text as textAsDrawn gives it, in its font and colour.
void drawTextElement(HDC dc, const element& e);
// A rounded button: its face and label colours say whether it is enabled and primary.
void drawBtn(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view label,
             bool enabled, bool primary, std::int32_t corner = 8);

}   // namespace render
