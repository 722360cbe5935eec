#pragma once

namespace engine {

// One complete installation into installDir; ends by posting msgDone or msgFailed.
void runInstall();

} // namespace engine
