// What a page is made of: boxes at the window's DPI and the elements drawn in them, with the three
// questions the wizard asks of an element, each answered here once.
#pragma once
#include <cstdint>
#include <string>

#include "render/palette.hpp"

namespace render {

// A box as the primitives take it: left x, top y, width, height.
struct box {
    std::int32_t x, y, w, h;
    bool operator==(const box&) const = default;
};

// Every layout number is a pixel count at 96 DPI. On a display of another DPI each one is
// n * dpi / 96, rounded to the nearest pixel (halves away from zero), so that at 96 every number
// is exactly the unscaled one. The one place where the layout, the fonts and the window scale.
inline constexpr std::int32_t baseDpi = 96;
inline std::int32_t scale(std::int32_t n, std::int32_t dpi) {
    const std::int64_t p = std::int64_t(n) * dpi;
    const std::int64_t half = baseDpi / 2;
    return static_cast<std::int32_t>(p >= 0 ? (p + half) / baseDpi : -((half - p) / baseDpi));
}

// Where the path field (a child window of the system's) lies, at 96 DPI.
inline constexpr box pathField{28, 168, 430, 26};

// The client area a page is laid out in: its size in pixels and the window's DPI.
struct area {
    std::int32_t w, h;
    std::int32_t dpi = baseDpi;
};

// One element of a page, drawn in list order.
enum class kind {
    fill,     // fillRectC: colour
    line,     // drawTextElement, on one line: text, font, colour, align
    wrap,     // drawTextElement, broken at word boundaries and line feeds: text, font, colour
    button,   // drawBtn: label in text, id, enabled, primary, corner
    round,    // fillRound: colour, corner
    region,   // a clickable region only: id over the box; the tick box, its label in text
    field,    // where the path field (a child window) lies: id, nothing drawn
    bar,      // the progress bar (paintBar)
};
struct element {
    kind k = kind::line;
    box b{};
    std::string text;
    font f = font::body;
    colour c = 0;
    textAlign align = textAlign::topLeft;   // a line's place in its box
    int id = 0;
    bool enabled = false;
    bool primary = false;
    bool checked = false;   // the tick box's region: ticked
    std::int32_t corner = 0;
    // A path inside text (line, wrap), by its bytes: the painter shortens it in the middle, with an
    // ellipsis, when the whole text does not fit the box, so the words around it show whole.
    std::uint32_t pathAt = 0, pathLen = 0;
    // A wrap that also breaks a word wider than its box, as an edit control does (a long path).
    bool breakWords = false;
};

// A click on it acts now: an enabled button, or a region. These are the regions a paint records.
// (Behind a modal box nothing is usable: that is the window's state, not the page's.)
inline bool isUsable(const element& e) { return e.k == kind::region || (e.k == kind::button && e.enabled); }

// Tab stops on it: what is usable, and the path field. A greyed button takes no focus.
inline bool takesFocus(const element& e) { return isUsable(e) || e.k == kind::field; }

// A screen reader's child of the client area: every button, greyed ones too (read out as
// unavailable), and the tick box's region. The path field is a window of its own, read as such.
inline bool isReaderChild(const element& e) { return e.k == kind::button || e.k == kind::region; }

}   // namespace render
