// The uninstall worker, run on a task thread of its own, and the delayed removal of the install
// folder that outlives it. It knows no window: it takes its inputs here and reports through the sink.
#pragma once
#include <windows.h>

#include <string>

#include "engine/reporting/sink.hpp"
#include "platform/error.hpp"

namespace removal {

struct job {
    std::string dir;                         // the install folder; "" is the running file's folder
    HKEY registryRoot = HKEY_CURRENT_USER;   // below which the registration record is removed
    // The wizard's finished page follows the run and starts the folder's removal once more as it
    // closes (startDelayedRemoval): until then an install into the folder hears so at once.
    bool pageStaysOpen = false;
};

// What the uninstaller's first page rests on, from one look at the folder.
struct installationCheck {
    // Set when the folder is no installation of ours (neither does the record name it, nor does
    // our own 卸载.exe stand beside the application) and the record names no folder that is
    // gone: the message that says why nothing will be removed.
    platform::Status refused;
    // The recorded folder when it is gone and dir is no installation: the uninstall then removes
    // only its record, shortcuts and settings. "" otherwise.
    std::string goneDir;
};
installationCheck checkInstallation(const std::string& dir, HKEY registryRoot);

// Removes the installation, each step announced before its work, and ends with finished, having
// named what it could not remove. A folder that is no installation of ours fails at once with the
// message of checkInstallation: nothing at all is removed then.
void runUninstall(const job& j, const engine::sink& out);

// Starts the delayed removal of the install folder once more, when runUninstall completed; else
// does nothing. For after the message loop: while the uninstaller runs its own file cannot be
// deleted, so the first start leaves the folder whenever the finished page stays open longer
// than the pause.
void startDelayedRemoval();

}   // namespace removal
