// The texts composed from parts: fixed words around the folders, versions and numbers of a run.
#include "engine/product/texts.hpp"

#include <iterator>
#include <vector>

#include "engine/product/exitcodes.hpp"
#include "engine/product/versions.hpp"
#include "platform/concat.hpp"
#include "platform/decimal.hpp"

namespace engine::texts {

using platform::concat;

// ---- pages -------------------------------------------------------------------------------------
namespace pages {

// The folder goes in last but one, so its start is known only while the text is being built.
// pathAt gets a byte offset into the UTF-8 string, not a character count: the five characters and
// the line break before the folder make 5 × 3 + 1 = 16.
std::string doneText(std::string_view installDir, std::uint32_t* pathAt) {
    std::string s = "已安装到：\n";
    // Must run before the folder is appended, as the size at this moment is where the folder's
    // first byte lands. A caller that passes null gets the same text without the offset.
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += installDir;
    s += "\n\n可在开始菜单、设置 → 应用 中找到本程序。点击「完成」启动 " ORVIK_PRODUCT_NAME "。";
    return s;
}

std::string existingText(std::string_view existingVersion, std::string_view existingDir, std::uint32_t* pathAt) {
    std::string s = "本机已安装 " ORVIK_PRODUCT_NAME "。\n\n已安装版本：";
    s += existingVersion;
    // The version is joined to the text by the compiler, which works only while ORVIK_VERSION is a
    // string literal.
    s += "\n当前安装包：" ORVIK_VERSION;
    // Update and Overwrite then put an older version in its place: said before either is chosen.
    if (isLaterVersion(existingVersion, ORVIK_VERSION)) s += "（比已安装的版本旧，更新将降级）";
    s += "\n安装位置：\n";
    // Measured, not a constant: the installed version and the optional downgrade note before it
    // change the length from run to run.
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += existingDir;
    s += "\n\n更新：覆盖到原位置，保留 Cookie 和设置。\n覆盖安装：可改安装目录后再写入。\n取消：不改动现有程序。";
    return s;
}

std::string confirmText(std::string_view installDir, std::uint32_t* pathAt) {
    std::string s = "确定要卸载 " ORVIK_PRODUCT_NAME "吗？将删除程序、快捷方式和本机设置。\n\n安装位置：\n";
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += installDir;
    return s;
}

std::string confirmGoneText(std::string_view goneDir, std::uint32_t* pathAt) {
    std::string s =
        ORVIK_PRODUCT_NAME " 的安装文件夹已不存在，将删除它的安装记录、快捷方式和本机设置。\n\n原安装位置：\n";
    if (pathAt) *pathAt = static_cast<std::uint32_t>(s.size());
    s += goneDir;
    return s;
}

// Cuts by characters but works in bytes: it lists where each UTF-8 character starts, then takes
// substrings between listed positions. With most = 5, "abcdefgh" becomes "ab…gh". An even limit
// loses one more character, as both ends keep the same number: 260 gives 129 + 1 + 129 = 259.
std::string shortenedFolder(std::string_view folder, std::size_t most) {
    std::vector<std::size_t> starts;   // where each character begins
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx, which the mask 0xC0
    // reduces to 0x80. A three-byte character such as 中 (E4 B8 AD) therefore adds one start, not
    // three.
    for (std::size_t i = 0; i < folder.size(); ++i)
        if ((static_cast<unsigned char>(folder[i]) & 0xC0) != 0x80) starts.push_back(i);
    // Past this line there are more characters than most, which keeps both lookups in starts below
    // in range.
    if (starts.size() <= most) return std::string(folder);
    // Without this, most - 1 would wrap round to the largest size_t and keep would point far
    // outside starts.
    if (most == 0) return {};
    const std::size_t keep = (most - 1) / 2;   // from each end; 0 leaves the ellipsis alone
    // With keep at 0 (most is 1 or 2), starts[starts.size()] would lie past the end. The folder's
    // size is used in its place, from which substr gives an empty tail.
    const std::size_t tail = keep == 0 ? folder.size() : starts[starts.size() - keep];
    // starts[keep] is where the first dropped character begins, so the front part holds exactly
    // keep whole characters.
    return std::string(folder.substr(0, starts[keep])) + "…" + std::string(folder.substr(tail));
}

// Walks the list once, naming the first paths and counting all of them. Paths are separated, not
// ended, by line breaks: one at the very end would count as a further, empty path.
std::string removedText(std::string_view leftBehind) {
    if (leftBehind.empty()) return "卸载完成，无残留。";
    constexpr int named = 3;
    std::string s = "以下内容未能删除（可能正被其他程序使用），请稍后手动删除：";
    int count = 0;
    // The last pass sets at to size + 1, which ends the loop. For "a\nb", at goes 0, 2, 4 and
    // count ends at 2.
    for (std::size_t at = 0; at <= leftBehind.size(); ++count) {
        std::size_t end = leftBehind.find('\n', at);
        // The last path has no line break after it. Left as npos, end + 1 would wrap to 0 and the
        // walk would start over without end.
        if (end == std::string_view::npos) end = leftBehind.size();
        // Paths past the third are skipped but still counted, as the closing line needs the total:
        // five paths give three names and "另有 2 项".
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
    if (count > named) s += "\n……另有 " + platform::decimal(std::uint64_t(count - named)) + " 项";
    return s;
}

}   // namespace pages

// ---- folder ------------------------------------------------------------------------------------
namespace folder {

// Each fault supplies only its reason; the lambda puts the offending element before it and the
// request to change the path after it. The fault none gives an empty string.
std::string badName(const platform::nameCheck& c) {
    const auto name = [&c](std::string_view why) {
        return concat({"安装路径中的「", c.element, "」", why, "\n请修改安装路径。"});
    };
    switch (c.fault) {
    case platform::nameFault::none: break;
    case platform::nameFault::trailingDotOrSpace: return name("以点或空格结尾，Windows 会去掉它们，不能用作文件夹名。");
    case platform::nameFault::deviceName: return name("是 Windows 保留的设备名，不能用作文件夹名。");
    case platform::nameFault::badCharacter:
        // Tested ahead of the general case because a colon is allowed in one place, after the
        // drive letter, and the text has to say so.
        if (c.character == ':') return name("含有「:」，它只能跟在开头的驱动器号后面（如 C:\\）。");
        // Where char is signed, bytes from 0x80 up are negative and would pass as control
        // characters without the cast.
        if (static_cast<unsigned char>(c.character) < 0x20) return name("含有控制字符，不能用作文件夹名。");
        // The inner text is a temporary that lives until the end of this statement, long enough
        // for name to copy it into its result.
        return name(concat({"含有 Windows 不允许的字符「", std::string_view(&c.character, 1), "」。"}));
    }
    return {};
}

std::string driveMissing(std::string_view drive) { return concat({"驱动器 ", drive, " 不存在。\n请修改安装路径。"}); }

}   // namespace folder

// ---- install -----------------------------------------------------------------------------------
namespace install {

std::string damaged(std::string_view why) { return concat({"安装程序已损坏，请重新下载。\n\n", why}); }

std::string removalPending(std::string_view dir) {
    return concat({"上一次卸载仍在删除此文件夹：\n", dir, "\n\n请等卸载完成后再安装。"});
}

std::string uninstallerPageOpen(std::string_view dir) {
    return concat({"卸载程序的窗口仍然打开，关闭它时会删除此文件夹：\n", dir, "\n\n请先关闭卸载程序的窗口，再安装。"});
}

std::string removalUnknown(std::string_view dir) {
    return concat({"无法确认此文件夹没有正在进行的卸载：另一个程序占用了卸载标记的名称。\n", dir,
                   "\n\n请关闭其他程序后再安装。"});
}

std::string appNameTaken(std::string_view app) {
    return concat({"所选文件夹中有一个名为「" ORVIK_PRODUCT_NAME ".exe」的文件夹，无法写入程序文件：\n", app,
                   "\n\n请选择其他文件夹。"});
}

std::string uninstallerUnreadable(std::string_view uninstaller) {
    return concat({"无法读取所选文件夹中的「" ORVIK_UNINSTALLER_EXE "」（可能正被其他程序使用，或没有权限），"
                   "无法确认它属于 " ORVIK_PRODUCT_NAME "，安装不会覆盖它：\n",
                   uninstaller, "\n\n请选择其他文件夹，或稍后再试。"});
}

std::string uninstallerNameTaken(std::string_view uninstaller) {
    return concat({"所选文件夹中有一个名为「" ORVIK_UNINSTALLER_EXE "」的文件夹，无法写入卸载程序：\n", uninstaller,
                   "\n\n请选择其他文件夹。"});
}

namespace {
// Bytes in MB (1,048,576 bytes) with one decimal, rounded up or down.
std::string megabytes(std::uint64_t bytes, bool up) {
    constexpr std::uint64_t mb = std::uint64_t(1) << 20;
    // Only the remainder is multiplied by ten. It is below 2^20, so the product cannot overflow,
    // which bytes * 10 could for a huge size.
    std::uint64_t whole = bytes / mb, tenths = bytes % mb * 10;
    // Adding mb - 1 before the division rounds any fraction of a tenth up; a plain division drops
    // it.
    tenths = up ? (tenths + mb - 1) / mb : tenths / mb;
    // Happens only when rounding up: a remainder of 1,048,575 bytes gives ten tenths, which must
    // carry into the whole part or 1 MB would read "1.10". Rounding down reaches nine at most.
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return platform::decimal(whole) + "." + platform::decimal(tenths);
}
}   // namespace

// Whenever needed exceeds free, the first figure shown is the larger, even if they differ by one
// byte: 5,242,881 needed reads 5.1 and 5,242,880 free reads 5.0.
std::string noRoom(std::string_view dir, std::uint64_t needed, std::uint64_t free) {
    return concat({"磁盘空间不足，无法安装到：\n", dir, "\n\n需要 ", megabytes(needed, true), " MB，可用 ",
                   megabytes(free, false), " MB。\n请释放磁盘空间，或选择其他文件夹。"});
}

std::string fileNameTaken(std::string_view path) {
    return concat({"所选文件夹中的名称已被占用，无法写入程序的文件：\n", path, "\n\n请选择其他文件夹。"});
}

std::string listedFileTaken(std::string_view path) {
    // userFilesHint begins with its own blank line, so nothing is put between it and the path.
    return concat({"所选文件夹中已有与程序文件同名的其他文件：\n", path, userFilesHint});
}

std::string userFiles(std::string_view dir) { return concat({"所选文件夹中已有其他文件：\n", dir, userFilesHint}); }

std::string folderNotCreated(std::string_view dir, std::string_view why) {
    return concat({"无法创建安装目录：\n", dir, "\n\n", why});
}
std::string appNotWritten(std::string_view app, std::string_view why) {
    return concat({"无法写入程序文件：\n", app, "\n\n", why});
}
std::string uninstallerNotWritten(std::string_view uninstaller, std::string_view why) {
    return concat({"无法写入卸载程序：\n", uninstaller, "\n\n", why});
}
std::string ownFileUnreadable(std::string_view why) { return concat({"无法读取安装程序自身：\n", why}); }
std::string startMenuShortcutFailed(std::string_view why) { return concat({"无法创建开始菜单快捷方式：\n", why}); }
std::string desktopShortcutFailed(std::string_view why) { return concat({"无法创建桌面快捷方式：\n", why}); }

}   // namespace install

// ---- removal -----------------------------------------------------------------------------------
namespace removal {

std::string notAnInstallationText(std::string_view dir, std::string_view recordedDir) {
    // An empty recordedDir means that no installation is on record, so there is no other place to
    // send the user to.
    if (recordedDir.empty())
        return concat({"此文件夹不是 " ORVIK_PRODUCT_NAME " 的安装位置，没有删除任何内容：\n", dir,
                       "\n\n本机没有 " ORVIK_PRODUCT_NAME " 的安装记录。"});
    return concat({"此文件夹不是 " ORVIK_PRODUCT_NAME " 的安装位置，没有删除任何内容：\n", dir,
                   "\n\n" ORVIK_PRODUCT_NAME " 安装在：\n", recordedDir, "\n请在 设置 → 应用 中卸载它。"});
}

std::string notMarkedText(std::string_view dir, std::string_view why) {
    return concat({"无法为此文件夹设置卸载标记：\n", dir, "\n", why,
                   "\n此文件夹和其中的「" ORVIK_UNINSTALLER_EXE "」将保留，以免删除随后安装到这里的程序。"});
}

std::string goneFolderText(std::string_view recordedDir) {
    return concat(
        {ORVIK_PRODUCT_NAME " 的安装文件夹已不存在：\n", recordedDir, "\n将删除它的安装记录、快捷方式和本机设置。"});
}

}   // namespace removal

// ---- payload -----------------------------------------------------------------------------------
namespace payload {

std::string unknownFormat(std::uint64_t bytes) {
    return concat({"程序数据的格式无法识别（", platform::decimal(bytes), " 字节）。"});
}

std::string crcMismatch(std::string_view what, std::uint32_t expected, std::uint32_t found) {
    // Eight hexadecimal digits cover the 32 bits of a CRC-32, so both values are asked for at the
    // same width and can be compared digit by digit.
    return concat(
        {what, "校验不符：CRC-32 应为 ", platform::hex(expected, 8), "，实为 ", platform::hex(found, 8), "。"});
}

std::string unknownMethod(std::uint64_t method) {
    return concat({"程序数据的压缩方式未知（", platform::decimal(method), "）。"});
}

std::string storedSizeMismatch(std::uint64_t expected, std::uint64_t found) {
    return concat(
        {"程序数据长度不符：应为 ", platform::decimal(expected), " 字节，实为 ", platform::decimal(found), " 字节。"});
}

std::string impossibleSize(std::uint64_t size) {
    return concat({"程序数据中的程序文件大小不可能（", platform::decimal(size), " 字节）。"});
}

std::string notUnpacked(std::uint64_t at, std::uint64_t done, std::uint64_t total) {
    return concat({"程序数据无法解压：在第 ", platform::decimal(at), " 字节处出错（已解出 ", platform::decimal(done),
                   " 字节，共 ", platform::decimal(total), " 字节）。"});
}

// Adds the closing full stop itself, which is why the reasons, tableBadName's among them, end
// without one.
std::string badTable(std::string_view why) { return concat({"程序数据的文件表损坏：", why, "。"}); }

std::string tableBadName(std::string_view name) { return concat({"文件名“", name, "”不可用"}); }

// A noun phrase, not a sentence: it can stand as crcMismatch's what, directly before "校验不符".
std::string unpackedFile(std::string_view name) { return concat({"解压后的文件“", name, "”"}); }
}   // namespace payload

// ---- system ------------------------------------------------------------------------------------
namespace system {

std::string windowNotCreated(std::string_view why) { return concat({"窗口创建失败: ", why}); }
std::string threadNotStarted(std::string_view why) { return concat({"无法启动后台任务：\n", why}); }
std::string recordNotDeleted(std::string_view key, std::string_view why) { return concat({"delete ", key, ": ", why}); }

std::string programNotFound(std::string_view name) {
    return concat({"exec: \"", name, "\": executable file not found in %PATH%"});
}
std::string programNotStarted(std::string_view program, std::string_view why) {
    return concat({"start ", program, ": ", why});
}
std::string waitFailed(std::string_view why) { return concat({"wait: ", why}); }
std::string exitStatus(std::uint64_t code) { return concat({"exit status ", platform::decimal(code)}); }
std::string nulNotOpened(std::string_view why) { return concat({"open NUL: ", why}); }
std::string pipeFailed(std::string_view why) { return concat({"pipe: ", why}); }

}   // namespace system

// ---- help --------------------------------------------------------------------------------------
namespace help {

namespace {
// Each code and what it means, in the order of the codes.
struct codeText {
    exitCode code;
    std::string_view text;
};
// A row's position must equal its code's value, so a new code's row goes at that index and not
// simply where it reads best.
constexpr codeText codeTexts[] = {
    {exitCode::ok, "成功"},
    {exitCode::failed, "其他错误"},
    {exitCode::badSwitch, "未知的参数或参数值无效，未做任何更改"},
    {exitCode::badFolder, "安装文件夹无效"},
    {exitCode::appRunning, "无法结束正在运行的程序，未做任何更改"},
    {exitCode::foreignUninstaller, "文件夹中的「" ORVIK_UNINSTALLER_EXE "」不是本程序的，或无法读取"},
    {exitCode::foreignFiles, "已有的 " ORVIK_PRODUCT_NAME " 文件夹中有其他文件"},
    {exitCode::notInstalled, "卸载程序所在的文件夹不是本程序的安装"},
    {exitCode::writeFailed, "无法写入文件夹或文件"},
    {exitCode::diskFull, "磁盘空间不足"},
    {exitCode::shortcutFailed, "无法创建快捷方式"},
    {exitCode::recordFailed, "无法写入卸载注册表"},
    {exitCode::damagedSetup, "安装程序损坏"},
    {exitCode::leftBehind, "卸载完成，但有内容未能删除（见日志）"},
};
// Runs at compile time for the assertion below. If the rows of badSwitch (2) and badFolder (3)
// changed places, index 2 would hold code 3 and the build would stop.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < std::size(codeTexts); ++i)
        if (static_cast<std::size_t>(codeTexts[i].code) != i) return false;
    return true;
}
static_assert(numberedInOrder(), "the codes' texts go in the order of the codes, none left out");
}   // namespace

// Starts with a line break to stand apart from the switches listed before it, and indents by four
// blanks as their descriptions do: "    0  成功". The numbers come from the enum, so the list shows
// the values the codes really have.
std::string exitCodes() {
    std::string t = "\n退出代码：\n";
    for (const codeText& c : codeTexts) {
        t += "    ";
        t += platform::decimal(static_cast<int>(c.code));
        t += "  ";
        t += c.text;
        t += '\n';
    }
    return t;
}

}   // namespace help

}   // namespace engine::texts
