#include "engine/switches.hpp"

#include <iterator>

#include "engine/exitcodes.hpp"
#include "engine/names.hpp"
#include "engine/self.hpp"
#include "platform/decimal.hpp"

namespace engine {

namespace {
constexpr std::string_view dirPrefix = "--dir=";
constexpr std::string_view logPrefix = "--log=";

// Each code and what it means, in the order of the codes.
struct codeText {
    exitCode code;
    const char* text;
};
constexpr codeText codeTexts[] = {
    {exitCode::ok, "成功"},
    {exitCode::failed, "其他错误"},
    {exitCode::badSwitch, "未知的参数或参数值无效，未做任何更改"},
    {exitCode::badFolder, "安装文件夹无效"},
    {exitCode::appRunning, "无法结束正在运行的程序，未做任何更改"},
    {exitCode::foreignUninstaller, "文件夹中的「卸载.exe」不是本程序的，或无法读取"},
    {exitCode::foreignFiles, "已有的 Orvik-gauge仪表 文件夹中有其他文件"},
    {exitCode::notInstalled, "卸载程序所在的文件夹不是本程序的安装"},
    {exitCode::writeFailed, "无法写入文件夹或文件"},
    {exitCode::diskFull, "磁盘空间不足"},
    {exitCode::shortcutFailed, "无法创建快捷方式"},
    {exitCode::recordFailed, "无法写入卸载注册表"},
    {exitCode::damagedSetup, "安装程序损坏"},
    {exitCode::leftBehind, "卸载完成，但有内容未能删除（见日志）"},
};
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < std::size(codeTexts); ++i)
        if (static_cast<std::size_t>(codeTexts[i].code) != i) return false;
    return true;
}
static_assert(numberedInOrder(), "the codes' texts go in the order of the codes, none left out");
}   // namespace

switches parseSwitches(const std::vector<std::string>& args, std::string_view imagePath) {
    switches s;
    s.uninstall = isUninstallModeFor(args, imagePath);
    auto refuse = [&s](std::string why, std::string_view arg) {
        if (s.problem.empty()) s.problem = why + std::string(arg);
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == quietFlag || a == "/S") {
            s.quiet = true;
        } else if (a == passiveFlag) {
            s.passive = true;
        } else if (a == "/?" || a == "--help") {
            s.help = true;
        } else if (a == uninstallFlag) {
            // counted by isUninstallModeFor
        } else if (a == "--no-desktop-shortcut") {
            s.desktopShortcut = false;
        } else if (a.starts_with(dirPrefix)) {
            // Two folders leave it open which one was meant. An empty one goes to the folder
            // rules, which say so in their own words.
            if (s.dir)
                refuse("参数重复：", a);
            else
                s.dir = std::string(a.substr(dirPrefix.size()));
        } else if (a.starts_with(logPrefix)) {
            if (a.size() == logPrefix.size())
                refuse("参数缺少值：", a);
            else if (!s.log.empty())
                refuse("参数重复：", a);
            else
                s.log = std::string(a.substr(logPrefix.size()));
        } else {
            refuse("未知的参数：", a);
        }
    }
    // The uninstaller removes the folder it runs from: a folder given to it would not be the one
    // removed.
    if (s.uninstall && s.dir) refuse("卸载时不能指定安装文件夹：", std::string(dirPrefix) + *s.dir);
    return s;
}

std::string helpText() {
    std::string t = "用法：OrvikGaugeSetup.exe [参数]\n"
                    "\n"
                    "--quiet 或 /S\n"
                    "    静默运行：不显示窗口，也不提问；结果见退出代码。\n"
                    "--passive\n"
                    "    只显示进度：显示进度条和当前步骤，不提问，结束后自动关闭；结果见退出代码。\n"
                    "    与 --quiet 同时使用时不显示窗口。\n"
                    "--dir=文件夹\n"
                    "    安装文件夹。未指定时：原安装位置，否则默认位置。\n"
                    "--no-desktop-shortcut\n"
                    "    不创建桌面快捷方式。\n"
                    "--log=文件\n"
                    "    将每一步和每条错误追加写入该文件（UTF-8）。\n"
                    "--uninstall\n"
                    "    卸载（卸载.exe 无需此参数）。\n"
                    "/? 或 --help\n"
                    "    显示本说明。\n"
                    "\n"
                    "退出代码：\n";
    for (const codeText& c : codeTexts) {
        t += "    ";
        t += platform::decimal(static_cast<int>(c.code));
        t += "  ";
        t += c.text;
        t += '\n';
    }
    return t;
}

}   // namespace engine
