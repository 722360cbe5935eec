// An uninstall's removal of its folder that is still to come. The command that removes the folder
// runs after the uninstaller has ended, for up to about fifteen seconds while a file in it is
// held: an install into the same folder in that time would be deleted with it. A named event
// marks the removal: the uninstaller makes it and hands it to the command, so it exists exactly as
// long as either of them runs, and an install waits until it is gone before it writes.
#pragma once
#include <string>

#include "platform/handle_win.hpp"

namespace engine {

// Marks a removal of the folder as pending until the handle and every inherited copy are closed.
// Inheritable, for the command's launch (engine::launch::inherit); null when it cannot be made.
platform::unique_kernel markRemovalPending(const std::string& dir);

// Whether a removal of the folder is pending now.
bool removalPending(const std::string& dir);
// Waits until no removal of the folder is pending, at most boundMs; false when one still is.
bool waitRemovalDone(const std::string& dir, unsigned long boundMs);

}   // namespace engine
