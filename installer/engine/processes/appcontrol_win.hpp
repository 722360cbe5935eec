// The installed application seen from outside: the processes that run from its file, and their
// windows. Only the installation's own copy is ever looked at or stopped, found by the file's
// identity (volume and file index), not by its name or the spelling of its path: a portable copy
// elsewhere keeps running, and a copy started through a link (or a SUBST or mapped drive) is
// found all the same.
#pragma once
#include <string>

namespace engine {

// Whether a process runs from this very file.
bool appFileRunning(const std::string& path);
// Ends the processes that run from this file: the close request to their windows (of the
// classes Vistrel, VistrelDash, VistrelPanel: change them in appcontrol_win.cpp for an
// application that registers others), then, after appCloseWaitMs (app_policy.hpp), TerminateProcess. True when none
// is left.
bool stopAppFile(const std::string& path);

}   // namespace engine
