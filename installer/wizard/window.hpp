// The wizard window's fixed values and its platform-free logic: where it opens, its title, and
// how a press and a release of the mouse become an action id. Kept apart from window_win.cpp so the host tests
// reach it.
#pragma once
#include <cstdint>
#include <string_view>

#include "render/layout.hpp"
#include "state/state.hpp"

namespace wizard {

// At 96 DPI; scaled like every layout number (render::scale) for the window's DPI.
inline constexpr std::int32_t windowWidth = 600;   // outer size, frame included
inline constexpr std::int32_t windowHeight = 520;
inline constexpr std::uint32_t windowStyle = 0x12CA0000;   // visible, clip children, caption, sysmenu, minimise
inline constexpr std::uint32_t editExStyle = 0x200;        // client edge
inline constexpr std::uint32_t editStyle = 0x40010080;     // child, tab stop, auto h-scroll; hidden
inline constexpr std::int32_t editX = 28, editY = 168, editW = 430, editH = 26;
inline constexpr int editId = 100;
// The path field's place and size in the client area at a DPI.
render::box editBox(std::int32_t dpi);

struct point {
    std::int32_t x, y;
    bool operator==(const point&) const = default;
};

// The top-left corner of the window, of its size at the DPI, centred on a screen, in signed
// 32-bit arithmetic with the quotient truncated toward zero (at 96 DPI a screen 597 wide gives
// -1, one 599 wide gives 0).
point centredOrigin(std::int32_t screenW, std::int32_t screenH, std::int32_t dpi = render::baseDpi);

// A mouse message's lParam: x in bits 0 to 15 and y in bits 16 to 31, each a signed 16-bit
// number (a release left of or above the client area arrives as 0xFFFF and means -1).
point pointFromLParam(std::intptr_t lParam);

// The action id of the first region of w's last paint that holds the point (left and top
// inside, right and bottom outside); 0 when none does.
int hitTest(const state::WizardState& w, std::int32_t x, std::int32_t y);

// A click is a press and a release on the same element of the same page, as on any Windows
// button. The press notes the element under the point (none: 0) and the page.
void pressAt(state::WizardState& w, std::int32_t x, std::int32_t y);
// The action id of the release: the element pressed, when the release lands on it and its page is
// still the one of the press; 0 otherwise (a release alone, one elsewhere, one on a page that
// came meanwhile). The press is over either way.
int releaseAt(state::WizardState& w, std::int32_t x, std::int32_t y);
// The press no longer counts: the mouse went to another window (a box opened over this one).
void forgetPress(state::WizardState& w);

}   // namespace wizard
