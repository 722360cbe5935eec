/*
 * Turns screen and mouse numbers into positions and action ids. pressAt stores the element and the
 * page in the record; releaseAt compares both with the release and clears the press, so a nonzero
 * id needs a press first.
 */
#include "wizard/window.hpp"

#include "engine/product/texts.hpp"
#include "render/layout.hpp"
#include "state/state.hpp"

namespace wizard {

using namespace state;

// The page list's path field (keys, screen readers) is this window's.
static_assert(editId == idField && editX == render::pathField.x && editY == render::pathField.y &&
              editW == render::pathField.w && editH == render::pathField.h);

render::box editBox(std::int32_t dpi) {
    using render::scale;
    return {scale(editX, dpi), scale(editY, dpi), scale(editW, dpi), scale(editH, dpi)};
}

point centredOrigin(std::int32_t screenW, std::int32_t screenH, std::int32_t dpi) {
    // At 96 DPI a 1920 by 1080 screen gives (660, 280).
    return {(screenW - render::scale(windowWidth, dpi)) / 2, (screenH - render::scale(windowHeight, dpi)) / 2};
}

point pointFromLParam(std::intptr_t lParam) {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam));
    // The 16-bit casts bring back the sign: bits 0x0005FFFF give x -1 and y 5.
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

int hitTest(const WizardState& w, std::int32_t x, std::int32_t y) {
    for (const hit& h : w.hits)
        if (h.r.left <= x && x < h.r.right && h.r.top <= y && y < h.r.bottom) return h.id;
    return 0;
}

void pressAt(WizardState& w, std::int32_t x, std::int32_t y) {
    w.pressedId = hitTest(w, x, y);
    w.pressedState = w.state;
}

int releaseAt(WizardState& w, std::int32_t x, std::int32_t y) {
    const int pressed = w.pressedId;
    w.pressedId = 0;
    // The page is compared too, since another page can have the same id, such as Cancel, at the
    // same place.
    if (!pressed || w.pressedState != w.state || hitTest(w, x, y) != pressed) return 0;
    return pressed;
}

void forgetPress(WizardState& w) { w.pressedId = 0; }

}   // namespace wizard
