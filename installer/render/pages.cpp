// The page table: for each page of each mode its subtitle, its body and its footer buttons.
#include "engine/product/texts.hpp"
#include "render/builder.hpp"

namespace render {

namespace {
namespace buttons = engine::texts::buttons;
namespace pageText = engine::texts::pages;

// The bar and the status line under it, shared by stInstalling and stRemoving.
void progressRows(builder& b) {
    b.bar(b.row(118, 16));
    b.line(b.row(144, 22), b.v.statusText, font::small, clrMuted, textAlign::middleLeft);
}

void welcomeBody(builder& b) { b.wrap(b.rowDown(68, 124), pageText::welcomeText, font::small, clrText); }

void folderBody(builder& b) {
    const bool ticked = b.v.desktopShortcut;
    b.line(b.row(68, 24), pageText::folderTitle, font::title, clrText, textAlign::middleLeft);
    b.wrap(b.row(98, 40), pageText::folderIntro, font::small, clrMuted);
    b.button(b.at(468, 166, 88, 30), buttons::browse, state::idBrowse, true, false);   // enabled whatever busy says
    b.round(b.at(24, 214, 22, 22), 6, ticked ? clrAccent : clrTrack);
    if (ticked) b.line(b.at(24, 214, 22, 22), buttons::tick, font::body, clrOnAccent, textAlign::centred);
    b.line(b.at(56, 214, 360, 22), buttons::desktopShortcut, font::body, clrText, textAlign::middleLeft);
    // Covers the box and the start of its label only (right edge 304, not the label's 416).
    b.region(b.at(24, 214, 280, 22), state::idDesktop, buttons::desktopShortcut, ticked);
    b.line(b.row(246, 20), pageText::startMenuAlways, font::small, clrMuted, textAlign::middleLeft);
    b.line(b.row(270, 36), pageText::noAdminNeeded, font::small, clrMuted, textAlign::topLeft);
    b.field(b.at(pathField.x, pathField.y, pathField.w, pathField.h), state::idField);
}

void installingBody(builder& b) {
    b.line(b.row(68, 26), pageText::installingTitle, font::title, clrText, textAlign::middleLeft);
    progressRows(b);
    if (b.v.installDir.empty()) return;
    b.line(b.row(172, 20), b.v.installDir, font::small, clrMuted, textAlign::topLeft);
    b.pathIn(0, b.v.installDir.size());
}

void doneBody(builder& b) {
    b.line(b.row(68, 32), pageText::doneTitle, font::big, clrText, textAlign::middleLeft);
    // Down to the footer, as on stExisting: a long folder wraps over several lines, and the
    // sentence after it must still show whole (a box of 80, then 120, cut it off).
    std::uint32_t at = 0;
    b.wrap(b.rowDown(116, 176), pageText::doneText(b.v.installDir, &at), font::body, clrText);
    b.pathIn(at, b.v.installDir.size());
}

void existingBody(builder& b) {
    b.line(b.row(68, 28), pageText::existingTitle, font::title, clrText, textAlign::middleLeft);
    std::uint32_t at = 0;
    b.wrap(b.rowDown(104, 164), pageText::existingText(b.v.existingVersion, b.v.existingDir, &at), font::body, clrText);
    b.pathIn(at, b.v.existingDir.size());
}

void runningBody(builder& b) {
    b.line(b.row(68, 28), pageText::appRunningTitle, font::title, clrText, textAlign::middleLeft);
    b.wrap(b.rowDown(104, 164), b.v.stopping ? pageText::appStoppingText : pageText::appRunningText, font::body,
           clrText);
}

void confirmBody(builder& b) {
    b.line(b.row(68, 26), pageText::confirmTitle, font::title, clrText, textAlign::middleLeft);
    // The folder it will remove from, named before anything is removed.
    std::uint32_t at = 0;
    if (!b.v.goneDir.empty()) {
        b.wrap(b.rowDown(104, 164), pageText::confirmGoneText(b.v.goneDir, &at), font::body, clrText);
        b.pathIn(at, b.v.goneDir.size());
        return;
    }
    b.wrap(b.rowDown(104, 164), pageText::confirmText(b.v.installDir, &at), font::body, clrText);
    b.pathIn(at, b.v.installDir.size());
}

void removingBody(builder& b) {
    b.line(b.row(68, 26), pageText::removingTitle, font::title, clrText, textAlign::middleLeft);
    progressRows(b);
}

void removedBody(builder& b) {
    b.line(b.row(68, 32), pageText::removedTitle, font::big, clrText, textAlign::middleLeft);
    // Down to where the other pages' texts end: room for three paths that were left.
    b.wrap(b.rowDown(116, 176), pageText::removedText(b.v.leftBehind), font::body, clrText);
}

// When a footer button is enabled.
enum class enabledWhen { idle, never, always, idleAndNotStopping };

bool enabledNow(enabledWhen w, const pageView& v) {
    switch (w) {
    case enabledWhen::idle: return !v.busy;
    case enabledWhen::never: return false;
    case enabledWhen::always: return true;
    case enabledWhen::idleAndNotStopping: return !v.busy && !v.stopping;
    }
    return false;
}

struct footButton {
    std::string_view label;
    int id;
    std::int32_t width;   // at 96 DPI
    enabledWhen enabled;
    bool primary;
};

constexpr footButton cancel{buttons::cancel, state::idCancel, 88, enabledWhen::idle, false};
// The progress pages' Cancel: shown, never enabled.
constexpr footButton greyedCancel{buttons::cancel, state::idCancel, 88, enabledWhen::never, false};
// The running application's page: neither Cancel nor Stop while it is being stopped.
constexpr footButton cancelUnlessStopping{buttons::cancel, state::idCancel, 88, enabledWhen::idleAndNotStopping, false};
constexpr footButton stop{buttons::stop, state::idStop, 88, enabledWhen::idleAndNotStopping, true};
constexpr footButton next{buttons::next, state::idNext, 88, enabledWhen::idle, true};
constexpr footButton back{buttons::back, state::idBack, 88, enabledWhen::idle, false};
constexpr footButton finish{buttons::finish, state::idFinish, 88, enabledWhen::always, true};
constexpr footButton overwrite{buttons::overwrite, state::idOverwrite, 108, enabledWhen::idle, false};
constexpr footButton update{buttons::update, state::idUpdate, 88, enabledWhen::idle, true};
constexpr footButton uninstall{buttons::uninstall, state::idUninstall, 88, enabledWhen::idle, true};

struct pageRow {
    std::string_view subtitle;
    void (*body)(builder&);
    const footButton* buttons[3];   // from the right; fewer end with null
};

constexpr pageRow installPages[state::installPageCount] = {
    /* stWelcome */ {pageText::welcomeSubtitle, welcomeBody, {&cancel, &next}},
    /* stFolder */ {pageText::folderSubtitle, folderBody, {&cancel, &next, &back}},
    /* stInstalling */ {pageText::installingSubtitle, installingBody, {&greyedCancel}},
    /* stDone */ {pageText::doneSubtitle, doneBody, {&finish}},
    /* stExisting */ {pageText::existingSubtitle, existingBody, {&cancel, &overwrite, &update}},
    /* stAppRunning */ {pageText::appRunningSubtitle, runningBody, {&cancelUnlessStopping, &stop}},
};

constexpr pageRow uninstallPages[state::uninstallPageCount] = {
    /* stConfirm */ {pageText::uninstallSubtitle, confirmBody, {&cancel, &uninstall}},
    /* stRemoving */ {pageText::uninstallSubtitle, removingBody, {&greyedCancel}},
    /* stRemoved */ {pageText::uninstallSubtitle, removedBody, {&finish}},
};

// The row of the current page; none for a page of the other mode.
const pageRow* rowOf(const pageView& v) {
    if (v.state.ofUninstall() != v.uninstallMode) return nullptr;
    return v.uninstallMode ? &uninstallPages[v.state.number()] : &installPages[v.state.number()];
}

}   // namespace

std::string_view subtitleOf(const pageView& v) {
    if (const pageRow* r = rowOf(v)) return r->subtitle;
    return v.uninstallMode ? pageText::uninstallSubtitle : pageText::installSubtitle;
}

void addBody(builder& b) {
    if (const pageRow* r = rowOf(b.v)) r->body(b);
}

void addButtons(builder& b) {
    const pageRow* r = rowOf(b.v);
    if (!r) return;
    std::int32_t right = b.W - b.s(20);
    for (const footButton* f : r->buttons) {
        if (!f) break;
        const std::int32_t w = b.s(f->width);
        b.button({right - w, b.H - b.s(44), w, b.s(32)}, f->label, f->id, enabledNow(f->enabled, b.v), f->primary);
        right -= w + b.s(10);
    }
}

namespace {
// The passive window's parts at 96 DPI.
constexpr std::int32_t margin = 20;
constexpr std::int32_t textGap = 14;   // between the text and the bar
constexpr std::int32_t barHeight = 22;
constexpr std::int32_t belowBar = 22;
}   // namespace

std::int32_t progressTextWidth(area a) { return a.w - 2 * scale(margin, a.dpi); }

std::int32_t progressHeight(std::int32_t textHeight, area a) {
    auto s = [&a](std::int32_t n) { return scale(n, a.dpi); };
    const std::int32_t needed = s(margin) + textHeight + s(textGap) + s(barHeight) + s(belowBar);
    return needed > a.h ? needed : a.h;
}

std::vector<element> progressElements(const progressView& v, area a) {
    std::vector<element> out;
    const pageView none;
    builder b{out, none, a.w, a.h, a.dpi};
    const std::int32_t width = progressTextWidth(a);
    const std::int32_t barTop = a.h - b.s(belowBar) - b.s(barHeight);
    b.fill({0, 0, a.w, a.h}, clrBackground);
    b.wrap({b.s(margin), b.s(margin), width, barTop - b.s(textGap) - b.s(margin)}, v.text, font::body,
           v.failed ? clrFailure : clrText);
    out.back().breakWords = true;   // a path wider than the window breaks inside it
    b.bar({b.s(margin), barTop, width, b.s(barHeight)});
    return out;
}

}   // namespace render
