// What the wizard's rules do to the world outside the state record. The rules (rules.cpp) are
// portable and call only these; the Windows build links the real ones (window_win.cpp for the
// window operations, actions_win.cpp for the rest), the host tests link a recorder. Each is
// handed the record whose window, path field or folder it works on.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/places/installdir.hpp"
#include "platform/error.hpp"
#include "state/state.hpp"

namespace wizard::effects {

// The window (no-ops while the handle they need is 0).
void showEdit(const state::WizardState& w, bool show);
void layoutEdit(const state::WizardState& w);
void invalidate(const state::WizardState& w);
void destroyWindow(const state::WizardState& w);
// The error box, owned by the window while there is one.
void alert(const state::WizardState& w, std::string_view caption, std::string_view text);
// The focus mark moved to w.focus: the keyboard focus follows it (into the path field or back
// to the window), the window repaints, and screen readers hear of it.
void focusChanged(const state::WizardState& w);
// The tick box changed (by click, key or screen reader): screen readers hear its new state.
void tickChanged(const state::WizardState& w);
// A worker message to the window, from any thread.
void post(const state::WizardState& w, unsigned msg);

// The path field and the folder dialog.
std::string getEditText(const state::WizardState& w);   // trimmed of Unicode white space; "" without a field
void setEditText(const state::WizardState& w, std::string_view text);
void browseFolder(const state::WizardState& w);   // may replace the path field's text
// A folder text as the install folder (engine::resolveInstallDir): the full, long folder, or the
// text of what is wrong with it, before anything is made.
engine::resolvedFolder resolveFolder(const std::string& text);

// The outside world.
void logLine(std::string_view text);   // a line of the log (--log=FILE), when there is one
// The installation's own copy of the application, from w.installDir's file (another copy of the
// same name elsewhere is none of ours): asked to exit, then ended; true when none is left.
bool stopRunningApp(const state::WizardState& w);
std::string exeFolder();                       // folder that holds the running program file
void launchApp(const state::WizardState& w);   // the installed application, from w.installDir

// Background tasks, each on a thread of its own that nobody joins; the install and uninstall
// tasks take their inputs from the record as they start, and all three report to it (the
// record outlives them: it lives as long as the process). The failure to start a thread is
// returned, with the system's reason.
platform::Status startInstallTask(state::WizardState& w);
platform::Status startUninstallTask(state::WizardState& w);
platform::Status startStopTask(state::WizardState& w);

}   // namespace wizard::effects
