// The wizard's layout as data: regions per page, the progress bar's numbers, page contents,
// and the window's click and placement arithmetic.
#include <gtest/gtest.h>

#include "expected_hits.hpp"
#include "engine/product/texts.hpp"
#include "render/layout.hpp"
#include "test_state.hpp"
#include "wizard/window.hpp"
#include "product.h"   // the expected version: the build setting

using namespace render;
using namespace state;
using namespace wizard;
namespace buttons = engine::texts::buttons;
namespace captions = engine::texts::captions;
namespace pages = engine::texts::pages;

namespace {
// The record that the hit test and the snapshot are handed here.
WizardState record;

pageView viewOf(bool uninstallMode, page state, bool busy = false, bool stopping = false) {
    pageView v;
    v.uninstallMode = uninstallMode;
    v.state = state;
    v.busy = busy;
    v.stopping = stopping;
    return v;
}
pageView install(page state) { return viewOf(false, state); }
pageView uninstall(page state) { return viewOf(true, state); }

// A page split at its bands: the five header elements, the body, the footer's buttons.
struct parts {
    std::vector<element> header, body, footer;
};
parts split(const pageView& v, std::int32_t W = 594, std::int32_t H = 491) {
    std::vector<element> all = pageElements(v, {W, H});
    parts p;
    size_t i = 0;
    for (; i < all.size() && i < 5; ++i) p.header.push_back(all[i]);
    for (; i < all.size() && !(all[i].k == kind::fill && all[i].b.y == H - 56); ++i) p.body.push_back(all[i]);
    EXPECT_LT(i, all.size()) << "no footer band";
    EXPECT_EQ((box{0, H - 56, W, 56}), all[i].b);
    EXPECT_EQ(clrPanel, all[i].c);
    for (++i; i < all.size(); ++i) p.footer.push_back(all[i]);
    return p;
}
std::vector<hit> hitsOf(const pageView& v, std::int32_t W = 594, std::int32_t H = 491) {
    std::vector<hit> out = {{99, {0, 0, 1, 1}}};   // replaced, not appended to
    collectHits(pageElements(v, {W, H}), out);
    return out;
}
}   // namespace

TEST(Layout, HitsOfEveryPageAreTheTablesRectangles) {
    for (const expected::page& p : expected::pages96) {
        auto got = hitsOf(viewOf(p.uninstallMode, p.state, p.busy, p.stopping));
        EXPECT_EQ(p.hits, got) << p.name << "\n want " << expected::describe(p.hits) << "\n got  "
                               << expected::describe(got);
    }
    // The footer keeps to the right and bottom edges of another client area; the body does not move.
    const std::vector<hit> folder600 = {{idBrowse, {468, 166, 556, 196}},
                                        {idDesktop, {24, 214, 304, 236}},
                                        {idCancel, {492, 476, 580, 508}},
                                        {idNext, {394, 476, 482, 508}},
                                        {idBack, {296, 476, 384, 508}}};
    EXPECT_EQ(folder600, hitsOf(install(stFolder), 600, 520));
}

TEST(Layout, AtHigherDpiEveryRegionIsScaled) {
    for (const expected::geometry* g : {&expected::at144, &expected::at192})
        for (const expected::page& p : expected::pages(*g)) {
            const pageView v = viewOf(p.uninstallMode, p.state, p.busy, p.stopping);
            std::vector<hit> got;
            collectHits(pageElements(v, {g->clientW, g->clientH, g->dpi}), got);
            EXPECT_EQ(p.hits, got) << g->dpi << " " << p.name << "\n want " << expected::describe(p.hits) << "\n got  "
                                   << expected::describe(got);
        }

    // The folder page at 192 DPI: every box, corner and band twice its size, anchored to the
    // client area's right and bottom edges.
    const std::vector<element> page = pageElements(install(stFolder), {1188, 982, 192});
    struct row {
        box b;
        std::int32_t corner;
    };
    const row rows[] = {
        {{0, 0, 1188, 982}, 0},      // background
        {{0, 0, 1188, 112}, 0},      // header band
        {{0, 0, 12, 112}, 0},        // accent strip
        {{40, 16, 1108, 48}, 0},     // title
        {{40, 64, 1108, 36}, 0},     // subtitle
        {{48, 136, 1092, 48}, 0},    // heading
        {{48, 196, 1092, 80}, 0},    // description
        {{936, 332, 176, 60}, 16},   // Browse
        {{48, 428, 44, 44}, 12},     // tick box
        {{48, 428, 44, 44}, 0},      // tick mark
        {{112, 428, 720, 44}, 0},    // its label
        {{48, 428, 560, 44}, 0},     // its region
        {{48, 492, 1092, 40}, 0},    // Start-menu note
        {{48, 540, 1092, 72}, 0},    // user-folder note
        {{56, 336, 860, 52}, 0},     // the path field's place
        {{0, 870, 1188, 112}, 0},    // footer band
        {{972, 894, 176, 64}, 16},   // Cancel
        {{776, 894, 176, 64}, 16},   // Next
        {{580, 894, 176, 64}, 16},   // Back
    };
    ASSERT_EQ(std::size(rows), page.size());
    for (size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(rows[i].b, page[i].b) << i << " " << page[i].text;
        EXPECT_EQ(rows[i].corner, page[i].corner) << i << " " << page[i].text;
    }
    // The progress bar at 144: a track 24 high (its corner), the width less two margins of 36.
    const std::vector<element> progress = pageElements(uninstall(stRemoving), {891, 737, 144});
    EXPECT_EQ((box{36, 177, 819, 24}), progress[6].b);
    EXPECT_EQ(kind::bar, progress[6].k);
    EXPECT_EQ((box{36, 216, 819, 33}), progress[7].b);
}

// A page of the other mode is none of this mode's, whatever its number: the uninstall's second
// page is not the install's folder page.
TEST(Layout, PagesOfTheOtherModeShowOnlyTheBands) {
    for (pageView v : {install(stConfirm), install(stRemoving), install(stRemoved), uninstall(stWelcome),
                       uninstall(stFolder), uninstall(stAppRunning)}) {
        parts p = split(v);
        EXPECT_EQ(v.uninstallMode ? pages::uninstallSubtitle : pages::installSubtitle, p.header[4].text) << v.state;
        EXPECT_TRUE(p.body.empty()) << v.state;
        EXPECT_TRUE(p.footer.empty()) << v.state;
        EXPECT_TRUE(hitsOf(v).empty());
    }
}

TEST(Layout, FooterLabelsAndPrimaryButtons) {
    struct row {
        pageView v;
        std::vector<std::pair<std::string_view, bool>> buttons;   // label, primary; in drawing order
    };
    const row rows[] = {
        {install(stWelcome), {{buttons::cancel, false}, {buttons::next, true}}},
        {install(stFolder), {{buttons::cancel, false}, {buttons::next, true}, {buttons::back, false}}},
        {install(stInstalling), {{buttons::cancel, false}}},
        {install(stDone), {{buttons::finish, true}}},
        {install(stExisting), {{buttons::cancel, false}, {buttons::overwrite, false}, {buttons::update, true}}},
        {install(stAppRunning), {{buttons::cancel, false}, {buttons::stop, true}}},
        {uninstall(stConfirm), {{buttons::cancel, false}, {buttons::uninstall, true}}},
        {uninstall(stRemoving), {{buttons::cancel, false}}},
        {uninstall(stRemoved), {{buttons::finish, true}}},
    };
    for (const row& r : rows) {
        auto got = split(r.v).footer;
        ASSERT_EQ(r.buttons.size(), got.size()) << r.v.state;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(kind::button, got[i].k);
            EXPECT_EQ(r.buttons[i].first, got[i].text) << r.v.state;
            EXPECT_EQ(r.buttons[i].second, got[i].primary) << r.v.state << " " << got[i].text;
            EXPECT_EQ(8, got[i].corner);
        }
    }
    // Shown but never enabled: the Cancel while a worker runs.
    EXPECT_FALSE(split(install(stInstalling)).footer[0].enabled);
    EXPECT_FALSE(split(uninstall(stRemoving)).footer[0].enabled);
}

TEST(Layout, HeadersAndHeadings) {
    struct row {
        pageView v;
        std::string_view subtitle;
        std::string_view heading;   // "" when the page has no heading
        font f;
        std::int32_t headingH;
    };
    const row rows[] = {
        {install(stWelcome), pages::welcomeSubtitle, "", font::small, 0},
        {install(stFolder), pages::folderSubtitle, pages::folderTitle, font::title, 24},
        {install(stInstalling), pages::installingSubtitle, pages::installingTitle, font::title, 26},
        {install(stDone), pages::doneSubtitle, pages::doneTitle, font::big, 32},
        {install(stExisting), pages::existingSubtitle, pages::existingTitle, font::title, 28},
        {install(stAppRunning), pages::appRunningSubtitle, pages::appRunningTitle, font::title, 28},
        {uninstall(stConfirm), pages::uninstallSubtitle, pages::confirmTitle, font::title, 26},
        {uninstall(stRemoving), pages::uninstallSubtitle, pages::removingTitle, font::title, 26},
        {uninstall(stRemoved), pages::uninstallSubtitle, pages::removedTitle, font::big, 32},
    };
    for (const row& r : rows) {
        parts p = split(r.v);
        SCOPED_TRACE(r.subtitle);
        // Background, band, accent strip, title, subtitle.
        ASSERT_EQ(5u, p.header.size());
        EXPECT_EQ((box{0, 0, 594, 491}), p.header[0].b);
        EXPECT_EQ(clrBackground, p.header[0].c);
        EXPECT_EQ((box{0, 0, 594, 56}), p.header[1].b);
        EXPECT_EQ(clrPanel, p.header[1].c);
        EXPECT_EQ((box{0, 0, 6, 56}), p.header[2].b);
        EXPECT_EQ(clrAccent, p.header[2].c);
        EXPECT_EQ(r.v.uninstallMode ? "Orvik-gauge仪表 卸载程序" : "Orvik-gauge仪表 安装程序  v" ORVIK_VERSION,
                  p.header[3].text);
        EXPECT_EQ((box{20, 8, 554, 24}), p.header[3].b);
        EXPECT_EQ(font::title, p.header[3].f);
        EXPECT_EQ(r.subtitle, p.header[4].text);
        EXPECT_EQ((box{20, 32, 554, 18}), p.header[4].b);
        EXPECT_EQ(font::small, p.header[4].f);
        EXPECT_EQ(clrMuted, p.header[4].c);
        ASSERT_FALSE(p.body.empty());
        // Screen readers name the page by its heading, or by its subtitle when it has none.
        EXPECT_EQ(r.heading.empty() ? r.subtitle : r.heading, pageName(pageElements(r.v, {594, 491})));
        if (r.heading.empty()) continue;
        EXPECT_EQ(kind::line, p.body[0].k);
        EXPECT_EQ(r.heading, p.body[0].text);
        EXPECT_EQ(r.f, p.body[0].f);
        EXPECT_EQ((box{24, 68, 546, r.headingH}), p.body[0].b);
        EXPECT_EQ(clrText, p.body[0].c);
        EXPECT_EQ(textAlign::middleLeft, p.body[0].align);
    }
}

TEST(Layout, FolderPageBody) {
    pageView v = install(stFolder);
    auto body = split(v).body;
    ASSERT_EQ(10u, body.size());
    EXPECT_EQ(kind::wrap, body[1].k);
    EXPECT_EQ((box{24, 98, 546, 40}), body[1].b);
    EXPECT_EQ(clrMuted, body[1].c);
    EXPECT_EQ(font::small, body[1].f);
    EXPECT_EQ(pages::folderIntro, body[1].text);
    EXPECT_EQ(kind::button, body[2].k);
    EXPECT_EQ(buttons::browse, body[2].text);
    EXPECT_FALSE(body[2].primary);
    EXPECT_EQ(kind::round, body[3].k);
    EXPECT_EQ((box{24, 214, 22, 22}), body[3].b);
    EXPECT_EQ(6, body[3].corner);
    EXPECT_EQ(clrAccent, body[3].c);
    EXPECT_EQ("✓", body[4].text);
    EXPECT_EQ((box{24, 214, 22, 22}), body[4].b);
    EXPECT_EQ(clrOnAccent, body[4].c);
    EXPECT_EQ(textAlign::centred, body[4].align);
    EXPECT_EQ(font::body, body[4].f);
    EXPECT_EQ(buttons::desktopShortcut, body[5].text);
    EXPECT_EQ((box{56, 214, 360, 22}), body[5].b);
    EXPECT_EQ(kind::region, body[6].k);
    EXPECT_EQ(pages::startMenuAlways, body[7].text);
    EXPECT_EQ((box{24, 246, 546, 20}), body[7].b);
    EXPECT_EQ(textAlign::middleLeft, body[7].align);
    EXPECT_EQ(pages::noAdminNeeded, body[8].text);
    EXPECT_EQ((box{24, 270, 546, 36}), body[8].b);
    EXPECT_EQ(textAlign::topLeft, body[8].align);
    // Where the path field lies, for the focus order; nothing is drawn for it.
    EXPECT_EQ(kind::field, body[9].k);
    EXPECT_EQ((box{28, 168, 430, 26}), body[9].b);
    EXPECT_EQ(idField, body[9].id);
    // The tick box's region carries its label and state for screen readers.
    EXPECT_EQ(buttons::desktopShortcut, body[6].text);
    EXPECT_TRUE(body[6].checked);

    // Unticked: the track-coloured box, no tick mark, the region all the same.
    v.desktopShortcut = false;
    body = split(v).body;
    ASSERT_EQ(9u, body.size());
    EXPECT_EQ(clrTrack, body[3].c);
    EXPECT_EQ(buttons::desktopShortcut, body[4].text);
    EXPECT_EQ(kind::region, body[5].k);
    EXPECT_FALSE(body[5].checked);
    EXPECT_EQ(expected::named(expected::pages96, "stFolder").hits, hitsOf(v));
}

TEST(Layout, ProgressPagesAndRunningPage) {
    pageView v = install(stInstalling);
    v.statusText = std::string(engine::texts::steps::writingApp);
    auto body = split(v).body;
    ASSERT_EQ(3u, body.size());   // no folder line while installDir is empty
    EXPECT_EQ(kind::bar, body[1].k);
    EXPECT_EQ((box{24, 118, 546, 16}), body[1].b);
    EXPECT_EQ(engine::texts::steps::writingApp, body[2].text);
    EXPECT_EQ((box{24, 144, 546, 22}), body[2].b);
    EXPECT_EQ(font::small, body[2].f);
    EXPECT_EQ(clrMuted, body[2].c);
    v.installDir = "C:\\Users\\a\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    body = split(v).body;
    ASSERT_EQ(4u, body.size());
    EXPECT_EQ(v.installDir, body[3].text);
    EXPECT_EQ((box{24, 172, 546, 20}), body[3].b);
    EXPECT_EQ(textAlign::topLeft, body[3].align);
    EXPECT_EQ(0u, body[3].pathAt);   // all of it is the folder, shortened when it does not fit
    EXPECT_EQ(v.installDir.size(), body[3].pathLen);

    // The uninstaller's progress page has no folder line, even with installDir set.
    pageView u = uninstall(stRemoving);
    u.installDir = "D:\\x";
    body = split(u).body;
    ASSERT_EQ(3u, body.size());
    EXPECT_EQ(kind::bar, body[1].k);

    pageView r = install(stAppRunning);
    EXPECT_EQ(pages::appRunningText, split(r).body[1].text);
    r.stopping = true;
    EXPECT_EQ(pages::appStoppingText, split(r).body[1].text);
    EXPECT_EQ((box{24, 104, 546, 327}), split(r).body[1].b);
}

// The texts' own wording is checked in texts_test; here that each page shows its text, and where
// the folder lies in it.
TEST(Layout, ComposedTexts) {
    pageView v = install(stExisting);
    v.existingVersion = "1.1.0";
    v.existingDir = "D:\\旧";
    auto body = split(v).body;
    EXPECT_EQ(pages::existingText("1.1.0", "D:\\旧"), body[1].text);
    EXPECT_EQ(kind::wrap, body[1].k);
    EXPECT_EQ((box{24, 104, 546, 327}), body[1].b);
    pageView d = install(stDone);
    d.installDir = "D:\\仪表";
    EXPECT_EQ(pages::doneText("D:\\仪表"), split(d).body[1].text);
    EXPECT_EQ((box{24, 116, 546, 315}), split(d).body[1].b);   // down to 60 above the bottom, as stExisting
    // Where the folder lies in them, for the painter to shorten it there alone.
    EXPECT_EQ("D:\\旧", body[1].text.substr(body[1].pathAt, body[1].pathLen));
    const element done = split(d).body[1];
    EXPECT_EQ("D:\\仪表", done.text.substr(done.pathAt, done.pathLen));
    auto welcomeBody = split(install(stWelcome)).body;
    ASSERT_EQ(1u, welcomeBody.size());
    EXPECT_EQ(pages::welcomeText, welcomeBody[0].text);
    EXPECT_EQ((box{24, 68, 546, 367}), welcomeBody[0].b);
    EXPECT_EQ(font::small, welcomeBody[0].f);
    // The confirmation names the folder it removes from.
    pageView c = uninstall(stConfirm);
    c.installDir = "D:\\仪表";
    EXPECT_EQ(pages::confirmText("D:\\仪表"), split(c).body[1].text);
    EXPECT_EQ((box{24, 104, 546, 327}), split(c).body[1].b);
    // When the recorded folder is gone, it names that folder, whose rest alone goes, and not the
    // folder the uninstaller runs from; the path is the part the painter may shorten.
    c.goneDir = "E:\\Apps\\Orvik-gauge仪表";
    const element gone = split(c).body[1];
    EXPECT_EQ(pages::confirmGoneText(c.goneDir), gone.text);
    EXPECT_EQ(c.goneDir, gone.text.substr(gone.pathAt, gone.pathLen));

    // The finished page of the removal says what was left.
    EXPECT_EQ(pages::removedText(""), split(uninstall(stRemoved)).body[1].text);
    pageView r = uninstall(stRemoved);
    r.leftBehind = "a\nb";
    EXPECT_EQ(pages::removedText("a\nb"), split(r).body[1].text);
    EXPECT_EQ((box{24, 116, 546, 315}), split(r).body[1].b);   // ends where the other pages' texts end
}

TEST(Layout, ScaleRoundsHalvesAwayFromZero) {
    struct row {
        std::int32_t n, dpi, want;
    };
    const row rows[] = {
        {594, 96, 594}, {-13, 96, -13},                                  // 96 DPI: every number as it is
        {13, 144, 20},  {-13, 144, -20}, {-15, 144, -23}, {1, 144, 2},   // halves go away from zero
        {88, 144, 132}, {22, 192, 44},   {7, 120, 9},     {6, 120, 8},   // 8.75 and 7.5 up
        {5, 120, 6},    {0, 192, 0},
    };
    for (const row& r : rows) EXPECT_EQ(r.want, scale(r.n, r.dpi)) << r.n << " at " << r.dpi;
}

TEST(ProgressBar, FillWidthAndLabel) {
    struct row {
        std::int64_t progress;
        std::int32_t fill;   // 0: no accent shape
        const char* label;
    };
    const row rows[] = {
        {1, 16, "1%"},
        {3, 16, "3%"},
        {4, 22, "4%"},
        {50, 276, "50%"},
        {-5, 0, "0%"},
        {0, 0, "0%"},
        {100, 552, "100%"},
        {250, 552, "100%"},
        {99, 546, "99%"},
        {INT64_MIN, 0, "0%"},
        {INT64_MAX, 552, "100%"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.fill, barFill(552, 16, r.progress)) << r.progress;
        EXPECT_EQ(r.label, percentLabel(r.progress)) << r.progress;
    }
}

TEST(HitTest, EdgesOrderAndEmptyList) {
    resetForTest(record);
    EXPECT_EQ(0, hitTest(record, 0, 0));   // before the first paint
    record.hits = {{idBrowse, {10, 20, 30, 40}}, {idDesktop, {10, 20, 50, 60}}};
    EXPECT_EQ(idBrowse, hitTest(record, 10, 20));   // left and top are inside
    EXPECT_EQ(idBrowse, hitTest(record, 29, 39));
    EXPECT_EQ(idDesktop, hitTest(record, 30, 20));   // right is outside the first, inside the second
    EXPECT_EQ(idDesktop, hitTest(record, 10, 40));   // bottom likewise
    EXPECT_EQ(0, hitTest(record, 50, 59));
    EXPECT_EQ(0, hitTest(record, 49, 60));
    EXPECT_EQ(0, hitTest(record, 9, 20));
    EXPECT_EQ(0, hitTest(record, -1, -1));
    record.hits = {{idCancel, {-5, -5, 5, 5}}};
    EXPECT_EQ(idCancel, hitTest(record, -1, 0));
}

TEST(HitTest, AClickIsAPressAndAReleaseOnTheSameElementOfTheSamePage) {
    resetForTest(record);
    record.state = stFolder;
    record.hits = {{idBrowse, {10, 20, 30, 40}}, {idNext, {100, 20, 130, 40}}};
    EXPECT_EQ(0, releaseAt(record, 12, 22));   // a release alone
    pressAt(record, 12, 22);
    EXPECT_EQ(idBrowse, releaseAt(record, 29, 39));   // anywhere on the element pressed
    EXPECT_EQ(0, releaseAt(record, 12, 22));          // one release per press
    pressAt(record, 12, 22);
    EXPECT_EQ(0, releaseAt(record, 110, 30));   // pressed on Browse, released on Next
    pressAt(record, 5, 5);
    EXPECT_EQ(0, releaseAt(record, 12, 22));   // pressed beside every element
    pressAt(record, 12, 22);
    EXPECT_EQ(0, releaseAt(record, 50, 30));   // dragged off: nothing, and the press is over
    EXPECT_EQ(0, releaseAt(record, 12, 22));
    pressAt(record, 110, 30);
    forgetPress(record);   // a box took the mouse meanwhile
    EXPECT_EQ(0, releaseAt(record, 110, 30));

    // A press on a greyed Cancel (no region) while the install runs, released on the Finish that
    // the next page draws at the same place.
    record.state = stInstalling;
    record.hits = {};
    pressAt(record, 110, 30);
    record.state = stDone;
    record.hits = {{idFinish, {100, 20, 130, 40}}};
    EXPECT_EQ(0, releaseAt(record, 110, 30));
    // Next pressed on the folder page, which a key took back to the welcome page before the
    // release: that page's Next lies at the same place, but it was not pressed.
    record.state = stFolder;
    record.hits = {{idNext, {100, 20, 130, 40}}};
    pressAt(record, 110, 30);
    record.state = stWelcome;
    EXPECT_EQ(0, releaseAt(record, 110, 30));
}

TEST(HitTest, ClickCoordinatesAreSigned16Bit) {
    struct row {
        std::intptr_t lParam;
        point p;
    };
    const row rows[] = {
        {0xFFFF, {-1, 0}},
        {0xFFFF0000, {0, -1}},
        {0x00C80064, {100, 200}},
        {0x7FFF8000, {-32768, 32767}},
        {std::intptr_t(-1), {-1, -1}},   // sign-extended 64-bit value: only the low 32 bits count
        {std::intptr_t(0x123400C80064), {100, 200}},
    };
    for (const row& r : rows) EXPECT_EQ(r.p, pointFromLParam(r.lParam)) << std::hex << r.lParam;

    // A release whose low 16 bits are all set is tested at x = -1.
    resetForTest(record);
    record.hits = {{idNext, {-1, 0, 0, 1}}};
    point p = pointFromLParam(0xFFFF);
    EXPECT_EQ(idNext, hitTest(record, p.x, p.y));
}

TEST(Window, CentredWithTruncatingDivisionAndTitles) {
    EXPECT_EQ((point{660, 280}), centredOrigin(1920, 1080));
    EXPECT_EQ((point{0, 0}), centredOrigin(599, 521));   // -1 / 2 truncates to 0
    EXPECT_EQ((point{-1, -1}), centredOrigin(597, 517));
    EXPECT_EQ((point{340, 140}), centredOrigin(1280, 800));
    // The window's size scales with the DPI: 900 x 780 at 144, 1200 x 1040 at 192.
    EXPECT_EQ((point{510, 210}), centredOrigin(1920, 1200, 144));
    EXPECT_EQ((point{680, 280}), centredOrigin(2560, 1600, 192));
    EXPECT_EQ((point{40, -120}), centredOrigin(1280, 800, 192));
    EXPECT_EQ((render::box{28, 168, 430, 26}), editBox(96));
    EXPECT_EQ((render::box{42, 252, 645, 39}), editBox(144));
    EXPECT_EQ((render::box{56, 336, 860, 52}), editBox(192));
    EXPECT_EQ(captions::installer, windowTitle(false));
    EXPECT_EQ(captions::uninstaller, windowTitle(true));
}

TEST(Snapshot, TakesTheFieldsTheTasksWrite) {
    resetForTest(record);
    WizardState& w = record;
    w.uninstallMode = true;
    w.state = stRemoving;
    w.busy = true;
    w.stopping = true;
    w.desktopShortcut = false;
    w.progress = 42;
    w.installDir.set("D:\\x");
    w.statusText.set("正在删除…");
    w.existingDir = "E:\\y";
    w.existingVersion = "0.9";
    pageView v = snapshot(record);
    EXPECT_TRUE(v.uninstallMode);
    EXPECT_EQ(stRemoving, v.state);
    EXPECT_TRUE(v.busy);
    EXPECT_TRUE(v.stopping);
    EXPECT_FALSE(v.desktopShortcut);
    EXPECT_EQ(42, v.progress);
    EXPECT_EQ("D:\\x", v.installDir);
    EXPECT_EQ("正在删除…", v.statusText);
    EXPECT_EQ("E:\\y", v.existingDir);
    EXPECT_EQ("0.9", v.existingVersion);
}

// The passive run's window as a page: the text above the bar with its gap, the bar at its fixed
// distance from the bottom, at every DPI and height; a failure in its own colour; nothing in it
// usable. A text taller than the room grows the window by what it lacks, never shrinks it.
TEST(ProgressPage, TextAboveTheBarAtEveryScale) {
    struct Case {
        area a;
        box text, bar;
    } cases[] = {
        {{440, 144, 96}, {20, 20, 400, 66}, {20, 100, 400, 22}},
        {{660, 216, 144}, {30, 30, 600, 99}, {30, 150, 600, 33}},
        {{880, 288, 192}, {40, 40, 800, 132}, {40, 200, 800, 44}},
        {{440, 300, 96}, {20, 20, 400, 222}, {20, 256, 400, 22}},   // grown for a long failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.dpi);
        for (const bool failed : {false, true}) {
            const std::vector<element> page = progressElements({"第一步", 28, failed}, c.a);
            ASSERT_EQ(3u, page.size());
            EXPECT_EQ((box{0, 0, c.a.w, c.a.h}), page[0].b);
            EXPECT_EQ(kind::wrap, page[1].k);
            EXPECT_EQ(c.text, page[1].b);
            EXPECT_EQ(failed ? clrFailure : clrText, page[1].c);
            EXPECT_TRUE(page[1].breakWords) << "a path wider than the window breaks inside it";
            EXPECT_EQ(kind::bar, page[2].k);
            EXPECT_EQ(c.bar, page[2].b);
            EXPECT_EQ(c.text.w, progressTextWidth(c.a));
            for (const element& e : page) EXPECT_FALSE(takesFocus(e));
        }
    }
    // Margin, text, gap, bar and the room below it: 20 + t + 14 + 22 + 22 at 96 DPI.
    EXPECT_EQ(144, progressHeight(66, {440, 144, 96}));
    EXPECT_EQ(145, progressHeight(67, {440, 144, 96}));
    EXPECT_EQ(300, progressHeight(20, {440, 300, 96}));
    EXPECT_EQ(217, progressHeight(100, {660, 216, 144}));
}
