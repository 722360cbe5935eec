// The wizard from the keyboard, without a window: which elements take the focus on each page and
// in which order, the focus ring, and what each key does through the rules.
#include <gtest/gtest.h>

#include <vector>

#include "expected_hits.hpp"
#include "effects_recorder.hpp"
#include "render/layout.hpp"
#include "wizard/keys.hpp"
#include "state/state.hpp"
#include "test_state.hpp"
#include "wizard/window.hpp"

using namespace render;
using namespace state;
using namespace wizard;
using Fx = std::vector<std::string>;

namespace {

// The record the keys are handed here.
WizardState record;

// The client area the window has under Wine at 96 DPI, scaled.
area at(std::int32_t dpi) { return {scale(594, dpi), scale(491, dpi), dpi}; }

std::vector<int> idsOf(const readingOrder& order) {
    std::vector<int> ids;
    for (const element* e : order) ids.push_back(e->id);
    return ids;
}
std::vector<int> orderOf(const pageView& v, area a = at(96)) { return idsOf(focusOrder(pageElements(v, a))); }

pageView viewOf(const expected::page& p) {
    pageView v;
    v.uninstallMode = p.uninstallMode;
    v.state = p.state;
    v.busy = p.busy;
    v.stopping = p.stopping;
    return v;
}

// The record on a page, the recorder emptied; keys then act on the page the state gives.
void arrange(bool uninstallMode, page state, bool busy = false, int focus = 0) {
    resetForTest(record);
    recorded::reset();
    recorded::editText = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    WizardState& w = record;
    w.uninstallMode = uninstallMode;
    w.state = state;
    w.busy = busy;
    w.focus = focus;
}
bool press(key k, bool inField = false) { return onKey(record, k, inField, pageElements(snapshot(record), at(96))); }

}   // namespace

TEST(FocusOrder, EnabledButtonsTickBoxAndFieldInReadingOrder) {
    // Every page of the table: its enabled buttons left to right after the body's elements;
    // disabled buttons never take the focus.
    const std::vector<std::pair<const char*, std::vector<int>>> rows = {
        {"stWelcome", {idNext, idCancel}},
        {"stWelcome busy", {}},
        {"stFolder", {idField, idBrowse, idDesktop, idBack, idNext, idCancel}},
        {"stFolder busy", {idField, idBrowse, idDesktop}},
        {"stInstalling", {}},
        {"stInstalling idle", {}},
        {"stDone", {idFinish}},
        {"stDone busy", {idFinish}},
        {"stExisting", {idUpdate, idOverwrite, idCancel}},
        {"stExisting busy", {}},
        {"stAppRunning", {idStop, idCancel}},
        {"stAppRunning stopping", {}},
        {"stAppRunning busy", {}},
        {"stConfirm", {idUninstall, idCancel}},
        {"stConfirm busy", {}},
        {"stRemoving", {}},
        {"stRemoved", {idFinish}},
    };
    ASSERT_EQ(expected::pages96.size(), rows.size());
    for (const auto& [name, ids] : rows) {
        const pageView v = viewOf(expected::named(expected::pages96, name));
        // The same order at every scale: the path field and Browse share a row at 150 % and 200 %.
        for (std::int32_t dpi : {96, 120, 144, 192}) EXPECT_EQ(ids, orderOf(v, at(dpi))) << name << " at " << dpi;
    }
}

TEST(FocusOrder, ScreenReadersChildrenComeInTheSameOrderGreyedButtonsToo) {
    const std::vector<std::pair<const char*, std::vector<int>>> rows = {
        {"stFolder", {idBrowse, idDesktop, idBack, idNext, idCancel}},   // the field is the system's
        {"stFolder busy", {idBrowse, idDesktop, idBack, idNext, idCancel}},
        {"stInstalling", {idCancel}},
        {"stExisting busy", {idUpdate, idOverwrite, idCancel}},
        {"stAppRunning stopping", {idStop, idCancel}},
        {"stConfirm", {idUninstall, idCancel}},
    };
    for (const auto& [name, ids] : rows) {
        const std::vector<element> page = pageElements(viewOf(expected::named(expected::pages96, name)), at(96));
        EXPECT_EQ(ids, idsOf(readerOrder(page))) << name;
    }
}

TEST(FocusRing, FourAccentFillsAroundTheMarkedElementScaled) {
    struct row {
        int focus;
        std::int32_t dpi;
        box outer;            // the ring's outer edge
        std::int32_t width;   // its line width
    };
    const row rows[] = {
        {idNext, 96, {385, 444, 94, 38}, 1},      // Next at 388, 447, 88 x 32
        {idDesktop, 96, {21, 211, 286, 28}, 1},   // the tick box's region, 24, 214, 280 x 22
        {idField, 96, {25, 165, 436, 32}, 1},     // the path field, 28, 168, 430 x 26
        {idNext, 192, {770, 888, 188, 76}, 2},    // Next at 776, 894, 176 x 64
    };
    for (const row& r : rows) {
        pageView v;
        v.state = stFolder;
        v.focus = r.focus;
        const std::vector<element> page = pageElements(v, at(r.dpi));
        v.focus = 0;
        const std::vector<element> plain = pageElements(v, at(r.dpi));
        // The unmarked page, then the ring: nothing else changes.
        ASSERT_EQ(plain.size() + 4, page.size()) << r.focus;
        const box o = r.outer;
        const std::int32_t t = r.width;
        const box sides[4] = {
            {o.x, o.y, o.w, t}, {o.x, o.y + o.h - t, o.w, t}, {o.x, o.y, t, o.h}, {o.x + o.w - t, o.y, t, o.h}};
        for (int i = 0; i < 4; ++i) {
            const element& e = page[plain.size() + i];
            EXPECT_EQ(kind::fill, e.k);
            EXPECT_EQ(clrAccent, e.c);
            EXPECT_EQ(sides[i], e.b) << r.focus << " at " << r.dpi << " side " << i;
        }
    }
    // No ring for a mark that is not on the page, or on a button that is disabled now.
    pageView v;
    v.state = stWelcome;
    const size_t plain = pageElements(v, at(96)).size();
    v.focus = idBrowse;
    EXPECT_EQ(plain, pageElements(v, at(96)).size());
    v.focus = idNext;
    v.busy = true;
    EXPECT_EQ(plain, pageElements(v, at(96)).size());
}

TEST(Keys, TabAndShiftTabWalkTheOrderAndWrapAround) {
    arrange(false, stFolder);
    const std::vector<int> forward = {idField, idBrowse, idDesktop, idBack, idNext, idCancel, idField};
    for (int id : forward) {
        EXPECT_TRUE(press(key::tab));
        EXPECT_EQ(id, record.focus);
    }
    EXPECT_EQ(Fx(7, "focusChanged"), recorded::calls);
    for (int id : {idCancel, idNext, idBack}) {
        press(key::backTab);
        EXPECT_EQ(id, record.focus);
    }
    // No mark on the page (none yet, or one left from another page): Tab takes the first,
    // Shift+Tab the last.
    for (int from : {0, idFinish}) {
        arrange(false, stWelcome, false, from);
        press(key::tab);
        EXPECT_EQ(idNext, record.focus);
        arrange(false, stWelcome, false, from);
        press(key::backTab);
        EXPECT_EQ(idCancel, record.focus);
    }
    // The path field has the keyboard's focus (say, after a click into it): Tab goes on from it.
    arrange(false, stFolder);
    press(key::tab, true);
    EXPECT_EQ(idBrowse, record.focus);
    press(key::backTab, true);
    EXPECT_EQ(idCancel, record.focus);
    // Disabled buttons are passed over: while busy the folder page cycles through its body.
    arrange(false, stFolder, true, idDesktop);
    press(key::tab);
    EXPECT_EQ(idField, record.focus);
    // A page without focusable elements keeps the mark and still takes the key.
    arrange(false, stInstalling, true, idNext);
    EXPECT_TRUE(press(key::tab));
    EXPECT_EQ(idNext, record.focus);
    EXPECT_TRUE(recorded::calls.empty());
}

TEST(Keys, EnterSpaceAndEscGoThroughTheRules) {
    struct row {
        const char* name;
        bool uninstallMode;
        page state;
        bool busy;
        int focus;
        key k;
        bool inField;
        page wantState;
        Fx wantFx;
        bool used = true;
    };
    const Fx toFolder = {"showEdit(1)", "layoutEdit", "invalidate"};
    const Fx install = {"getEditText", "resolveFolder(C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表)",
                        "showEdit(0)", "invalidate", "startInstallTask"};
    // One case a line.
    // clang-format off
    const row rows[] = {
        {"Enter without a mark: the primary", false, stWelcome, false, 0, key::enter, false, stFolder, toFolder},
        {"Enter on the marked Cancel", false, stWelcome, false, idCancel, key::enter, false, stWelcome, {"destroyWindow"}},
        {"Space on the marked Next", false, stWelcome, false, idNext, key::space, false, stFolder, toFolder},
        {"Enter with a mark left from another page", false, stDone, false, idNext, key::enter, false, stDone,
         {"launchApp", "destroyWindow"}},
        {"Enter in the path field: Next", false, stFolder, false, 0, key::enter, true, stInstalling, install},
        {"Enter in the field, mark on Back", false, stFolder, false, idBack, key::enter, true, stInstalling, install},
        {"Enter on the marked Back", false, stFolder, false, idBack, key::enter, false, stWelcome,
         {"showEdit(0)", "invalidate"}},
        {"Space on the marked tick box", false, stFolder, false, idDesktop, key::space, false, stFolder, {"invalidate", "tickChanged"}},
        {"Esc: Cancel", false, stFolder, false, idNext, key::escape, false, stFolder, {"destroyWindow"}},
        {"Esc in the path field: Cancel", false, stFolder, false, 0, key::escape, true, stFolder, {"destroyWindow"}},
        {"Enter while busy: the primary is disabled", false, stFolder, true, 0, key::enter, false, stFolder, {}},
        {"Enter on Next marked while busy", false, stFolder, true, idNext, key::enter, false, stFolder, {}},
        {"Esc while installing: Cancel is never enabled", false, stInstalling, true, 0, key::escape, false,
         stInstalling, {}},
        {"Esc on the finished page: no Cancel", false, stDone, false, 0, key::escape, false, stDone, {}},
        {"Space without a mark", false, stWelcome, false, 0, key::space, false, stWelcome, {}},
        {"Space in the path field is typed", false, stFolder, false, 0, key::space, true, stFolder, {}, false},
        {"Enter on the uninstaller's first page", true, stConfirm, false, 0, key::enter, false, stRemoving,
         {"exeFolder", "invalidate", "startUninstallTask"}},
        {"Enter on the uninstaller's last page", true, stRemoved, false, 0, key::enter, false, stRemoved,
         {"destroyWindow"}},
    };
    // clang-format on
    for (const row& r : rows) {
        arrange(r.uninstallMode, r.state, r.busy, r.focus);
        const bool ticked = record.desktopShortcut;
        EXPECT_EQ(r.used, press(r.k, r.inField)) << r.name;
        EXPECT_EQ(r.wantState, record.state) << r.name;
        EXPECT_EQ(r.wantFx, recorded::calls) << r.name;
        EXPECT_EQ(r.focus, record.focus) << r.name;   // acting never moves the mark
        EXPECT_EQ(r.k == key::space && r.focus == idDesktop ? !ticked : ticked, record.desktopShortcut) << r.name;
    }
}

TEST(Keys, ActivateOnlyWhatTakesTheFocusNow) {
    // A screen reader's action arrives later than it was asked for: it counts only for an element
    // of the page as it is then, like a key.
    arrange(false, stWelcome, true);
    activate(record, idNext, pageElements(snapshot(record), at(96)));
    EXPECT_EQ(stWelcome, record.state);
    activate(record, idField, pageElements(snapshot(record), at(96)));
    EXPECT_TRUE(recorded::calls.empty());
    record.busy = false;
    activate(record, idNext, pageElements(snapshot(record), at(96)));
    EXPECT_EQ(stFolder, record.state);
}
