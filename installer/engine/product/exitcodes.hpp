// The process's exit codes, one per cause of failure. Quiet runs end with them so that a package
// manager or a script learns what happened; the wizard always ends with ok. The workers report a
// failure with its cause, so the value here is also what the sink carries. The numbers are public
// (README, winget manifest): never renumber one, only add.
#pragma once

namespace engine {

enum class exitCode : int {
    ok = 0,                   // installed, updated or removed
    failed = 1,               // a failure with no cause of its own                   winget: contactSupport
    badSwitch = 2,            // unknown switch or bad value; nothing was done        winget: invalidParameter
    badFolder = 3,            // install folder empty, a file, a bad name...          winget: invalidParameter
    appRunning = 4,           // the application could not be stopped; nothing done   winget: packageInUse
    foreignUninstaller = 5,   // the folder's 卸载.exe is not known to be ours        winget: custom
    foreignFiles = 6,         // an existing Orvik-gauge仪表 folder holds other files  winget: custom
    notInstalled = 7,         // uninstall from a folder that is no installation      winget: custom
    writeFailed = 8,          // a folder or file could not be written                winget: custom
    diskFull = 9,             // a write failed for want of space                     winget: diskFull
    shortcutFailed = 10,      // a Start menu or desktop shortcut could not be made   winget: custom
    recordFailed = 11,        // the uninstall record could not be written            winget: custom
    damagedSetup = 12,        // empty payload, or the setup program cannot read itself winget: contactSupport
    leftBehind = 13,          // an uninstall ran to its end but left something named  winget: custom
};

}   // namespace engine
