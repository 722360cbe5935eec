// Whether a folder is an installation of ours, and whether installing into one would take the
// user's files with it at the uninstall. Decided here on facts the system gathered
// (installation_win.hpp), so that both builds share the rules and the host tests reach them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What stands under one of our file names.
enum class fileKind {
    none,          // nothing
    ours,          // a copy of this setup program, by its version resource (any version)
    foreign,       // another program: a program file whose version resource is not ours
    notAProgram,   // a file that is no program at all (empty, cut short, or the user's)
    notAFile,      // a folder, or a link
    unknown,       // a file that cannot be read (held without sharing, no access)
};

// Only our own file may be overwritten or deleted under our name: another program's, a file that
// is no program and one that cannot be read are kept (a folder or link is no file to keep).
inline bool keptUnderOurName(fileKind k) {
    return k == fileKind::foreign || k == fileKind::notAProgram || k == fileKind::unknown;
}

struct installationFacts {
    bool recordNamesIt = false;              // the registration record's InstallLocation is this folder
    bool holdsApp = false;                   // the application's file is there (as a file)
    fileKind uninstaller = fileKind::none;   // what the folder's 卸载.exe is
};

// The record names the folder, or our own 卸载.exe stands beside the application. A folder that
// merely holds files with our names (a download, an unpacked archive) is none.
bool isInstallation(const installationFacts& f);

// Installing would leave the user's files to the uninstaller: the folder is named as the
// product's own (the uninstaller then removes all of it), holds entries other than the two
// files the installer writes, and is no installation of ours already (an update keeps its folder).
bool takesOverUserFiles(std::string_view dir, const std::vector<std::string>& names, bool installation);

}   // namespace engine
