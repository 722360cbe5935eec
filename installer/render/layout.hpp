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

// Every layout number is a pixel count at 96 DPI. On a display of another DPI each one is
// n * dpi / 96, rounded to the nearest pixel (halves away from zero), so that at 96 every number
// is exactly the unscaled one. The one place where the layout, the fonts and the window scale.
inline constexpr std::int32_t baseDpi = 96;
std::int32_t scale(std::int32_t n, std::int32_t dpi);

// Where the path field (a child window of the system's) lies, at 96 DPI.
inline constexpr box pathField{28, 168, 430, 26};

// The client area a page is laid out in: its size in pixels and the window's DPI.
struct area {
    std::int32_t w, h;
    std::int32_t dpi = baseDpi;
};

// What a paint reads of a state record. Tasks write some of these fields while a paint may
// run, so a paint takes them once, as whole values, and draws header, body and footer from
// the same moment (a footer with Stop enabled under a body that says "stopping" cannot happen).
struct pageView {
    bool uninstallMode = false;
    state::page state = state::stWelcome;
    bool busy = false;
    bool stopping = false;
    bool desktopShortcut = true;
    std::int64_t progress = 0;
    int focus = 0;   // the element with the keyboard's focus mark; 0: none

    std::string installDir, existingDir, existingVersion, statusText, leftBehind;
};
pageView snapshot(const state::WizardState& w);

const char* headerTitle(const pageView& v);

// One element of a page, drawn in list order.
enum class kind {
    fill,     // fillRectC: colour
    line,     // drawStr: text, font, colour, flags
    wrap,     // drawWrap: text, font, colour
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
    unsigned flags = 0;
    int id = 0;
    bool enabled = false;
    bool primary = false;
    bool checked = false;   // the tick box's region: ticked
    std::int32_t corner = 0;
    // A path inside text (line, wrap), by its bytes: the painter shortens it in the middle, with an
    // ellipsis, when the whole text does not fit the box, so the words around it show whole.
    std::uint32_t pathAt = 0, pathLen = 0;
};

// The whole page in drawing order: background, header band, accent strip, title, subtitle, the
// page's body, the footer band and the page's buttons; last, when v.focus names an element that
// takes the focus, the focus ring around it: four accent fills, 1 pixel (scaled) wide, 3 (scaled)
// outside its box.
std::vector<element> pageElements(const pageView& v, area a);
// The ids of the elements that take the keyboard's focus (the enabled buttons, the tick box, the
// path field), in reading order: top to bottom, and left to right within a row (boxes that share
// some height). A page has at most six; a fixed array keeps vector code out of the program.
struct focusList {
    int ids[8];
    int n = 0;
    int indexOf(int id) const;   // -1: not in the list
};
focusList focusOrder(const std::vector<element>& page);
// The screen readers' children of a page: its buttons, greyed ones too, and the tick box, in the
// same reading order as the focus.
bool isReaderChild(const element& e);
focusList readerOrder(const std::vector<element>& page);
// The page's name for screen readers: its heading (the body's first line in the title or big
// font), or its subtitle on a page without one.
std::string_view pageName(const std::vector<element>& page);
// The action id of the page's primary button when it is enabled; 0 otherwise.
int enabledPrimary(const std::vector<element>& page);
// The clickable regions of a page, in its order (body before footer): the enabled buttons and
// the regions. Replaces the contents of out, keeping its storage.
void collectHits(const std::vector<element>& page, std::vector<state::hit>& out);

// The progress bar: the accent's width (0: no accent shape) and the "%d%%" label, both of the
// progress clamped to 0 ... 100.
std::int32_t barFill(std::int32_t w, std::int32_t h, std::int64_t progress);
std::string percentLabel(std::int64_t progress);

// The composed texts of the pages; pathAt, when given, receives where the folder starts in it.
const char* welcomeText();
std::string doneText(std::string_view installDir, std::uint32_t* pathAt = nullptr);
std::string existingText(std::string_view existingVersion, std::string_view existingDir,
                         std::uint32_t* pathAt = nullptr);
std::string confirmText(std::string_view installDir, std::uint32_t* pathAt = nullptr);
// leftBehind: one path a line, "" when everything went. At most three are named.
std::string removedText(std::string_view leftBehind);

}   // namespace render
