#pragma once

namespace removal {

// Removes the installation in installDir; never fails, ends by posting msgDone.
void runUninstall();

} // namespace removal
