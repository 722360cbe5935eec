// The page painter: the whole client area from the state record, through a memory bitmap.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "render/layout.hpp"
#include "state/state.hpp"

namespace render {

// Paints w's page into dc (the paint request's context of its window wnd) and rebuilds w's hit
// list from the same elements it draws. When the memory context or its bitmap cannot be made,
// nothing is drawn and the hit list keeps the regions of the last complete paint.
void paintWizard(state::WizardState& w, HWND wnd, HDC dc);

// The elements of the window's page as a paint now would draw them: the fields of w taken once,
// laid out in the client area of its window wnd. Keys and screen readers act on this list.
std::vector<element> currentPage(const state::WizardState& w, HWND wnd);

// The passive run's window: its page painted into dc (the paint request's context of wnd).
void paintProgress(const progressView& v, HWND wnd, HDC dc);
// The client height of wnd that shows v's text whole (progressHeight).
std::int32_t progressHeightFor(const progressView& v, HWND wnd);

// The progress bar over the box: the track, the accent up to the progress, the percentage.
void paintBar(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int64_t progress);

}   // namespace render
