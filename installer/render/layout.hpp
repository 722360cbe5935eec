// The wizard's pages as data: every box, text, font, colour and flag that the painter draws, and
// the clickable regions a paint records. Portable, so the host tests check every number; the
// Windows painter (paint_win.cpp) only carries these elements out with GDI.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/palette.hpp"
#include "state/state.hpp"

namespace render {

// A box as the primitives take it: left x, top y, width, height.
struct box {
    std::int32_t x, y, w, h;
    bool operator==(const box&) const = default;
};
// The rectangle the platform gets for a box: right = x + w, bottom = y + h.
wizard::rect toRect(box b);

// What a paint reads of the state record. Tasks write some of these fields while a paint may
// run, so a paint takes them once, as whole values, and draws header, body and footer from
// the same moment (a footer with Stop enabled under a body that says "stopping" cannot happen).
struct pageView {
    bool uninstallMode = false;
    std::int64_t state = 0;
    bool busy = false;
    bool stopping = false;
    bool desktopShortcut = true;
    std::int64_t progress = 0;
    std::string installDir, existingDir, existingVersion, statusText;
};
pageView snapshot();

std::string_view headerTitle(const pageView& v);
std::string_view headerSubtitle(const pageView& v);

// One element of a page, drawn in list order.
enum class kind {
    line,     // drawStr: text, font, colour, flags
    wrap,     // drawWrap: text, font, colour
    button,   // drawBtn: label in text, id, enabled, primary
    round,    // fillRound: colour, corner
    region,   // addHit: id over the box
    bar,      // the progress bar (paintBar)
};
struct element {
    kind k = kind::line;
    box b{};
    std::string text;
    font f = font::body;
    colour c = 0;
    unsigned flags = 0;
    int id = 0;
    bool enabled = false;
    bool primary = false;
    std::int32_t corner = 0;
};

// The body of the current page (W, H: the client area).
std::vector<element> bodyElements(const pageView& v, std::int32_t W, std::int32_t H);
// The footer's buttons of the current page, all of kind button.
std::vector<element> footerButtons(const pageView& v, std::int32_t W, std::int32_t H);
// The regions a complete paint records, in order: body first, then footer.
std::vector<wizard::hit> pageHits(const pageView& v, std::int32_t W, std::int32_t H);

// Appends one region to the state record's hits.
void addHit(int id, wizard::rect r);

// The progress bar: progress clamped to 0 ... 100; the accent's width (0: no accent shape);
// the "%d%%" label of the clamped value.
std::int64_t clampPercent(std::int64_t progress);
std::int32_t barFill(std::int32_t w, std::int32_t h, std::int64_t progress);
std::string percentLabel(std::int64_t progress);

// The composed texts of the pages.
std::string_view welcomeText();
std::string doneText(std::string_view installDir);
std::string existingText(std::string_view existingVersion, std::string_view existingDir);

} // namespace render
