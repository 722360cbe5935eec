// The install as a plan: from the facts about the folder and the user's installation that the
// system gathered (install_win.cpp), what stops the install, or what it writes, in what order,
// and what a failure takes away again. Portable, so that every case is a host test; the worker
// only carries the plan out.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exitcodes.hpp"
#include "engine/installation.hpp"
#include "engine/pending_removal.hpp"

namespace install {

// Something the run writes, by its name, and whether something stands there already.
struct target {
    std::string path;
    bool exists = false;
};

struct installFacts {
    std::string dir;                          // the folder, a full path
    bool payloadMissing = false;              // the setup program carries no application
    std::string payloadProblem;               // what is wrong with the packed application; "" when whole
    engine::installationFacts installation;   // the folder as an installation of ours
    bool appIsFolder = false;                 // a folder stands under the application's name
    // An uninstall of the folder that is not over.
    engine::pendingRemoval removal = engine::pendingRemoval::none;
    // The folder's entries without the run's own log; none when it cannot be listed (not there).
    std::optional<std::vector<std::string>> entries;
    std::vector<std::string> missingDirs;   // the folder and its parents that are not there, deepest first
    target app, uninstaller, startMenuLnk, desktopLnk;
    target record;                 // exists: the record names a folder already
    bool desktopShortcut = true;   // the user's choice
};

enum class stepKind {
    makeFolder,         // the folder and every missing parent
    appMustNotRun,      // the last look for a running application before its file is replaced
    writeApp,           // the application, unpacked
    writeUninstaller,   // this program's own file, as 卸载.exe
    startMenuShortcut,
    desktopShortcut,
    skipDesktopShortcut,
    writeRecord,   // the registration record
    finish,
};

struct installStep {
    stepKind kind;
    std::string path;   // what it writes; "" for a step that writes nothing
    std::int64_t percent = -1;
    std::string_view text;   // the status line as it starts; "" for none
    bool operator==(const installStep&) const = default;
};

struct stopped {
    engine::exitCode cause;
    std::string text;
};

struct installPlan {
    // Set: the install does not start, and nothing is written.
    std::optional<stopped> stop;
    // Into an installation of ours: a failure keeps what was written (the earlier version where
    // nothing new took its place).
    bool update = false;
    std::vector<installStep> steps;
    // What a failed fresh install takes away again: what it made and was not there before.
    std::vector<std::string> undoFiles;   // in the order made
    std::vector<std::string> undoDirs;    // the deepest first; removed only when left empty
    bool undoRecord = false;
};

installPlan planInstall(const installFacts& f);

}   // namespace install
