// The wizard's layout as data: regions per page, the progress bar's numbers, page contents,
// and the window's click and placement arithmetic.
#include <gtest/gtest.h>

#include "expected_hits.hpp"
#include "render/layout.hpp"
#include "test_state.hpp"
#include "wizard/window.hpp"

using namespace render;
using namespace wizard;

namespace {
pageView viewOf(const expected::page& p, bool busy = false, bool stopping = false) {
    pageView v;
    v.uninstallMode = p.uninstallMode;
    v.state = p.state;
    v.busy = busy;
    v.stopping = stopping;
    return v;
}
const expected::page& pageNamed(const char* name) {
    for (const auto& p : expected::allPages)
        if (std::string(p.name) == name) return p;
    throw std::runtime_error(name);
}
} // namespace

TEST(Layout, HitsOfEveryPageMatchTheTable) {
    // The real window's client area under Wine, and the nominal one.
    for (auto [W, H] : {std::pair{594, 491}, std::pair{600, 520}})
        for (const auto& p : expected::allPages)
            for (bool busy : {false, true})
                for (bool stopping : {false, true}) {
                    auto want = expected::hits(p, busy, stopping, W, H);
                    auto got = pageHits(viewOf(p, busy, stopping), W, H);
                    EXPECT_EQ(want, got) << p.name << " busy=" << busy << " stopping=" << stopping << " " << W << "x"
                                         << H << "\n want " << expected::describe(want) << "\n got  "
                                         << expected::describe(got);
                }
}

TEST(Layout, FooterLabelsAndPrimaryButtons) {
    struct row {
        const char* page;
        std::vector<std::pair<std::string, bool>> buttons;   // label, primary; in drawing order
    };
    const row rows[] = {
        {"stWelcome", {{"取消", false}, {"下一步", true}}},
        {"stFolder", {{"取消", false}, {"下一步", true}, {"上一步", false}}},
        {"stInstalling", {{"取消", false}}},
        {"stDone", {{"完成", true}}},
        {"stExisting", {{"取消", false}, {"覆盖安装", false}, {"更新", true}}},
        {"stAppRunning", {{"取消", false}, {"停止", true}}},
        {"install-6", {}},
        {"stConfirm", {{"取消", false}, {"卸载", true}}},
        {"stRemoving", {{"取消", false}}},
        {"stRemoved", {{"完成", true}}},
        {"uninstall-3", {}},
    };
    for (const row& r : rows) {
        auto got = footerButtons(viewOf(pageNamed(r.page)), 594, 491);
        ASSERT_EQ(r.buttons.size(), got.size()) << r.page;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(kind::button, got[i].k);
            EXPECT_EQ(r.buttons[i].first, got[i].text) << r.page;
            EXPECT_EQ(r.buttons[i].second, got[i].primary) << r.page << " " << got[i].text;
            EXPECT_EQ(491 - 44, got[i].b.y);
            EXPECT_EQ(32, got[i].b.h);
        }
    }
    // Never enabled: the Cancel shown while a worker runs.
    EXPECT_FALSE(footerButtons(viewOf(pageNamed("stInstalling")), 594, 491)[0].enabled);
    EXPECT_FALSE(footerButtons(viewOf(pageNamed("stRemoving")), 594, 491)[0].enabled);
    // Finish does not look at busy.
    EXPECT_TRUE(footerButtons(viewOf(pageNamed("stDone"), true), 594, 491)[0].enabled);
}

TEST(Layout, HeadersAndHeadings) {
    struct row {
        const char* page;
        const char* subtitle;
        const char* heading;   // "" when the body is empty
        font f;
        std::int32_t headingH;
    };
    const row rows[] = {
        {"stWelcome", "安装说明", "", font::small, 0},
        {"stFolder", "选择安装文件夹", "选择安装文件夹", font::title, 24},
        {"stInstalling", "安装进度", "正在安装", font::title, 26},
        {"stDone", "完成", "安装完成", font::big, 32},
        {"stExisting", "检测到已安装", "检测到已安装的程序", font::title, 28},
        {"stAppRunning", "程序正在运行", "原程序正在运行", font::title, 28},
        {"install-6", "安装向导", "", font::title, 0},
        {"install--1", "安装向导", "", font::title, 0},
        {"stConfirm", "卸载向导", "卸载确认", font::title, 26},
        {"stRemoving", "卸载向导", "正在卸载", font::title, 26},
        {"stRemoved", "卸载向导", "卸载完成", font::big, 32},
        {"uninstall-3", "卸载向导", "", font::title, 0},
    };
    for (const row& r : rows) {
        pageView v = viewOf(pageNamed(r.page));
        EXPECT_EQ(v.uninstallMode ? "Orvik-gauge仪表 卸载程序" : "Orvik-gauge仪表 安装程序  v1.2.0", headerTitle(v));
        EXPECT_EQ(r.subtitle, headerSubtitle(v)) << r.page;
        auto body = bodyElements(v, 594, 491);
        if (std::string(r.heading).empty()) {
            // The welcome page has only its wrapped text; unknown pages have nothing.
            EXPECT_TRUE(body.empty() || (body.size() == 1 && body[0].k == kind::wrap)) << r.page;
            continue;
        }
        ASSERT_FALSE(body.empty()) << r.page;
        EXPECT_EQ(kind::line, body[0].k);
        EXPECT_EQ(r.heading, body[0].text) << r.page;
        EXPECT_EQ(r.f, body[0].f) << r.page;
        EXPECT_EQ((box{24, 68, 546, r.headingH}), body[0].b) << r.page;
        EXPECT_EQ(clrText, body[0].c);
        EXPECT_EQ(dtVCenter, body[0].flags);
    }
}

TEST(Layout, FolderPageBody) {
    pageView v = viewOf(pageNamed("stFolder"));
    auto body = bodyElements(v, 594, 491);
    ASSERT_EQ(9u, body.size());
    EXPECT_EQ(kind::wrap, body[1].k);
    EXPECT_EQ((box{24, 98, 546, 40}), body[1].b);
    EXPECT_EQ(clrMuted, body[1].c);
    EXPECT_EQ(font::small, body[1].f);
    EXPECT_EQ("程序将安装到下面的文件夹。可直接编辑路径，或点击「浏览」选择。", body[1].text);
    EXPECT_EQ(kind::button, body[2].k);
    EXPECT_EQ("浏览", body[2].text);
    EXPECT_FALSE(body[2].primary);
    EXPECT_EQ(kind::round, body[3].k);
    EXPECT_EQ((box{24, 214, 22, 22}), body[3].b);
    EXPECT_EQ(6, body[3].corner);
    EXPECT_EQ(clrAccent, body[3].c);
    EXPECT_EQ("✓", body[4].text);
    EXPECT_EQ(clrOnAccent, body[4].c);
    EXPECT_EQ(dtCenter | dtVCenter, body[4].flags);
    EXPECT_EQ(font::body, body[4].f);
    EXPECT_EQ("创建桌面快捷方式", body[5].text);
    EXPECT_EQ((box{56, 214, 360, 22}), body[5].b);
    EXPECT_EQ(kind::region, body[6].k);
    EXPECT_EQ("开始菜单快捷方式将始终创建。", body[7].text);
    EXPECT_EQ((box{24, 246, 546, 20}), body[7].b);
    EXPECT_EQ(dtVCenter, body[7].flags);
    EXPECT_EQ("默认安装到当前用户目录，一般不需要管理员权限。", body[8].text);
    EXPECT_EQ((box{24, 270, 546, 36}), body[8].b);
    EXPECT_EQ(dtTop, body[8].flags);

    // Unticked: the track-coloured box, no tick mark, the region all the same.
    v.desktopShortcut = false;
    body = bodyElements(v, 594, 491);
    ASSERT_EQ(8u, body.size());
    EXPECT_EQ(clrTrack, body[3].c);
    EXPECT_EQ("创建桌面快捷方式", body[4].text);
    EXPECT_EQ(kind::region, body[5].k);
}

TEST(Layout, ProgressPagesAndRunningPage) {
    pageView v = viewOf(pageNamed("stInstalling"));
    v.statusText = "正在写入程序文件…";
    auto body = bodyElements(v, 594, 491);
    ASSERT_EQ(3u, body.size());   // no folder line while installDir is empty
    EXPECT_EQ(kind::bar, body[1].k);
    EXPECT_EQ((box{24, 118, 546, 16}), body[1].b);
    EXPECT_EQ("正在写入程序文件…", body[2].text);
    EXPECT_EQ((box{24, 144, 546, 22}), body[2].b);
    EXPECT_EQ(font::small, body[2].f);
    EXPECT_EQ(clrMuted, body[2].c);
    v.installDir = "C:\\Users\\a\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    body = bodyElements(v, 594, 491);
    ASSERT_EQ(4u, body.size());
    EXPECT_EQ(v.installDir, body[3].text);
    EXPECT_EQ((box{24, 172, 546, 20}), body[3].b);
    EXPECT_EQ(dtTop, body[3].flags);

    pageView u = viewOf(pageNamed("stRemoving"));
    body = bodyElements(u, 594, 491);
    ASSERT_EQ(3u, body.size());
    EXPECT_EQ(kind::bar, body[1].k);

    pageView r = viewOf(pageNamed("stAppRunning"));
    EXPECT_EQ("检测到 Orvik-gauge仪表 正在运行，无法直接覆盖文件。\n\n请先点击「停止」退出已安装的程序，然后再继续安装。\nCookie "
              "和设置会保留。",
              bodyElements(r, 594, 491)[1].text);
    r.stopping = true;
    EXPECT_EQ("正在退出已安装的程序…", bodyElements(r, 594, 491)[1].text);
    EXPECT_EQ((box{24, 104, 546, 327}), bodyElements(r, 594, 491)[1].b);
}

TEST(Layout, ComposedTexts) {
    EXPECT_EQ(
        "欢迎安装 Orvik-gauge仪表\n\n本程序在桌面显示 CPU、内存和 Cursor 模型用量，并提供顶栏与桌面监控面板。\n\n安装说明\n1. "
        "默认安装到当前用户目录，一般不需要管理员权限。若你选择 Program Files 等受保护目录，请用管理员身份运行本安装程序。\n2. "
        "安装后可在开始菜单、设置 → 应用 中找到「Orvik-gauge仪表」。\n3. 卸载请走 设置 → "
        "应用，或运行安装目录里的「卸载.exe」。卸载会删除程序文件、开始菜单和桌面快捷方式、注册表项，以及 %APPDATA%\\Vistrel 中的 "
        "Cookie 与设置，不留残留。\n4. 首次使用：在软件里点 Cookie，粘贴 Cursor 的 "
        "WorkosCursorSessionToken（可整段或只贴值），仅保存在本机。\n5. 关闭主窗口后程序仍在托盘运行；右键托盘图标可退出。\n6. "
        "绿色版无需安装，双击即可使用，不会写入系统应用列表。\n\n请点击「下一步」选择安装位置。",
        welcomeText());
    EXPECT_EQ("已安装到：\nD:\\仪表\n\n可在开始菜单、设置 → 应用 中找到本程序。点击「完成」启动 Orvik-gauge仪表。",
              doneText("D:\\仪表"));
    EXPECT_EQ("本机已安装 Orvik-gauge仪表。\n\n已安装版本：1.1.0\n当前安装包：1.2.0\n安装位置：\nD:\\旧\n\n更新：覆盖到原位置，"
              "保留 Cookie 和设置。\n覆盖安装：可改安装目录后再写入。\n取消：不改动现有程序。",
              existingText("1.1.0", "D:\\旧"));

    pageView v = viewOf(pageNamed("stExisting"));
    v.existingVersion = "1.1.0";
    v.existingDir = "D:\\旧";
    auto body = bodyElements(v, 594, 491);
    EXPECT_EQ(existingText("1.1.0", "D:\\旧"), body[1].text);
    EXPECT_EQ(kind::wrap, body[1].k);
    pageView d = viewOf(pageNamed("stDone"));
    d.installDir = "D:\\仪表";
    EXPECT_EQ(doneText("D:\\仪表"), bodyElements(d, 594, 491)[1].text);
    EXPECT_EQ((box{24, 116, 546, 80}), bodyElements(d, 594, 491)[1].b);
    auto welcome = bodyElements(viewOf(pageNamed("stWelcome")), 594, 491);
    ASSERT_EQ(1u, welcome.size());
    EXPECT_EQ((box{24, 68, 546, 367}), welcome[0].b);
    EXPECT_EQ(font::small, welcome[0].f);
}

TEST(ProgressBar, FillWidthAndLabel) {
    struct row {
        std::int64_t progress;
        std::int32_t fill;   // 0: no accent shape
        const char* label;
    };
    const row rows[] = {
        {1, 16, "1%"},   {3, 16, "3%"},      {4, 22, "4%"},      {50, 276, "50%"},
        {-5, 0, "0%"},   {0, 0, "0%"},       {100, 552, "100%"}, {250, 552, "100%"},
        {99, 546, "99%"}, {INT64_MIN, 0, "0%"}, {INT64_MAX, 552, "100%"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.fill, barFill(552, 16, r.progress)) << r.progress;
        EXPECT_EQ(r.label, percentLabel(r.progress)) << r.progress;
    }
}

TEST(Palette, NineColours) {
    const std::pair<colour, colour> rows[] = {
        {clrBackground, 0x381F05}, {clrPanel, 0x4F2E05},    {clrText, 0xF2F2F2},
        {clrMuted, 0x99A8B2},      {clrAccent, 0xE5D54A},   {clrOnAccent, 0x051F38},
        {clrButton, 0x624A18},     {clrDisabled, 0x382408}, {clrTrack, 0x2A3D4A},
    };
    for (auto [got, want] : rows) EXPECT_EQ(want, got);
}

TEST(HitTest, EdgesOrderAndEmptyList) {
    resetForTest();
    EXPECT_EQ(0, hitTest(0, 0));   // before the first paint
    ws().hits = {{idBrowse, {10, 20, 30, 40}}, {idDesktop, {10, 20, 50, 60}}};
    EXPECT_EQ(idBrowse, hitTest(10, 20));    // left and top are inside
    EXPECT_EQ(idBrowse, hitTest(29, 39));
    EXPECT_EQ(idDesktop, hitTest(30, 20));   // right is outside the first, inside the second
    EXPECT_EQ(idDesktop, hitTest(10, 40));   // bottom likewise
    EXPECT_EQ(0, hitTest(50, 59));
    EXPECT_EQ(0, hitTest(49, 60));
    EXPECT_EQ(0, hitTest(9, 20));
    EXPECT_EQ(0, hitTest(-1, -1));
    ws().hits = {{idCancel, {-5, -5, 5, 5}}};
    EXPECT_EQ(idCancel, hitTest(-1, 0));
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
    resetForTest();
    ws().hits = {{idNext, {-1, 0, 0, 1}}};
    point p = pointFromLParam(0xFFFF);
    EXPECT_EQ(idNext, hitTest(p.x, p.y));
}

TEST(Window, CentredWithTruncatingDivisionAndTitles) {
    EXPECT_EQ((point{660, 280}), centredOrigin(1920, 1080));
    EXPECT_EQ((point{0, 0}), centredOrigin(599, 521));   // -1 / 2 truncates to 0
    EXPECT_EQ((point{-1, -1}), centredOrigin(597, 517));
    EXPECT_EQ((point{340, 140}), centredOrigin(1280, 800));
    EXPECT_EQ("Orvik-gauge仪表 安装程序", windowTitle(false));
    EXPECT_EQ("Orvik-gauge仪表 卸载程序", windowTitle(true));
}

TEST(Snapshot, TakesTheFieldsTheTasksWrite) {
    resetForTest();
    WizardState& w = ws();
    w.uninstallMode = true;
    w.state = 1;
    w.busy = true;
    w.stopping = true;
    w.desktopShortcut = false;
    w.progress = 42;
    w.installDir.set("D:\\x");
    w.statusText.set("正在删除…");
    w.existingDir = "E:\\y";
    w.existingVersion = "0.9";
    pageView v = snapshot();
    EXPECT_TRUE(v.uninstallMode);
    EXPECT_EQ(1, v.state);
    EXPECT_TRUE(v.busy);
    EXPECT_TRUE(v.stopping);
    EXPECT_FALSE(v.desktopShortcut);
    EXPECT_EQ(42, v.progress);
    EXPECT_EQ("D:\\x", v.installDir);
    EXPECT_EQ("正在删除…", v.statusText);
    EXPECT_EQ("E:\\y", v.existingDir);
    EXPECT_EQ("0.9", v.existingVersion);
}

TEST(AddHit, AppendsInOrder) {
    resetForTest();
    addHit(idBrowse, toRect({468, 166, 88, 30}));
    addHit(idDesktop, {24, 214, 304, 236});
    ASSERT_EQ(2u, ws().hits.size());
    EXPECT_EQ((hit{idBrowse, {468, 166, 556, 196}}), ws().hits[0]);
    EXPECT_EQ((hit{idDesktop, {24, 214, 304, 236}}), ws().hits[1]);
}
