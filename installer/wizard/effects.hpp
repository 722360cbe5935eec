// What the wizard's rules do to the world outside the state record. The rules (rules.cpp) are
// portable and call only these; the Windows build links the real ones (window_win.cpp for the
// window operations, actions_win.cpp for the rest), the host tests link a recorder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace wizard::fx {

// The window (no-ops while the handle they need is 0).
void showEdit(bool show);
void layoutEdit();
void invalidate();
void destroyWindow();
void alert(std::string_view caption, std::string_view text);
// The focus mark moved to ws().focus: the keyboard focus follows it (into the path field or back
// to the window), the window repaints, and screen readers hear of it.
void focusChanged();
// The tick box changed (by click, key or screen reader): screen readers hear its new state.
void tickChanged();
// A worker message to the window, from any thread.
void post(unsigned msg);

// The path field and the folder dialog.
std::string getEditText();   // trimmed of Unicode white space; "" without a field
void setEditText(std::string_view text);
void browseFolder();   // may replace the path field's text
// The chosen install folder's names and drive (engine::checkInstallDir): the text of what is
// wrong, before anything is made.
platform::Status checkFolder(const std::string& dir);

// The outside world.
bool appRunning();         // asked afresh each time
bool stopRunningApp();     // asks the application to exit, then ends it; true when gone
std::string exeFolder();   // folder that holds the running program file
// The folder as the system resolves it now, against the current folder (and the current folder
// of its drive): empty when it cannot.
std::optional<std::string> fullPath(const std::string& dir);
void launchApp();   // the installed application, from installDir

// Background tasks, each on a thread of its own that nobody joins; the install and uninstall
// tasks take their inputs from the record as they start. The failure to start a thread is
// returned, with the system's reason.
platform::Status startInstallTask();
platform::Status startUninstallTask();
platform::Status startStopTask();

}   // namespace wizard::fx
