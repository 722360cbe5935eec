// How a page is written down: the builder takes every number as the pixel count at 96 DPI, scales
// it, and anchors rows to the right and bottom edges of the real client area. The page table
// (pages.cpp) writes bodies and buttons with it; layout.cpp writes the frame around them.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/layout.hpp"

namespace render {

struct builder {
    std::vector<element>& out;
    const pageView& v;
    std::int32_t W, H, dpi;

    std::int32_t s(std::int32_t n) const { return scale(n, dpi); }
    box at(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const { return {s(x), s(y), s(w), s(h)}; }
    // A body row: from x 24 across the width less both margins (W - 48).
    box row(std::int32_t y, std::int32_t h) const { return {s(24), s(y), W - s(48), s(h)}; }
    // A body row that reaches down to H - less.
    box rowDown(std::int32_t y, std::int32_t less) const { return {s(24), s(y), W - s(48), H - s(less)}; }

    void fill(box b, colour c) { out.push_back({.k = kind::fill, .b = b, .c = c}); }
    void line(box b, std::string_view text, font f, colour c, textAlign align) {
        out.push_back({.k = kind::line, .b = b, .text = std::string(text), .f = f, .c = c, .align = align});
    }
    void wrap(box b, std::string_view text, font f, colour c) {
        out.push_back({.k = kind::wrap, .b = b, .text = std::string(text), .f = f, .c = c});
    }
    void button(box b, std::string_view label, int id, bool enabled, bool primary) {
        out.push_back({.k = kind::button,
                       .b = b,
                       .text = std::string(label),
                       .id = id,
                       .enabled = enabled,
                       .primary = primary,
                       .corner = s(8)});
    }
    void round(box b, std::int32_t corner, colour c) {
        out.push_back({.k = kind::round, .b = b, .c = c, .corner = s(corner)});
    }
    // A clickable region; name and checked are what screen readers are told of it.
    void region(box b, int id, std::string_view name, bool checked) {
        out.push_back({.k = kind::region, .b = b, .text = std::string(name), .id = id, .checked = checked});
    }
    // Where a child window lies: nothing is drawn, but it takes the focus in its place.
    void field(box b, int id) { out.push_back({.k = kind::field, .b = b, .id = id}); }
    void bar(box b) { out.push_back({.k = kind::bar, .b = b}); }
    // The last text holds a path of len bytes at at.
    void pathIn(std::uint32_t at, std::size_t len) {
        out.back().pathAt = at;
        out.back().pathLen = static_cast<std::uint32_t>(len);
    }
};

// ---- The page table (pages.cpp) -----------------------------------------------------------------
// A page number outside the mode's pages has the mode's subtitle, no body and no buttons.

std::string_view subtitleOf(const pageView& v);
void addBody(builder& b);
// The footer's buttons, from the right: the first ends at W - 20, each next one 10 to the left of
// the one before.
void addButtons(builder& b);

}   // namespace render
