// The composed texts of the pages: fixed words around the folders and versions of this run.
#include "engine/names.hpp"
#include "platform/decimal.hpp"
#include "platform/paths.hpp"
#include "render/layout.hpp"

namespace render {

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

// Stores in pathAt, which may be null, the byte offset where installDir begins. The folder is
// appended unchanged, so that offset and the folder's own size mark out the path in the finished
// text.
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
    // Taken after both versions are in: their lengths vary and shift where the folder begins.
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

std::string confirmGoneText(std::string_view goneDir, std::uint32_t* pathAt) {
    std::string s = "Orvik-gauge仪表 的安装文件夹已不存在，将删除它的安装记录、快捷方式和本机设置。\n\n原安装位置：\n";
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += goneDir;
    return s;
}

// Cuts the middle out of a folder longer than most characters, counted as UTF-8 code points, not
// bytes. Ten characters with most 6 keep (6 - 1) / 2 = 2 from each end, 5 with the ellipsis.
std::string shortenedFolder(std::string_view folder, std::size_t most) {
    std::vector<std::size_t> starts;   // where each character begins
    // A byte of the form 10xxxxxx continues a character; cutting only at recorded starts keeps
    // multi-byte characters whole.
    for (std::size_t i = 0; i < folder.size(); ++i)
        if ((static_cast<unsigned char>(folder[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= most) return std::string(folder);
    if (most == 0) return {};
    const std::size_t keep = (most - 1) / 2;   // from each end; 0 leaves the ellipsis alone
    // With keep 0 (most 1 or 2) the index would be starts.size(), one past the last entry, so the
    // tail is set empty instead.
    const std::size_t tail = keep == 0 ? folder.size() : starts[starts.size() - keep];
    return std::string(folder.substr(0, starts[keep])) + "…" + std::string(folder.substr(tail));
}

// Takes one path per line; an empty string means nothing was left.
std::string removedText(std::string_view leftBehind) {
    if (leftBehind.empty()) return "卸载完成，无残留。";
    constexpr int named = 3;
    std::string s = "以下内容未能删除（可能正被其他程序使用），请稍后手动删除：";
    int count = 0;
    // For "a\nb", 3 bytes long, at runs 0, 2, 4 and count ends at 2.
    for (std::size_t at = 0; at <= leftBehind.size(); ++count) {
        std::size_t end = leftBehind.find('\n', at);
        if (end == std::string_view::npos) end = leftBehind.size();
        // Paths past the third are still counted, for the closing line: five paths list three and
        // report 2 more.
        if (count < named) {
            // The name, then its folder after a blank: the wrap breaks there, and a folder as long
            // as the default one under a long user name keeps to one line.
            const std::string_view path = leftBehind.substr(at, end - at);
            s += '\n';
            s += platform::lastElement(path);
            s += "，位于 ";
            // A longer folder comes out at 129 + 1 + 129 = 259 characters.
            s += shortenedFolder(platform::parentOf(path), 260);
        }
        at = end + 1;
    }
    if (count > named) {
        s += "\n……另有 " + platform::decimal(std::uint64_t(count - named)) + " 项";
    }
    return s;
}

}   // namespace render
