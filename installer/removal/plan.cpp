#include "removal/plan.hpp"

#include "engine/locations.hpp"
#include "engine/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace removal {

using platform::isRoot;
using platform::isUnc;
using platform::parentOf;

namespace {
constexpr std::string_view pause = "cmd /C ping 127.0.0.1 -n 2";

std::string quoted(std::string_view p) { return "\"" + std::string(p) + "\""; }

} // namespace

bool isProductFolder(std::string_view dir, const folderFacts& facts) {
    if (facts.isLink || facts.isKnownFolder || isRoot(dir)) return false;
    return platform::equalFold(platform::lastElement(dir), engine::productName);
}

removalCommand delayedRemoval(std::string_view dir, const removalScope& scope) {
    removalCommand cmd;
    std::string name = platform::lastElement(dir);
    // the script's steps, each naming the folder as `folder`
    auto script = [&](std::string_view folder) {
        std::string s(pause);
        if (scope.wholeTree) return s + " & rd /s /q " + quoted(folder);
        if (scope.deleteUninstaller)
            s += " & del /f /q " + quoted(engine::uninstallerPath(folder));
        if (scope.removeEmptyFolder) s += " & rd /q " + quoted(folder);
        return s;
    };
    if (dir.find('%') == std::string_view::npos) {
        if (!scope.wholeTree && !scope.deleteUninstaller && !scope.removeEmptyFolder) return cmd;
        cmd.commandLine = script(dir);
        if (platform::isFullPath(dir) && !isRoot(dir)) cmd.workDir = parentOf(dir);
        return cmd;
    }
    // A share as working folder makes cmd fall back to the Windows folder, where a relative
    // name would mean another folder: with a '%' in a share path nothing is started.
    if (isUnc(dir) || isRoot(dir)) return cmd;
    if (name.find('%') == std::string::npos) {
        if (!scope.wholeTree && !scope.deleteUninstaller && !scope.removeEmptyFolder) return cmd;
        cmd.commandLine = script(name);
        cmd.workDir = parentOf(dir);
        return cmd;
    }
    // Even the folder's own name holds a '%': delete the uninstaller's file from inside.
    if (!scope.deleteUninstaller) return cmd;
    cmd.commandLine = std::string(pause) + " & del /f /q " + quoted(engine::uninstallerExe);
    cmd.workDir = std::string(dir);
    return cmd;
}

} // namespace removal
