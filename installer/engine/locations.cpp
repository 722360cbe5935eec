/*
 * Builds the install, shortcut and settings paths, turns a bad folder name into the text the user
 * reads, and works out the program's mode and own path. Environment texts come in as arguments and
 * system queries as function pointers, so the results follow from what the caller passes. An empty
 * text stands for a value that could not be had, and what happens then differs by function. No
 * state is shared, so the order of calls is free.
 */
#include "engine/locations.hpp"

#include "engine/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace engine {

std::string appPath(std::string_view installDir) { return platform::join({installDir, productExe}); }

std::string uninstallerPath(std::string_view installDir) { return platform::join({installDir, uninstallerExe}); }

// Falls back in steps: with localAppData empty and userProfile C:\Users\a, the base is
// C:\Users\a\AppData\Local, and Programs and the product's folder follow it.
std::string defaultInstallDirFrom(std::string_view localAppData, std::string_view userProfile) {
    std::string base;
    if (!localAppData.empty())
        base = localAppData;
    else if (!userProfile.empty())
        base = platform::join({userProfile, "AppData", "Local"});
    else
        base = "C:\\Users\\Public";
    return platform::join({base, "Programs", productName});
}

std::string startMenuLnkFrom(std::string_view appData) {
    // Unset, the first element drops out and the path stays relative to the current folder.
    return platform::join({appData, "Microsoft", "Windows", "Start Menu", "Programs", shortcutName});
}

std::string desktopLnkFrom(std::string_view userProfile) {
    return platform::join({userProfile, "Desktop", shortcutName});
}

std::string appDataDirFrom(std::string_view appData) {
    // Unset, there is nothing of the application's to remove: never a relative "Vistrel".
    if (appData.empty()) return {};
    return platform::join({appData, settingsFolderName});
}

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
        // The cast matters where char is signed: a UTF-8 byte such as 0xE5 would be negative there
        // and pass for a control character.
        if (static_cast<unsigned char>(c.character) < 0x20)
            return platform::fail(quoted + "含有控制字符，不能用作文件夹名。" + std::string(again));
        return platform::fail(quoted + "含有 Windows 不允许的字符「" + std::string(1, c.character) + "」。" +
                              std::string(again));
    }
    return {};
}

bool isUninstallModeFor(const std::vector<std::string>& args, std::string_view imagePath) {
    // Starts at 1, since element 0 is the program as started; the flag must match exactly, case
    // included.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == uninstallFlag) return true;
    // Without the flag the program's own file name decides, taken from argument 0 only when the
    // image path is empty.
    std::string name;
    if (!imagePath.empty())
        name = platform::lastElement(imagePath);
    else if (!args.empty())
        name = platform::lastElement(args[0]);
    else
        return false;
    // Cuts the extension off the end, so 卸载.exe is compared as 卸载.
    name.resize(name.size() - platform::extension(name).size());
    return name == uninstallerStem;
}

std::string exePathFrom(std::string_view imagePath, std::uintptr_t hInstance, ModuleFileNameFn moduleFileName,
                        const std::vector<std::string>& args) {
    if (!imagePath.empty()) return std::string(imagePath);
    std::optional<std::string> name = moduleFileName(hInstance);
    if (!name) name = moduleFileName(0);
    // The result is "" only when the argument list is empty too.
    if (!name) return args.empty() ? std::string() : args[0];
    return *name;
}

bool samePathWith(const std::string& a, const std::string& b, AbsolutePathFn absolute) {
    std::optional<std::string> absA = absolute(a), absB = absolute(b);
    // One missing form drops both: a full path set against a text as typed would differ even for
    // the same file.
    if (!absA || !absB) return platform::equalFold(a, b);
    return platform::equalFold(*absA, *absB);
}

}   // namespace engine
