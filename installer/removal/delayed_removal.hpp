// What the uninstaller may remove of the install folder, and the command that removes the folder
// once the uninstaller has ended. Portable, so that every decision is tested on the host.
#pragma once
#include <string>
#include <string_view>

namespace removal {

// Facts about the install folder that only the system can tell.
struct folderFacts {
    bool isLink = false;          // a junction or symbolic link
    bool isKnownFolder = false;   // the user's profile, desktop, documents or local app data
};

// The whole folder may go only when it is the product's own: its last element is the product
// name (letter case aside, as the default and the folder dialog make it), and it is no link, no
// root and none of the user's known folders. A user who installed into the desktop keeps it.
bool isProductFolder(std::string_view dir, const folderFacts& facts);

// What the delayed removal does with the folder.
struct removalScope {
    bool wholeTree = false;          // rd /s: the product's own folder, and no link left inside
    bool deleteUninstaller = true;   // the folder's 卸载.exe is a plain file (del on a folder
                                     // would empty that folder)
    bool removeEmptyFolder = true;   // rd without /s: no link, no root, no known folder
};

struct removalCommand {
    std::string commandLine;   // handed to the process creation whole; empty: nothing to start
    std::string workDir;       // working folder of the command interpreter; "" = ours
};

// The command interpreter's line for the folder. For the product's own folder without a '%' it
// starts exactly
//   cmd /D /V:OFF /S /C ""<ping>" 127.0.0.1 -n 2 & rd /s /q "D"
// and goes on, seven times, with
//    & if exist "D" ("<ping>" 127.0.0.1 -n 3 & rd /s /q "D")
// before its closing quote: while the folder is still there (a scanner, or the uninstaller's own
// slow exit, holds a file in it) it is tried again every two seconds, about fifteen seconds in
// all, and then left silently. The narrower removals repeat the same way while the first thing
// they remove is still there.
// /D: no AutoRun commands from the registry (an AutoRun cd would move the working folder that
// relative names rely on); /V:OFF: a '!' in a folder name is not expanded; /S with the outer
// quotes: cmd strips exactly those two, whatever the rest holds. ping is named by its full path,
// so a ping.exe in the working folder never runs; without one, or with a '%' in it, nothing is
// started. A '%' in the folder never reaches the interpreter, which would expand %name% even
// between quotes: the folder is then named relative to its parent as working folder, or, when
// its own name holds the '%', the command runs inside it and deletes only the uninstaller's
// file. The working folder is outside the folder wherever it can be: a folder that is some
// process's current folder cannot be removed.
// The interpreter takes no current folder and no name past MAX_PATH: for a folder that long the
// working folder is the short (8.3) form of its parent, shortDir being the folder's short form
// from the system, and the folder is named relative to it; when even that is too long, nothing is
// started. A folder text holding '"' or a character below U+0020 (a line feed would end the
// script early) starts nothing either.
removalCommand delayedRemoval(std::string_view dir, const removalScope& scope, std::string_view ping,
                              std::string_view shortDir = {});

}   // namespace removal
