// The uninstall as a plan: from the facts about the folder that the system gathered
// (uninstall_win.cpp), what goes, in what order, and what stays. Portable, so that every case is
// a host test; the worker only carries the steps out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/installation/installation.hpp"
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

enum class stepKind {
    status,             // the status line alone
    markPending,        // from here on an install into the folder waits until its removal is over
    stopApp,            // the application ended, where it runs from the installation's file
    deleteFile,         // a file, or a folder entry as the one entry it is (a link as the link)
    removeTree,         // a folder with everything below it, never past a link
    removeIfEmpty,      // a subfolder the install made: what stays in it is the user's
    keepFile,           // nothing done: the file is not known to be ours
    deleteRecord,       // the registration record
    delayedRemoval,     // the command that removes, after the uninstaller's end, what its run cannot
    leftIfNotDelayed,   // nothing done: what that command was for, when it could not be started
    markPageOpen,       // while the finished page stays open, an install into the folder hears so at once
};

// What a step leaves behind, and is named as left, when it fails.
enum class leftover {
    none,      // nothing the user is told of
    ifThere,   // the path, when something still stands there
    always,    // the name, whatever stands there (the record: no path to look at)
    ifEmpty,   // the folder, when it is there and empty
};

struct uninstallStep {
    stepKind kind;
    std::string path;   // what it removes; "" for a step that removes nothing
    std::int64_t percent = -1;
    std::string text;   // the status line as it starts; "" for none
    leftover left = leftover::none;
    bool operator==(const uninstallStep&) const = default;
};

struct uninstallPlan {
    // Not an installation of ours: nothing at all is touched, not even the application.
    bool isInstallation = false;
    // No installation here, but the record names a folder that is gone: its record, shortcuts
    // and settings go (nothing would ever remove them otherwise), nothing of this folder.
    bool recordOnly = false;
    // In order; none when nothing is to be touched. The shortcuts, the settings folder and the
    // record belong to the installation the record names: they go unless the record names
    // another folder. The folder's entries go in the listing's order.
    std::vector<uninstallStep> steps;
    removalScope delayed;   // what the command after the uninstaller's end removes
};

uninstallPlan planUninstall(const uninstallFacts& f);

}   // namespace removal
