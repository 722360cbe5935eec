// The uninstall as a plan: from the facts about the folder that the system gathered
// (uninstall_win.cpp), what goes and what stays. Portable, so that every case is a host test;
// the worker only carries the plan out.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/installation.hpp"
#include "removal/delayed_removal.hpp"

namespace removal {

struct folderEntry {
    std::string name;
    bool isSelf = false;   // the running uninstaller's own file (it cannot be deleted while it runs)
};

// What an installation leaves outside its folder, where the system says it is now.
struct userWideFacts {
    std::vector<std::string> shortcuts;   // every place a shortcut of ours may be
    std::string settingsDir;              // the application's settings; "" when none can be named
    std::string record;                   // the registration record's name
};

struct uninstallFacts {
    std::string dir;   // the folder, a full path
    folderFacts folder;
    engine::installationFacts installation;
    std::string recordedDir;            // the record's InstallLocation; "" without one
    bool recordedDirGone = false;       // that folder no longer exists (on a drive that does)
    bool holdsLink = false;             // a link somewhere below the folder
    std::vector<folderEntry> entries;   // the folder's listing; empty when it cannot be listed
    // The application's files as the folder's own 卸载.exe lists them (the packed table it carries,
    // names relative to the folder); empty when it is not ours or carries no readable list.
    std::vector<std::string> installedNames;
    userWideFacts userWide;
};

// One entry of the folder to remove: with everything below it, or as the one entry it is.
struct entryRemoval {
    std::string name;   // relative to the folder
    bool withContents = false;
    bool ifEmpty = false;   // a subfolder the install made: removed only when nothing else is left in it
    bool operator==(const entryRemoval&) const = default;
};

struct uninstallPlan {
    // Not an installation of ours: nothing at all is touched, not even the application.
    bool isInstallation = false;
    // No installation here, but the record names a folder that is gone: its record, shortcuts
    // and settings go (nothing would ever remove them otherwise), nothing of this folder.
    bool recordOnly = false;
    // The shortcuts, the settings folder and the record belong to the installation the record
    // names: they go unless the record names another folder.
    std::vector<std::string> shortcuts;   // each deleted as a file
    std::string settingsDir;              // removed with everything in it; "" = none
    std::string record;                   // the registration record deleted; "" = kept
    std::vector<entryRemoval> entries;    // in the listing's order
    removalScope delayed;                 // what the command after the uninstaller's end removes
    // The folder's 卸载.exe stays although the folder goes: it is not ours, or not known to be.
    bool keepsUninstaller = false;
};

uninstallPlan planUninstall(const uninstallFacts& f);

}   // namespace removal
