#include "removal/plan.hpp"

#include "engine/names.hpp"
#include "engine/paths.hpp"
#include "platform/unicode.hpp"

namespace removal {

bool isRoot(std::string_view dir);

namespace {
bool isSep(char c) { return c == '\\' || c == '/'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isUnc(std::string_view p) { return p.size() >= 2 && isSep(p[0]) && isSep(p[1]); }

// C:\... or \\server\share\...: the same folder whatever the current folder is.
bool isFullPath(std::string_view p) {
    if (isUnc(p)) return true;
    return p.size() >= 3 && isLetter(p[0]) && p[1] == ':' && isSep(p[2]);
}

std::string quoted(std::string_view p) { return "\"" + std::string(p) + "\""; }

// The folder that holds dir: a trailing separator must not make dir its own parent.
std::string parentOf(std::string_view dir) {
    while (dir.size() > 1 && isSep(dir.back()) && !isRoot(dir.substr(0, dir.size() - 1))) dir.remove_suffix(1);
    return engine::folderPart(dir);
}
} // namespace

bool isRoot(std::string_view dir) {
    std::string_view d = dir;
    while (!d.empty() && isSep(d.back())) d.remove_suffix(1);
    if (d.empty()) return !dir.empty();   // separators only
    if (d.size() == 2 && isLetter(d[0]) && d[1] == ':') return true;
    if (isUnc(dir)) {
        // \\server\share: at most two elements after the leading separators
        std::string_view rest = d.substr(2);
        int elements = 0;
        bool inElement = false;
        for (char c : rest) {
            if (isSep(c)) inElement = false;
            else if (!inElement) { inElement = true; ++elements; }
        }
        return elements <= 2;
    }
    return false;
}

bool isProductFolder(std::string_view dir, const folderFacts& facts) {
    if (facts.isLink || facts.isKnownFolder || isRoot(dir)) return false;
    return platform::equalFold(engine::lastElement(dir), engine::productName);
}

removalCommand delayedRemoval(std::string_view dir, const removalScope& scope, std::string_view ping) {
    removalCommand cmd;
    if (ping.empty() || ping.find('%') != std::string_view::npos) return cmd;
    const std::string name = engine::lastElement(dir);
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
    if (inside ? !scope.deleteUninstaller
               : !scope.wholeTree && !scope.deleteUninstaller && !scope.removeEmptyFolder)
        return cmd;
    if (inside) cmd.workDir = dir;
    else if (folder != dir || (isFullPath(dir) && !isRoot(dir))) cmd.workDir = parentOf(dir);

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
        if (scope.deleteUninstaller) line += " & del /f /q " + quoted(engine::join({folder, engine::uninstallerExe}));
        if (scope.removeEmptyFolder) line += " & rd /q " + quoted(folder);
    }
    line += '"';
    return cmd;
}

} // namespace removal
