/*
 * Joins an install folder with the fixed file names, turns the verdict of platform::checkNames
 * into the message the user reads, and compares two folder texts. No state is kept between calls,
 * and an empty Status means the names passed.
 */
#include "engine/folder_rules.hpp"

#include "engine/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace engine {

std::string appPath(std::string_view installDir) { return platform::join({installDir, productExe}); }

std::string uninstallerPath(std::string_view installDir) { return platform::join({installDir, uninstallerExe}); }

platform::Status checkInstallDirNames(std::string_view dir) {
    const platform::nameCheck c = platform::checkNames(dir);
    const std::string quoted = "安装路径中的「" + std::string(c.element) + "」";
    constexpr std::string_view again = "\n请修改安装路径。";
    switch (c.fault) {
    case platform::nameFault::none: return {};
    case platform::nameFault::trailingDotOrSpace:
        return platform::fail(quoted + "以点或空格结尾，Windows 会去掉它们，不能用作文件夹名。" + std::string(again));
    case platform::nameFault::deviceName:
        return platform::fail(quoted + "是 Windows 保留的设备名，不能用作文件夹名。" + std::string(again));
    case platform::nameFault::badCharacter:
        if (c.character == ':')
            return platform::fail(quoted + "含有「:」，它只能跟在开头的驱动器号后面（如 C:\\）。" + std::string(again));
        // Where char is signed, a UTF-8 byte such as 0xE4 is negative and would count as a control
        // character without the cast.
        if (static_cast<unsigned char>(c.character) < 0x20)
            return platform::fail(quoted + "含有控制字符，不能用作文件夹名。" + std::string(again));
        // Control characters have returned above, so none is put raw into this message.
        return platform::fail(quoted + "含有 Windows 不允许的字符「" + std::string(1, c.character) + "」。" +
                              std::string(again));
    }
    return {};
}

bool samePathWith(const std::string& a, const std::string& b, AbsolutePathFn absolute) {
    std::optional<std::string> absA = absolute(a), absB = absolute(b);
    // One missing form drops both, so an absolute path is never compared with a text as typed.
    if (!absA || !absB) return platform::equalFold(a, b);
    return platform::equalFold(*absA, *absB);
}

}   // namespace engine
