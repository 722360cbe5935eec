#include "render/layout.hpp"

#include "engine/names.hpp"
#include "platform/paths.hpp"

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
    return v;
}

const char* headerTitle(const pageView& v) {
    // The window's title, the installer's with the version: the build's setting (product.h), as
    // in the version resource.
    return v.uninstallMode ? ORVIK_UNINSTALLER_TITLE : ORVIK_INSTALLER_TITLE "  v" ORVIK_VERSION;
}

const char* welcomeText() {
    return "欢迎安装 Orvik-gauge仪表\n\n"
           "本程序在桌面显示 CPU、内存和 Cursor 模型用量，并提供顶栏与桌面监控面板。\n\n"
           "安装说明\n"
           "1. 默认安装到当前用户目录，一般不需要管理员权限。若你选择 Program Files 等受保护目录，"
           "请用管理员身份运行本安装程序。\n"
           "2. 安装后可在开始菜单、设置 → 应用 中找到「Orvik-gauge仪表」。\n"
           "3. 卸载请走 设置 → 应用，或运行安装目录里的「卸载.exe」。卸载会删除程序文件、开始菜单和"
           "桌面快捷方式、注册表项，以及 %APPDATA%\\Vistrel 中的 Cookie 与设置，不留残留。\n"
           "4. 首次使用：在软件里点 Cookie，粘贴 Cursor 的 WorkosCursorSessionToken（可整段或只贴值），"
           "仅保存在本机。\n"
           "5. 关闭主窗口后程序仍在托盘运行；右键托盘图标可退出。\n"
           "6. 绿色版无需安装，双击即可使用，不会写入系统应用列表。\n\n"
           "请点击「下一步」选择安装位置。";
}

std::string doneText(std::string_view installDir, std::uint32_t* pathAt) {
    std::string s = "已安装到：\n";
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += installDir;
    s += "\n\n可在开始菜单、设置 → 应用 中找到本程序。点击「完成」启动 Orvik-gauge仪表。";
    return s;
}

std::string existingText(std::string_view existingVersion, std::string_view existingDir, std::uint32_t* pathAt) {
    std::string s = "本机已安装 Orvik-gauge仪表。\n\n已安装版本：";
    s += existingVersion;
    s += "\n当前安装包：";
    s += engine::appVersion;
    s += "\n安装位置：\n";
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += existingDir;
    s += "\n\n更新：覆盖到原位置，保留 Cookie 和设置。\n覆盖安装：可改安装目录后再写入。\n取消：不改动现有程序。";
    return s;
}

std::string confirmText(std::string_view installDir, std::uint32_t* pathAt) {
    std::string s = "确定要卸载 Orvik-gauge仪表吗？将删除程序、快捷方式和本机设置。\n\n安装位置：\n";
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += installDir;
    return s;
}

namespace {
// A folder of at most `most` characters: a longer one keeps its start and its end around "…", cut
// between characters, never inside one. The finished page names three such folders, each of which
// would otherwise fill the page alone.
std::string shortenedFolder(std::string_view folder, std::size_t most) {
    std::vector<std::size_t> starts;   // where each character begins
    for (std::size_t i = 0; i < folder.size(); ++i)
        if ((static_cast<unsigned char>(folder[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= most) return std::string(folder);
    const std::size_t keep = (most - 1) / 2;
    return std::string(folder.substr(0, starts[keep])) + "…" + std::string(folder.substr(starts[starts.size() - keep]));
}
}   // namespace

std::string removedText(std::string_view leftBehind) {
    if (leftBehind.empty()) return "卸载完成，无残留。";
    constexpr int named = 3;
    std::string s = "以下内容未能删除（可能正被其他程序使用），请稍后手动删除：";
    int count = 0;
    for (std::size_t at = 0; at <= leftBehind.size(); ++count) {
        std::size_t end = leftBehind.find('\n', at);
        if (end == std::string_view::npos) end = leftBehind.size();
        if (count < named) {
            // The name, then its folder after a blank: the wrap breaks there, and a folder as long
            // as the default one under a long user name keeps to one line.
            const std::string_view path = leftBehind.substr(at, end - at);
            s += '\n';
            s += platform::lastElement(path);
            s += "，位于 ";
            s += shortenedFolder(platform::parentOf(path), 260);
        }
        at = end + 1;
    }
    if (count > named) {
        // No printf in the program: the count in decimal by hand.
        std::string more;
        for (int n = count - named; n > 0; n /= 10) more.insert(more.begin(), char('0' + n % 10));
        s += "\n……另有 " + more + " 项";
    }
    return s;
}

std::int32_t scale(std::int32_t n, std::int32_t dpi) {
    const std::int64_t p = std::int64_t(n) * dpi;
    const std::int64_t half = baseDpi / 2;
    return static_cast<std::int32_t>(p >= 0 ? (p + half) / baseDpi : -((half - p) / baseDpi));
}

namespace {

// Lays out one page into a list. Every number written with it is the one at 96 DPI; it scales
// each of them, and anchors to the right and bottom edges of the real client area.
struct builder {
    std::vector<element>& out;
    const pageView& v;
    std::int32_t W, H, dpi;

    std::int32_t s(std::int32_t n) const { return scale(n, dpi); }
    box at(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const { return {s(x), s(y), s(w), s(h)}; }
    // A body row: from x 24 across the width less both margins (W - 48).
    box row(std::int32_t y, std::int32_t h) const { return {s(24), s(y), W - s(48), s(h)}; }
    // A body row that reaches down to H - less.
    box rowDown(std::int32_t y, std::int32_t less) const { return {s(24), s(y), W - s(48), H - s(less)}; }

    // Each appends its element in place: a temporary element (a std::string inside) built and
    // moved at every call costs kilobytes.
    element& add(kind k, box b) {
        element& e = out.emplace_back();
        e.k = k;
        e.b = b;
        return e;
    }
    void fill(box b, colour c) { add(kind::fill, b).c = c; }
    // Texts as C strings: one register at each of the forty calls, where a view takes two stores.
    void line(box b, const char* text, font f, colour c, unsigned flags) {
        element& e = add(kind::line, b);
        e.text = text;
        e.f = f;
        e.c = c;
        e.flags = flags;
    }
    void wrap(box b, const char* text, font f, colour c) {
        line(b, text, f, c, 0);
        out.back().k = kind::wrap;
    }
    void button(box b, const char* label, int id, bool enabled, bool primary) {
        element& e = add(kind::button, b);
        e.text = label;
        e.id = id;
        e.enabled = enabled;
        e.primary = primary;
        e.corner = s(8);
    }
    void round(box b, std::int32_t corner, colour c) {
        element& e = add(kind::round, b);
        e.corner = s(corner);
        e.c = c;
    }
    void region(int id, box b) { add(kind::region, b).id = id; }
    // The last text holds a path of len bytes at at.
    void pathIn(std::uint32_t at, std::size_t len) {
        out.back().pathAt = at;
        out.back().pathLen = static_cast<std::uint32_t>(len);
    }
    void ring(box b) {
        const std::int32_t d = s(3), t = s(1);
        const box o{b.x - d, b.y - d, b.w + 2 * d, b.h + 2 * d};
        fill({o.x, o.y, o.w, t}, clrAccent);
        fill({o.x, o.y + o.h - t, o.w, t}, clrAccent);
        fill({o.x, o.y, t, o.h}, clrAccent);
        fill({o.x + o.w - t, o.y, t, o.h}, clrAccent);
    }
    // The bar and the status line under it, shared by stInstalling and stRemoving.
    void progress() {
        add(kind::bar, row(118, 16));
        line(row(144, 22), v.statusText.c_str(), font::small, clrMuted, dtVCenter);
    }
};

// The bodies of the pages.
void welcomeBody(builder& b) { b.wrap(b.rowDown(68, 124), welcomeText(), font::small, clrText); }

void folderBody(builder& b) {
    const bool ticked = b.v.desktopShortcut;
    b.line(b.row(68, 24), "选择安装文件夹", font::title, clrText, dtVCenter);
    b.wrap(b.row(98, 40), "程序将安装到下面的文件夹。可直接编辑路径，或点击「浏览」选择。", font::small, clrMuted);
    b.button(b.at(468, 166, 88, 30), "浏览", state::idBrowse, true, false);   // enabled whatever busy says
    b.round(b.at(24, 214, 22, 22), 6, ticked ? clrAccent : clrTrack);
    if (ticked) b.line(b.at(24, 214, 22, 22), "✓", font::body, clrOnAccent, dtCenter | dtVCenter);
    b.line(b.at(56, 214, 360, 22), "创建桌面快捷方式", font::body, clrText, dtVCenter);
    // Covers the box and the start of its label only (right edge 304, not the label's 416).
    b.region(state::idDesktop, b.at(24, 214, 280, 22));
    b.out.back().text = "创建桌面快捷方式";   // its accessible name
    b.out.back().checked = ticked;
    b.line(b.row(246, 20), "开始菜单快捷方式将始终创建。", font::small, clrMuted, dtVCenter);
    b.line(b.row(270, 36), "默认安装到当前用户目录，一般不需要管理员权限。", font::small, clrMuted, dtTop);
    b.add(kind::field, b.at(pathField.x, pathField.y, pathField.w, pathField.h)).id = state::idField;
}

void installingBody(builder& b) {
    b.line(b.row(68, 26), "正在安装", font::title, clrText, dtVCenter);
    b.progress();
    if (b.v.installDir.empty()) return;
    b.line(b.row(172, 20), b.v.installDir.c_str(), font::small, clrMuted, dtTop);
    b.pathIn(0, b.v.installDir.size());
}

void doneBody(builder& b) {
    b.line(b.row(68, 32), "安装完成", font::big, clrText, dtVCenter);
    // Down to the footer, as on stExisting: a long folder wraps over several lines, and the
    // sentence after it must still show whole (a box of 80, then 120, cut it off).
    std::uint32_t at = 0;
    b.wrap(b.rowDown(116, 176), doneText(b.v.installDir, &at).c_str(), font::body, clrText);
    b.pathIn(at, b.v.installDir.size());
}

void existingBody(builder& b) {
    b.line(b.row(68, 28), "检测到已安装的程序", font::title, clrText, dtVCenter);
    std::uint32_t at = 0;
    b.wrap(b.rowDown(104, 164), existingText(b.v.existingVersion, b.v.existingDir, &at).c_str(), font::body, clrText);
    b.pathIn(at, b.v.existingDir.size());
}

void runningBody(builder& b) {
    b.line(b.row(68, 28), "原程序正在运行", font::title, clrText, dtVCenter);
    b.wrap(b.rowDown(104, 164),
           b.v.stopping ? "正在退出已安装的程序…"
                        : "检测到 Orvik-gauge仪表 正在运行，无法直接覆盖文件。\n\n"
                          "请先点击「停止」退出已安装的程序，然后再继续安装。\nCookie 和设置会保留。",
           font::body, clrText);
}

void confirmBody(builder& b) {
    b.line(b.row(68, 26), "卸载确认", font::title, clrText, dtVCenter);
    // The folder it will remove from, named before anything is removed.
    std::uint32_t at = 0;
    b.wrap(b.rowDown(104, 164), confirmText(b.v.installDir, &at).c_str(), font::body, clrText);
    b.pathIn(at, b.v.installDir.size());
}

void removingBody(builder& b) {
    b.line(b.row(68, 26), "正在卸载", font::title, clrText, dtVCenter);
    b.progress();
}

void removedBody(builder& b) {
    b.line(b.row(68, 32), "卸载完成", font::big, clrText, dtVCenter);
    // Down to where the other pages' texts end: room for three paths that were left.
    b.wrap(b.rowDown(116, 176), removedText(b.v.leftBehind).c_str(), font::body, clrText);
}

bool takesFocus(const element& e) {
    return e.k == kind::region || e.k == kind::field || (e.k == kind::button && e.enabled);
}

// When a footer button is enabled.
enum class when : std::uint8_t { idle, never, always, idleNotStopping };

// A footer button; a page's row of them is laid out from the right: the first ends at W - 20,
// each next one 10 to the left of the one before.
struct footButton {
    const char* label;
    std::uint8_t id;
    std::uint8_t width;
    when enabled;
    bool primary;
};
enum : std::uint8_t {
    none,
    cancel,
    cancelNever,
    next,
    back,
    finish,
    overwrite,
    update,
    cancelRunning,
    stop,
    uninstall,
};
constexpr footButton buttons[] = {
    {},
    {"取消", state::idCancel, 88, when::idle, false},
    {"取消", state::idCancel, 88, when::never, false},
    {"下一步", state::idNext, 88, when::idle, true},
    {"上一步", state::idBack, 88, when::idle, false},
    {"完成", state::idFinish, 88, when::always, true},
    {"覆盖安装", state::idOverwrite, 108, when::idle, false},
    {"更新", state::idUpdate, 88, when::idle, true},
    {"取消", state::idCancel, 88, when::idleNotStopping, false},
    {"停止", state::idStop, 88, when::idleNotStopping, true},
    {"卸载", state::idUninstall, 88, when::idle, true},
};

// One row per page: its subtitle, its body and its footer buttons (from the right).
struct pageRow {
    const char* subtitle;
    void (*body)(builder&);
    std::uint8_t buttons[3];
};

constexpr pageRow installPages[state::installPageCount] = {
    /* stWelcome */ {"安装说明", welcomeBody, {cancel, next}},
    /* stFolder */ {"选择安装文件夹", folderBody, {cancel, next, back}},
    /* stInstalling */ {"安装进度", installingBody, {cancelNever}},
    /* stDone */ {"完成", doneBody, {finish}},
    /* stExisting */ {"检测到已安装", existingBody, {cancel, overwrite, update}},
    /* stAppRunning */ {"程序正在运行", runningBody, {cancelRunning, stop}},
};

constexpr pageRow uninstallPages[state::uninstallPageCount] = {
    /* stConfirm */ {"卸载向导", confirmBody, {cancel, uninstall}},
    /* stRemoving */ {"卸载向导", removingBody, {cancelNever}},
    /* stRemoved */ {"卸载向导", removedBody, {finish}},
};

// The row of the current page; none for a page of the other mode.
const pageRow* rowOf(const pageView& v) {
    if (v.state.ofUninstall() != v.uninstallMode) return nullptr;
    return v.uninstallMode ? &uninstallPages[v.state.number()] : &installPages[v.state.number()];
}

bool isEnabled(when w, const pageView& v) {
    switch (w) {
    case when::idle: return !v.busy;
    case when::never: return false;
    case when::always: return true;
    case when::idleNotStopping: return !v.busy && !v.stopping;
    }
    return false;
}

}   // namespace

std::vector<element> pageElements(const pageView& v, area a) {
    std::vector<element> out;
    builder b{out, v, a.w, a.h, a.dpi};
    const std::int32_t W = a.w, H = a.h;
    b.fill({0, 0, W, H}, clrBackground);
    b.fill({0, 0, W, b.s(56)}, clrPanel);
    b.fill(b.at(0, 0, 6, 56), clrAccent);
    b.line({b.s(20), b.s(8), W - b.s(40), b.s(24)}, headerTitle(v), font::title, clrText, dtVCenter);
    const pageRow* r = rowOf(v);
    const char* subtitle = r ? r->subtitle : v.uninstallMode ? "卸载向导" : "安装向导";
    b.line({b.s(20), b.s(32), W - b.s(40), b.s(18)}, subtitle, font::small, clrMuted, dtVCenter);
    if (r) r->body(b);
    b.fill({0, H - b.s(56), W, b.s(56)}, clrPanel);
    if (!r) return out;
    std::int32_t right = W - b.s(20);
    for (std::uint8_t i : r->buttons) {
        if (i == none) break;
        const footButton& f = buttons[i];
        const std::int32_t w = b.s(f.width);
        b.button({right - w, H - b.s(44), w, b.s(32)}, f.label, f.id, isEnabled(f.enabled, v), f.primary);
        right -= w + b.s(10);
    }
    for (std::size_t i = 0; v.focus && i < out.size(); ++i)
        if (out[i].id == v.focus && takesFocus(out[i])) {
            b.ring(out[i].b);   // a copy of the box: the ring's fills go into out
            break;
        }
    return out;
}

namespace {
// Reading order: a box that shares some height with another is in its row.
bool readsBefore(const box& a, const box& b) {
    const bool sameRow = a.y < b.y + b.h && b.y < a.y + a.h;
    return sameRow ? a.x < b.x : a.y < b.y;
}

focusList inReadingOrder(const std::vector<element>& page, bool (*pick)(const element&)) {
    focusList l;
    const element* in[8];
    for (const element& e : page) {
        if (!pick(e) || l.n == 8) continue;
        int at = l.n++;
        for (; at > 0 && readsBefore(e.b, in[at - 1]->b); --at) in[at] = in[at - 1];
        in[at] = &e;
    }
    for (int i = 0; i < l.n; ++i) l.ids[i] = in[i]->id;
    return l;
}
}   // namespace

focusList focusOrder(const std::vector<element>& page) { return inReadingOrder(page, takesFocus); }

bool isReaderChild(const element& e) { return e.k == kind::button || e.k == kind::region; }

focusList readerOrder(const std::vector<element>& page) { return inReadingOrder(page, isReaderChild); }

int focusList::indexOf(int id) const {
    for (int i = 0; i < n; ++i)
        if (ids[i] == id) return i;
    return -1;
}

std::string_view pageName(const std::vector<element>& page) {
    // Background, band, accent strip, title and subtitle come first; the body follows.
    constexpr std::size_t subtitle = 4;
    if (page.size() <= subtitle) return {};
    for (std::size_t i = subtitle + 1; i < page.size(); ++i) {
        const element& e = page[i];
        if (e.k == kind::line && (e.f == font::title || e.f == font::big)) return e.text;
        if (e.k == kind::fill) break;   // the footer band: no heading
    }
    return page[subtitle].text;
}

int enabledPrimary(const std::vector<element>& page) {
    for (const element& e : page)
        if (e.k == kind::button && e.enabled && e.primary) return e.id;
    return 0;
}

void collectHits(const std::vector<element>& page, std::vector<state::hit>& out) {
    out.clear();
    // A disabled button records nothing: a click on it finds no region.
    for (const element& e : page)
        if (e.k == kind::region || (e.k == kind::button && e.enabled))
            out.push_back({e.id, {e.b.x, e.b.y, e.b.x + e.b.w, e.b.y + e.b.h}});   // right, bottom outside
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
    // No printf in the program; the value has at most three digits.
    const auto p = static_cast<int>(clampPercent(progress));
    std::string s;
    if (p >= 100) s += char('0' + p / 100);
    if (p >= 10) s += char('0' + p / 10 % 10);
    s += char('0' + p % 10);
    s += '%';
    return s;
}

}   // namespace render
