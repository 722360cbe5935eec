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
std::string quoted(std::string_view p) { return "\"" + std::string(p) + "\""; }
}   // namespace

bool isProductFolder(std::string_view dir, const folderFacts& facts) {
    if (facts.isLink || facts.isKnownFolder || isRoot(dir)) return false;
    return platform::equalFold(platform::lastElement(dir), engine::productName);
}

removalCommand delayedRemoval(std::string_view dir, const removalScope& scope, std::string_view ping) {
    removalCommand cmd;
    if (ping.empty() || ping.find('%') != std::string_view::npos) return cmd;
    const std::string name = platform::lastElement(dir);
    std::string_view folder = dir;   // as the script names it
    bool inside = false;             // the script runs inside the folder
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

    // the interpreter's switches, then the script between the outer quotes that /S strips
    std::string& line = cmd.commandLine;
    line = "cmd /D /V:OFF /S /C \"\"";
    line += ping;
    line += "\" 127.0.0.1 -n 2";
    if (inside) {
        line += " & del /f /q " + quoted(engine::uninstallerExe);
    } else if (scope.wholeTree) {
        line += " & rd /s /q " + quoted(folder);
    } else {
        if (scope.deleteUninstaller) line += " & del /f /q " + quoted(engine::uninstallerPath(folder));
        if (scope.removeEmptyFolder) line += " & rd /q " + quoted(folder);
    }
    line += '"';
    return cmd;
}

}   // namespace removal
