#include "render/layout.hpp"

#include "engine/names.hpp"

namespace render {

using wizard::ws;

wizard::rect toRect(box b) { return {b.x, b.y, b.x + b.w, b.y + b.h}; }

pageView snapshot() {
    const wizard::WizardState& w = ws();
    pageView v;
    v.uninstallMode = w.uninstallMode;
    v.state = w.state;
    v.busy = w.busy.load();
    v.stopping = w.stopping.load();
    v.desktopShortcut = w.desktopShortcut.load();
    v.progress = w.progress.load();
    v.installDir = w.installDir.get();
    v.statusText = w.statusText.get();
    v.existingDir = w.existingDir;
    v.existingVersion = w.existingVersion;
    return v;
}

std::string_view headerTitle(const pageView& v) {
    // The version is the build's setting (product.h), as in the version resource.
    return v.uninstallMode ? "Orvik-gauge仪表 卸载程序" : "Orvik-gauge仪表 安装程序  v" ORVIK_VERSION;
}

std::string_view headerSubtitle(const pageView& v) {
    if (v.uninstallMode) return "卸载向导";
    switch (v.state) {
    case wizard::stWelcome: return "安装说明";
    case wizard::stFolder: return "选择安装文件夹";
    case wizard::stInstalling: return "安装进度";
    case wizard::stDone: return "完成";
    case wizard::stExisting: return "检测到已安装";
    case wizard::stAppRunning: return "程序正在运行";
    default: return "安装向导";
    }
}

std::string_view welcomeText() {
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

std::string doneText(std::string_view installDir) {
    std::string s = "已安装到：\n";
    s += installDir;
    s += "\n\n可在开始菜单、设置 → 应用 中找到本程序。点击「完成」启动 Orvik-gauge仪表。";
    return s;
}

std::string existingText(std::string_view existingVersion, std::string_view existingDir) {
    std::string s = "本机已安装 Orvik-gauge仪表。\n\n已安装版本：";
    s += existingVersion;
    s += "\n当前安装包：";
    s += engine::appVersion;
    s += "\n安装位置：\n";
    s += existingDir;
    s += "\n\n更新：覆盖到原位置，保留 Cookie 和设置。\n覆盖安装：可改安装目录后再写入。\n取消：不改动现有程序。";
    return s;
}

namespace {

// Each helper appends its element in place: the pages call them some forty times, and a
// temporary element (a std::string inside) built and moved at every call costs kilobytes.
void line(std::vector<element>& out, box b, std::string_view text, font f, colour c, unsigned flags) {
    element& e = out.emplace_back();
    e.k = kind::line;
    e.b = b;
    e.text = text;
    e.f = f;
    e.c = c;
    e.flags = flags;
}

void wrap(std::vector<element>& out, box b, std::string_view text, font f, colour c) {
    line(out, b, text, f, c, 0);
    out.back().k = kind::wrap;
}

void button(std::vector<element>& out, box b, std::string_view label, int id, bool enabled, bool primary) {
    element& e = out.emplace_back();
    e.k = kind::button;
    e.b = b;
    e.text = label;
    e.id = id;
    e.enabled = enabled;
    e.primary = primary;
}

void round(std::vector<element>& out, box b, std::int32_t corner, colour c) {
    element& e = out.emplace_back();
    e.k = kind::round;
    e.b = b;
    e.corner = corner;
    e.c = c;
}

void region(std::vector<element>& out, int id, box b) {
    element& e = out.emplace_back();
    e.k = kind::region;
    e.b = b;
    e.id = id;
}

// The bar and the status line under it, shared by stInstalling and stRemoving.
void progressBlock(std::vector<element>& out, const pageView& v, std::int32_t W) {
    element& bar = out.emplace_back();
    bar.k = kind::bar;
    bar.b = {24, 118, W - 48, 16};
    line(out, {24, 144, W - 48, 22}, v.statusText, font::small, clrMuted, dtVCenter);
}

void installBody(std::vector<element>& out, const pageView& v, std::int32_t W, std::int32_t H) {
    using namespace wizard;
    switch (v.state) {
    case stWelcome: wrap(out, {24, 68, W - 48, H - 124}, welcomeText(), font::small, clrText); break;
    case stFolder:
        line(out, {24, 68, W - 48, 24}, "选择安装文件夹", font::title, clrText, dtVCenter);
        wrap(out, {24, 98, W - 48, 40}, "程序将安装到下面的文件夹。可直接编辑路径，或点击「浏览」选择。",
             font::small, clrMuted);
        button(out, {468, 166, 88, 30}, "浏览", idBrowse, true, false);
        round(out, {24, 214, 22, 22}, 6, v.desktopShortcut ? clrAccent : clrTrack);
        if (v.desktopShortcut)
            line(out, {24, 214, 22, 22}, "✓", font::body, clrOnAccent, dtCenter | dtVCenter);
        line(out, {56, 214, 360, 22}, "创建桌面快捷方式", font::body, clrText, dtVCenter);
        // Covers the box and the start of its label only (right edge 304, not the label's 416).
        region(out, idDesktop, {24, 214, 280, 22});
        line(out, {24, 246, W - 48, 20}, "开始菜单快捷方式将始终创建。", font::small, clrMuted, dtVCenter);
        line(out, {24, 270, W - 48, 36}, "默认安装到当前用户目录，一般不需要管理员权限。", font::small,
             clrMuted, dtTop);
        break;
    case stInstalling:
        line(out, {24, 68, W - 48, 26}, "正在安装", font::title, clrText, dtVCenter);
        progressBlock(out, v, W);
        if (!v.installDir.empty())
            line(out, {24, 172, W - 48, 20}, v.installDir, font::small, clrMuted, dtTop);
        break;
    case stDone:
        line(out, {24, 68, W - 48, 32}, "安装完成", font::big, clrText, dtVCenter);
        wrap(out, {24, 116, W - 48, 80}, doneText(v.installDir), font::body, clrText);
        break;
    case stExisting:
        line(out, {24, 68, W - 48, 28}, "检测到已安装的程序", font::title, clrText, dtVCenter);
        wrap(out, {24, 104, W - 48, H - 164}, existingText(v.existingVersion, v.existingDir), font::body,
             clrText);
        break;
    case stAppRunning:
        line(out, {24, 68, W - 48, 28}, "原程序正在运行", font::title, clrText, dtVCenter);
        wrap(out, {24, 104, W - 48, H - 164},
             v.stopping ? "正在退出已安装的程序…"
                        : "检测到 Orvik-gauge仪表 正在运行，无法直接覆盖文件。\n\n"
                          "请先点击「停止」退出已安装的程序，然后再继续安装。\nCookie 和设置会保留。",
             font::body, clrText);
        break;
    default: break;
    }
}

void uninstallBody(std::vector<element>& out, const pageView& v, std::int32_t W, std::int32_t H) {
    using namespace wizard;
    switch (v.state) {
    case stConfirm:
        line(out, {24, 68, W - 48, 26}, "卸载确认", font::title, clrText, dtVCenter);
        wrap(out, {24, 104, W - 48, H - 164}, "确定要卸载 Orvik-gauge仪表吗？将删除程序、快捷方式和本机设置。",
             font::body, clrText);
        break;
    case stRemoving:
        line(out, {24, 68, W - 48, 26}, "正在卸载", font::title, clrText, dtVCenter);
        progressBlock(out, v, W);
        break;
    case stRemoved:
        line(out, {24, 68, W - 48, 32}, "卸载完成", font::big, clrText, dtVCenter);
        wrap(out, {24, 116, W - 48, 80}, "卸载完成，无残留。", font::body, clrText);
        break;
    default: break;
    }
}

} // namespace

std::vector<element> bodyElements(const pageView& v, std::int32_t W, std::int32_t H) {
    std::vector<element> out;
    if (v.uninstallMode)
        uninstallBody(out, v, W, H);
    else
        installBody(out, v, W, H);
    return out;
}

std::vector<element> footerButtons(const pageView& v, std::int32_t W, std::int32_t H) {
    using namespace wizard;
    std::vector<element> out;
    // The row sits at y = H - 44, 32 high; the rightmost button ends at W - 20.
    auto at = [&](std::int32_t x, std::int32_t w, const char* label, int id, bool enabled, bool primary) {
        button(out, {x, H - 44, w, 32}, label, id, enabled, primary);
    };
    const bool idle = !v.busy;
    if (v.uninstallMode) {
        switch (v.state) {
        case stConfirm:
            at(W - 108, 88, "取消", idCancel, idle, false);
            at(W - 206, 88, "卸载", idUninstall, idle, true);
            break;
        case stRemoving: at(W - 108, 88, "取消", idCancel, false, false); break;
        case stRemoved: at(W - 108, 88, "完成", idFinish, true, true); break;
        default: break;
        }
        return out;
    }
    switch (v.state) {
    case stWelcome:
        at(W - 108, 88, "取消", idCancel, idle, false);
        at(W - 206, 88, "下一步", idNext, idle, true);
        break;
    case stFolder:
        at(W - 108, 88, "取消", idCancel, idle, false);
        at(W - 206, 88, "下一步", idNext, idle, true);
        at(W - 304, 88, "上一步", idBack, idle, false);
        break;
    case stInstalling: at(W - 108, 88, "取消", idCancel, false, false); break;
    case stDone: at(W - 108, 88, "完成", idFinish, true, true); break;
    case stExisting:
        at(W - 108, 88, "取消", idCancel, idle, false);
        at(W - 226, 108, "覆盖安装", idOverwrite, idle, false);
        at(W - 324, 88, "更新", idUpdate, idle, true);
        break;
    case stAppRunning: {
        const bool offered = idle && !v.stopping;
        at(W - 108, 88, "取消", idCancel, offered, false);
        at(W - 206, 88, "停止", idStop, offered, true);
        break;
    }
    default: break;
    }
    return out;
}

std::vector<wizard::hit> pageHits(const pageView& v, std::int32_t W, std::int32_t H) {
    std::vector<wizard::hit> out;
    auto take = [&](const std::vector<element>& list) {
        for (const element& e : list)
            if (e.k == kind::region || (e.k == kind::button && e.enabled)) out.push_back({e.id, toRect(e.b)});
    };
    take(bodyElements(v, W, H));
    take(footerButtons(v, W, H));
    return out;
}

void addHit(int id, wizard::rect r) { ws().hits.push_back({id, r}); }

std::int64_t clampPercent(std::int64_t progress) {
    return progress < 0 ? 0 : progress > 100 ? 100 : progress;
}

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

} // namespace render
