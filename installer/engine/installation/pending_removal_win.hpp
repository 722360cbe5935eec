// An uninstall of a folder is not over before the command that removes the folder after the
// uninstaller's end has ended, for up to about fifteen seconds while a file in it is held: an
// install into the folder before then would be deleted with it. A named event marks it: the
// uninstaller makes it before its first effect and hands it to each such command, so it exists
// exactly as long as any of them runs, and an install waits until it is gone before it writes.
// Set, the event says that only the uninstaller's finished page is left, which starts the removal
// once more as it closes: an install then stops at once and says to close that page, rather than
// wait for a person.
#pragma once
#include <string>

#include "engine/installation/pending_removal.hpp"
#include "platform/handle_win.hpp"

namespace engine {

// The mark's name for a folder: one name for every spelling of the same full path.
std::string removalMarkName(const std::string& dir);

// Marks a removal of the folder as pending until the handle and every inherited copy are closed.
// Only the current user may open it. Inheritable, for the command's launch (engine::launch::inherit);
// null when it cannot be made, with the system's error code as the last error.
platform::unique_kernel markRemovalPending(const std::string& dir);
// Says that only the uninstaller's finished page is left now, or no longer (as the page closes).
void markFinishedPageOpen(const platform::unique_kernel& mark, bool open);

// What marks a removal of the folder now.
pendingRemoval pendingRemovalOf(const std::string& dir);
// Waits while a removal of the folder is under way, at most boundMs; what marks it then.
pendingRemoval waitRemovalDone(const std::string& dir, unsigned long boundMs);

}   // namespace engine
