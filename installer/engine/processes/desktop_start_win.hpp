// Starting the installed application as the user's own program, outside the setup program's
// process tree and job.
#pragma once
#include <string>

#include "engine/processes/launch_win.hpp"
#include "platform/error.hpp"

namespace engine {

// The installed application in dir (its file, the install folder as working folder), as the
// wizard's Finish and a quiet update start it: as the user's click on it would, through the
// desktop's shell, so that it is no child of the setup program and not in a job the setup program
// was put into (PowerShell's Start-Process -Wait waits for every process of that job). The shell's
// start counts once the application's process is seen. Without a desktop shell, or when its start
// is not seen, it is started directly: out of the caller's job where the job allows that, else in
// it. Each way but the first is logged. Not waited for. COM must be joined on the calling thread
// for the first way.
platform::Status startInstalledApp(const std::string& dir);

}   // namespace engine
