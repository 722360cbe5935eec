// The wizard's rules: what each action and each worker message does to the state record.
// All run on the UI thread.
#pragma once

#include "engine/sink.hpp"

namespace wizard {

void onClick(int id);
void goNext();
void goBack();
void goCancel();
void goFinish();
void toggleDesktop();
void startUninstall();
void startUpdate();
void startOverwrite();
void doStop();
void beginInstall();

// Worker messages, the close request and the window's destruction.
void onProgress();
void onDone();
void onFailed();
void onStopped();
void onCloseRequest();
void onDestroyed();

// How the install and uninstall workers report to the window: progress and statusText, or
// errorText, written before msgProgress, msgDone or msgFailed is posted.
engine::sink taskSink();

// Body of the stop task (runs on its own thread).
void stopTask();

}   // namespace wizard
