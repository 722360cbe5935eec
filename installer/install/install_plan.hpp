// The install as a plan: from the facts about the folder, the disk and the user's installation
// that the system gathered (install_win.cpp), what stops the install, or what it does, in what
// order, and what a failure takes away again. Every check comes before the first effect, and
// ending the user's running application is an effect. Portable, so that every case is a host
// test; the worker only gathers the facts and carries the plan out.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/product/exitcodes.hpp"
#include "engine/installation/installation.hpp"
#include "engine/installation/pending_removal.hpp"

namespace install {

// Something the run writes, by its name, and whether something stands there already.
struct target {
    std::string path;
    bool exists = false;
};

// The room on the disk that will hold the folder.
struct room {
    std::uint64_t free = 0;      // bytes the user may still write there
    std::uint64_t cluster = 0;   // the unit a file's room is counted in; 0 when unknown
};

// One of the application's files beside its program file, as the packed table names it.
struct appFile {
    std::string name;   // relative to the folder, elements joined by '\\'
    std::uint64_t size = 0;
    bool exists = false;   // something stands under its name already
    bool isFolder = false;
};

struct installFacts {
    std::string dir;                          // the folder, a full path
    bool payloadMissing = false;              // the setup program carries no application
    std::string payloadProblem;               // what is wrong with the packed application; "" when whole
    std::string ownFileProblem;               // this program's file fails its seal: what was found; "" when whole
    std::string ownFileUnreadable;            // this program's file cannot be read: the system's why
    std::uint64_t appSize = 0;                // the application's program file, unpacked
    std::uint64_t uninstallerSize = 0;        // this program's own file, written as 卸载.exe
    std::optional<room> disk;                 // none when the system cannot tell
    engine::installationFacts installation;   // the folder as an installation of ours
    bool appIsFolder = false;                 // a folder stands under the application's name
    // An uninstall of the folder that is not over.
    engine::pendingRemoval removal = engine::pendingRemoval::none;
    // The folder's entries without the run's own log; none when it cannot be listed (not there).
    std::optional<std::vector<std::string>> entries;
    std::vector<std::string> missingDirs;   // the folder and its parents that are not there, deepest first
    target app, uninstaller, startMenuLnk, desktopLnk;
    std::vector<appFile> otherFiles;   // the application's files beside its program file
    // The subfolders those files lie in (subfoldersOf), as full paths; exists: a folder is there.
    std::vector<target> subfolders;
    std::string subfolderTaken;   // a file that stands under one of their names; "" when none
    // The names the installed version's 卸载.exe lists (its own packed table): what an update may
    // drop. Empty when there is no update or its list cannot be read (then nothing is dropped).
    std::vector<std::string> installedNames;
    target record;                 // exists: the record names a folder already
    bool desktopShortcut = true;   // the user's choice
    bool appRunning = false;       // the application runs (from the installation's file, or as the caller looks)
    // The run ends the running application itself (engine::appPolicy::endsUnasked); else the
    // caller asks the user first, and a running application stops the run before anything is done.
    bool mayStopApp = false;
};

enum class stepKind {
    makeFolder,         // the folder and every missing parent; then each missing subfolder
    writeApp,           // the application's files, unpacked each into a new file beside its own
    writeUninstaller,   // this program's own file, as 卸载.exe, into a new file beside it
    stopApp,            // the running application ended, to be started again when the run ends
    appMustNotRun,      // the last look for a running application before its file is replaced
    replaceFiles,       // all new files take their places together; the old ones are kept until the end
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
    // Set: the install does not start, and nothing is done.
    std::optional<stopped> stop;
    // Into an installation of ours: a failure puts the application and 卸载.exe of the earlier
    // version back, and keeps the shortcuts and the record.
    bool update = false;
    std::vector<installStep> steps;
    // What a failed fresh install takes away again besides the two files (which any failed run
    // puts back as they were): what it made and was not there before.
    std::vector<std::string> undoFiles;   // in the order made
    std::vector<std::string> undoDirs;    // the deepest first; removed only when left empty
    bool undoRecord = false;
    // What the earlier version had and this one has not: deleted once the run has succeeded.
    std::vector<std::string> dropFiles;
};

installPlan planInstall(const installFacts& f);

// The room the two new files take on a disk of that cluster size: each rounded up to whole
// clusters (none rounded when the size is unknown), the sum held at the largest number rather than
// wrapped. The old files keep theirs until the run has ended.
std::uint64_t roomNeeded(std::uint64_t appSize, std::uint64_t uninstallerSize, std::uint64_t cluster);
// The same with the application's other files: each counted in whole clusters.
std::uint64_t roomNeeded(const installFacts& f);

// The subfolders that names lie in, relative to the folder: each once (whatever its case), a
// parent before its children.
std::vector<std::string> subfoldersOf(const std::vector<std::string>& names);

}   // namespace install
