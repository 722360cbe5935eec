#include "removal/delayed_removal.hpp"

#include "platform/decimal.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/product/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace removal {

using platform::isRoot;
using platform::isUnc;
using platform::parentOf;

namespace {
std::string quoted(std::string_view p) { return "\"" + std::string(p) + "\""; }

// The pause before each try, by the full path of ping: -n N waits N - 1 seconds.
std::string pause(std::string_view ping, int n) { return quoted(ping) + " 127.0.0.1 -n " + platform::decimal(n); }
constexpr int retries = 7;   // after the first try, every two seconds: about fifteen seconds in all

// What the interpreter takes: a current folder of at most MAX_PATH - 2 characters (a '\' and the
// NUL follow it), and names of at most MAX_PATH - 1; a command line of at most 8191.
constexpr size_t maxWorkDir = 258, maxName = 259, maxLine = 8191;
// "\卸载.exe", the deepest name the removal meets inside the folder.
constexpr size_t uninstallerTail = 7;

// Length in UTF-16 code units, as the system counts.
size_t units(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;   // each code point once
        if (c >= 0xF0) ++n;            // and once more beyond U+FFFF
    }
    return n;
}

// '"' would end a quoted name early, and a line break the script itself.
bool unsafeText(std::string_view s) {
    for (unsigned char c : s)
        if (c == '"' || c < 0x20) return true;
    return false;
}
}   // namespace

bool isProductFolder(std::string_view dir, const folderFacts& facts) {
    if (facts.isLink || facts.isKnownFolder || isRoot(dir)) return false;
    return platform::equalFold(platform::lastElement(dir), engine::productFolderName);
}

removalCommand delayedRemoval(std::string_view dir, const removalScope& scope, std::string_view ping,
                              std::string_view shortDir) {
    removalCommand cmd;
    if (ping.empty() || ping.find('%') != std::string_view::npos) return cmd;
    if (unsafeText(dir) || unsafeText(shortDir)) return cmd;
    const std::string name = platform::lastElement(dir);
    std::string folder(dir);   // as the script names it
    bool inside = false;       // the script runs inside the folder
    if (dir.find('%') != std::string_view::npos) {
        // A share as working folder makes cmd fall back to the Windows folder, where a relative
        // name would mean another folder: with a '%' in a share path nothing is started.
        if (isUnc(dir) || isRoot(dir)) return cmd;
        // Even the folder's own name holds a '%': delete the uninstaller's file from inside.
        inside = name.find('%') != std::string::npos;
        if (!inside) folder = name;
    }
    if (inside ? !scope.deleteUninstaller : !scope.wholeTree && !scope.deleteUninstaller && !scope.removeEmptyFolder)
        return cmd;
    if (inside)
        cmd.workDir = dir;
    else if (folder != dir || (platform::isFullPath(dir) && !isRoot(dir)))
        cmd.workDir = parentOf(dir);

    // Too long for the interpreter: from the short form of the same place, by a relative name.
    auto fits = [&] {
        if (units(cmd.workDir) > maxWorkDir) return false;
        size_t deepest = inside                         ? units(cmd.workDir)
                         : platform::isFullPath(folder) ? units(folder)
                                                        : units(cmd.workDir) + 1 + units(folder);
        return deepest + uninstallerTail <= maxName;
    };
    if (platform::isFullPath(dir) && !fits()) {
        if (isUnc(dir) || shortDir.empty()) return removalCommand{};
        cmd.workDir = inside ? platform::clean(shortDir) : parentOf(shortDir);
        if (!inside) folder = name;
        if (!fits()) return removalCommand{};
    }

    // what the script removes, and what is still there while it is worth another try
    std::string steps, left;
    if (inside) {
        steps = "del /f /q " + quoted(engine::uninstallerExe);
        left = quoted(engine::uninstallerExe);
    } else if (scope.wholeTree) {
        steps = "rd /s /q " + quoted(folder);
        left = quoted(folder);
    } else {
        if (scope.deleteUninstaller) steps = "del /f /q " + quoted(engine::uninstallerPath(folder));
        if (scope.removeEmptyFolder) steps += (steps.empty() ? "" : " & ") + std::string("rd /q ") + quoted(folder);
        left = quoted(scope.deleteUninstaller ? engine::uninstallerPath(folder) : folder);
    }

    // the interpreter's switches, then the script between the outer quotes that /S strips
    std::string& line = cmd.commandLine;
    line = "cmd /D /V:OFF /S /C \"" + pause(ping, 2) + " & " + steps;
    for (int i = 0; i < retries; ++i) line += " & if exist " + left + " (" + pause(ping, 3) + " & " + steps + ")";
    line += '"';
    if (units(line) > maxLine) return removalCommand{};
    return cmd;
}

}   // namespace removal
