#pragma once

namespace removal {

// Removes the installation in installDir; never fails, ends by posting msgDone.
void runUninstall();

// True once runUninstall has started the delayed removal of the install folder.
bool removalCompleted();
// Starts that delayed removal once more, when runUninstall completed; else does nothing. For
// after the message loop: while the uninstaller runs its own file cannot be deleted, so the
// first start leaves the folder whenever the finished page stays open longer than the pause.
void startDelayedRemoval();

} // namespace removal
