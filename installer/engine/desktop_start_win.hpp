// Starting the installed application as the user's own program, outside the setup program's
// process tree and job.
#pragma once
#include <string>

#include "engine/launch_win.hpp"
#include "platform/error.hpp"

namespace engine {

// Asks the desktop's shell to start l.program (its arguments, l.workDir as working folder), as
// the user's click on it would: the application is then no child of the setup program and not in
// a job the setup program was put into (PowerShell's Start-Process -Wait waits for every process
// of that job). Without a desktop shell that answers, starts it directly, out of the job where the
// job allows it, else as today as the setup program's child. Not waited for. COM must be joined
// on the calling thread for the first way.
platform::Status startAsUser(const launch& l);

// The installed application in dir, as the wizard's Finish and a quiet update start it: its file,
// the install folder as working folder, through startAsUser.
platform::Status startInstalledApp(const std::string& dir);

}   // namespace engine
