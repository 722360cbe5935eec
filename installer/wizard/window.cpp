#include "wizard/window.hpp"

#include "render/layout.hpp"
#include "state/state.hpp"

namespace wizard {

// The page list's path field (keys, screen readers) is this window's.
static_assert(editId == idField && editX == render::pathField.x && editY == render::pathField.y &&
              editW == render::pathField.w && editH == render::pathField.h);

std::string_view windowTitle(bool uninstallMode) {
    return uninstallMode ? "Orvik-gauge仪表 卸载程序" : "Orvik-gauge仪表 安装程序";
}

render::box editBox(std::int32_t dpi) {
    using render::scale;
    return {scale(editX, dpi), scale(editY, dpi), scale(editW, dpi), scale(editH, dpi)};
}

point centredOrigin(std::int32_t screenW, std::int32_t screenH, std::int32_t dpi) {
    return {(screenW - render::scale(windowWidth, dpi)) / 2, (screenH - render::scale(windowHeight, dpi)) / 2};
}

point pointFromLParam(std::intptr_t lParam) {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam));
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

int hitTest(std::int32_t x, std::int32_t y) {
    for (const hit& h : ws().hits)
        if (h.r.left <= x && x < h.r.right && h.r.top <= y && y < h.r.bottom) return h.id;
    return 0;
}

void pressAt(std::int32_t x, std::int32_t y) {
    WizardState& w = ws();
    w.pressedId = hitTest(x, y);
    w.pressedState = w.state;
}

int releaseAt(std::int32_t x, std::int32_t y) {
    WizardState& w = ws();
    const int pressed = w.pressedId;
    w.pressedId = 0;
    if (!pressed || w.pressedState != w.state || hitTest(x, y) != pressed) return 0;
    return pressed;
}

void forgetPress() { ws().pressedId = 0; }

}   // namespace wizard
