// The page painter: the whole client area from the state record, through a memory bitmap.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string_view>

#include "render/layout.hpp"

namespace render {

// Paints the window's client area into dc (the paint request's context) and rebuilds the hit
// list. When the memory context or its bitmap cannot be made, nothing is drawn and the hit
// list keeps the regions of the last complete paint.
void paintWizard(HWND wnd, HDC dc);

void paintHeader(HDC dc, std::int32_t W, std::string_view title, std::string_view subtitle);
void paintContent(HDC dc, const pageView& v, std::int32_t W, std::int32_t H);
void paintFooter(HDC dc, const pageView& v, std::int32_t W, std::int32_t H);
void paintBar(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int64_t progress);

} // namespace render
