// The wizard's pages as data: every box, text, font, colour and alignment the painter draws, and
// what clicks, keys and screen readers read of that same list of elements. Portable, so the host
// tests check every number; the Windows painter (paint_win.cpp) only carries the elements out.
//
// Where each part lives:
//   element.hpp  the element, and which elements are usable, take the focus, are reader children
//   layout.cpp   the snapshot of the record, and a page as a whole: header, body, footer, ring
//   pages.cpp    the page table: each page's subtitle, body and footer buttons (their words:
//                engine/product/texts.hpp)
//   builder.hpp  how the page table writes its elements, in numbers at 96 DPI
//   focus.cpp    a page in reading order: focus order, screen-reader children, regions
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/element.hpp"
#include "state/state.hpp"

namespace render {

// ---- A page as a whole (layout.cpp) ------------------------------------------------------------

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
    std::string goneDir;   // the recorded folder that is gone (the uninstall's confirmation says so)
};
pageView snapshot(const state::WizardState& w);

// The title of the program's windows in the mode, the wizard's and the passive run's.
std::string_view windowTitle(bool uninstallMode);

// The whole page in drawing order: background, header band, accent strip, title, subtitle, the
// page's body, the footer band and the page's buttons; last, when v.focus names an element that
// takes the focus, the focus ring around it: four accent fills, 1 pixel (scaled) wide, 3 (scaled)
// outside its box. The painter draws this list, and records its regions; keys and screen readers
// read the list of the same moment.
std::vector<element> pageElements(const pageView& v, area a);

// The progress bar: the accent's width (0: no accent shape) and the "%d%%" label, both of the
// progress clamped to 0 ... 100.
std::int32_t barFill(std::int32_t w, std::int32_t h, std::int64_t progress);
std::string percentLabel(std::int64_t progress);

// ---- The passive run's window (pages.cpp) -------------------------------------------------------

// What the passive run's window shows: the step under way, or the run's first failure, above the
// bar. No button, no focus: nothing in it is usable.
struct progressView {
    std::string text;
    std::int64_t progress = 0;
    bool failed = false;
};
// Its client area at 96 DPI; a text that needs more room makes it taller (progressHeight).
inline constexpr std::int32_t progressWidth = 440;
inline constexpr std::int32_t progressMinHeight = 144;
// The background, the text (a failure's in clrFailure) from the top margin down to a gap above
// the bar, the bar at a fixed distance from the bottom.
std::vector<element> progressElements(const progressView& v, area a);
// The width the text wraps in, in a client area a.w wide.
std::int32_t progressTextWidth(area a);
// The client height that shows a text of textHeight pixels whole above the bar: never less than
// the area's height now (the window never shrinks while it shows the run).
std::int32_t progressHeight(std::int32_t textHeight, area a);

// ---- A page in reading order (focus.cpp) -------------------------------------------------------

// Elements of a page in reading order: top to bottom, and left to right within a row (boxes that
// share some height). They point into the page they were taken from.
using readingOrder = std::vector<const element*>;
// The elements that take the focus (element.hpp): the order of Tab.
readingOrder focusOrder(const std::vector<element>& page);
// The screen readers' children: child id n is the n-th of them (from 1).
readingOrder readerOrder(const std::vector<element>& page);
// Where the element with the id is in the order, from 0; -1 when it is not in it.
int placeOf(const readingOrder& order, int id);

// The page's name for screen readers: its heading (the body's first line in the title or big
// font), or its subtitle on a page without one.
std::string_view pageName(const std::vector<element>& page);
// The action id of the page's primary button when it is usable; 0 otherwise.
int enabledPrimary(const std::vector<element>& page);
// The clickable regions of a page, in its order (body before footer): its usable elements.
// Replaces the contents of out, keeping its storage.
void collectHits(const std::vector<element>& page, std::vector<state::hit>& out);

}   // namespace render
