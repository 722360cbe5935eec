// A page as a whole: the snapshot of the record it is drawn from, the header and footer bands
// around the page table's body and buttons, and the focus ring.
#include "render/layout.hpp"

#include <algorithm>

#include "engine/product/texts.hpp"
#include "platform/decimal.hpp"
#include "render/builder.hpp"

namespace render {

pageView snapshot(const state::WizardState& w) {
    pageView v;
    v.uninstallMode = w.uninstallMode;
    v.state = w.state;
    v.busy = w.busy.load();
    v.stopping = w.stopping.load();
    v.desktopShortcut = w.desktopShortcut.load();
    v.progress = w.progress.load();
    v.focus = w.focus;
    v.installDir = w.installDir.get();
    v.statusText = w.statusText.get();
    v.leftBehind = w.leftBehind.get();
    v.existingDir = w.existingDir;
    v.existingVersion = w.existingVersion;
    v.goneDir = w.goneDir;
    return v;
}

std::string_view windowTitle(bool uninstallMode) {
    return uninstallMode ? engine::texts::captions::uninstaller : engine::texts::captions::installer;
}

namespace {
std::string_view headerTitle(const pageView& v) {
    namespace captions = engine::texts::captions;
    return v.uninstallMode ? captions::uninstallerHeader : captions::installerHeader;
}
}   // namespace

namespace {
// The focus mark: four accent fills, 1 (scaled) wide, 3 (scaled) outside the box.
void ring(builder& b, box around) {
    const std::int32_t d = b.s(3), t = b.s(1);
    const box o{around.x - d, around.y - d, around.w + 2 * d, around.h + 2 * d};
    b.fill({o.x, o.y, o.w, t}, clrAccent);
    b.fill({o.x, o.y + o.h - t, o.w, t}, clrAccent);
    b.fill({o.x, o.y, t, o.h}, clrAccent);
    b.fill({o.x + o.w - t, o.y, t, o.h}, clrAccent);
}
}   // namespace

std::vector<element> pageElements(const pageView& v, area a) {
    std::vector<element> out;
    builder b{out, v, a.w, a.h, a.dpi};
    const std::int32_t W = a.w, H = a.h;
    b.fill({0, 0, W, H}, clrBackground);
    b.fill({0, 0, W, b.s(56)}, clrPanel);
    b.fill(b.at(0, 0, 6, 56), clrAccent);
    b.line({b.s(20), b.s(8), W - b.s(40), b.s(24)}, headerTitle(v), font::title, clrText, textAlign::middleLeft);
    b.line({b.s(20), b.s(32), W - b.s(40), b.s(18)}, subtitleOf(v), font::small, clrMuted, textAlign::middleLeft);
    addBody(b);
    b.fill({0, H - b.s(56), W, b.s(56)}, clrPanel);
    addButtons(b);
    if (v.focus) {
        const auto marked =
            std::find_if(out.begin(), out.end(), [&](const element& e) { return e.id == v.focus && takesFocus(e); });
        if (marked != out.end()) ring(b, marked->b);   // a copy of the box: the ring's fills go into out
    }
    return out;
}

namespace {
std::int64_t clampPercent(std::int64_t progress) { return progress < 0 ? 0 : progress > 100 ? 100 : progress; }
}   // namespace

std::int32_t barFill(std::int32_t w, std::int32_t h, std::int64_t progress) {
    const std::int64_t p = clampPercent(progress);
    if (p == 0) return 0;
    auto f = static_cast<std::int32_t>(std::int64_t(w) * p / 100);   // truncated toward zero
    // Any progress above 0 shows at least a full circle of the bar's height.
    return f < h ? h : f;
}

std::string percentLabel(std::int64_t progress) {
    return platform::decimal(std::uint64_t(clampPercent(progress))) + '%';
}

}   // namespace render
