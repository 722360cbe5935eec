// The wizard's rules: what each action and each worker message does to the state record.
// All run on the UI thread.
#pragma once

#include "engine/reporting/sink.hpp"
#include "state/state.hpp"

namespace wizard {

// A click on the button id (or its key): each button's handler, in rules.cpp.
void onClick(state::WizardState& w, int id);
// The install into installDir starts, or the running application's page shows first.
void beginInstall(state::WizardState& w);

// Worker messages, the close request and the window's destruction.
void onProgress(state::WizardState& w);
void onDone(state::WizardState& w);
void onFailed(state::WizardState& w);
void onStopped(state::WizardState& w);
void onCloseRequest(state::WizardState& w);
void onDestroyed(state::WizardState& w);

// How the install and uninstall workers report to the window of w: progress and statusText, or
// errorText, written before msgProgress, msgDone or msgFailed is posted. w is the sink's context.
engine::sink taskSink(state::WizardState& w);

// Body of the stop task (runs on its own thread); it reports to w.
void stopTask(state::WizardState& w);

}   // namespace wizard
