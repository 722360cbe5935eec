// The wizard's rules. Each handler checks its guard, changes the state record and calls the outside
// effects in a fixed order; a handler whose guard does not hold returns without a word.
#include "wizard/rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/places/installdir.hpp"
#include "engine/product/texts.hpp"
#include "state/state.hpp"
#include "wizard/effects.hpp"

namespace wizard {

using namespace state;

namespace {

// The sink's context is the record of the window it reports to.
WizardState& recordOf(void* context) { return *static_cast<WizardState*>(context); }

void reportProgress(void* context, std::int64_t percent, std::string_view text) {
    WizardState& w = recordOf(context);
    w.progress.store(percent);
    w.statusText.set(std::string(text));
    effects::post(w, msgProgress);
}
void reportFinished(void* context) { effects::post(recordOf(context), msgDone); }
void reportLeft(void* context, std::string_view path) {
    WizardState& w = recordOf(context);
    std::string all = w.leftBehind.get();
    if (!all.empty()) all += '\n';
    all += path;
    w.leftBehind.set(std::move(all));
}
void reportFailed(void* context, engine::exitCode cause, std::string_view text) {
    WizardState& w = recordOf(context);
    w.appInTheWay = cause == engine::exitCode::appRunning;
    w.errorText.set(std::string(text));
    effects::post(w, msgFailed);
}

// A task whose thread could not start fails as one that ran: the box, busy cleared, the page of
// a failure. Otherwise busy would stay set and the window could never be closed.
void whenNotStarted(WizardState& w, platform::Status s) {
    if (!s) return;
    w.errorText.set(std::move(s->message));
    onFailed(w);
}

// Every page change that lands on stFolder brings the path field back at its place.
void enterFolderPage(WizardState& w) {
    w.state = stFolder;
    effects::showEdit(w, true);
    effects::layoutEdit(w);
    effects::invalidate(w);
}

// The install starts in the folder, or a box says which rule the folder text breaks.
void installInto(WizardState& w, engine::resolvedFolder dir, std::string_view preparing) {
    if (!dir.problem.empty()) {
        effects::alert(w, engine::texts::captions::box, dir.problem);
        return;
    }
    w.installDir.set(std::move(dir.dir));
    w.statusText.set(std::string(preparing));
    beginInstall(w);
}

// The buttons, each reached through onClick.
void goNext(WizardState& w) {
    if (w.uninstallMode || w.busy) return;
    if (w.state == stWelcome) {
        enterFolderPage(w);
    } else if (w.state == stFolder) {
        std::string text = effects::getEditText(w);
        // A name the system would change or refuse is found here, before any folder is made.
        // Everything written names one real folder, whatever the current folder is later: the
        // text is made a full path in its long form here, and the field shows the folder used.
        engine::resolvedFolder dir = effects::resolveFolder(text);
        if (dir.problem.empty() && dir.dir != text) effects::setEditText(w, dir.dir);
        installInto(w, std::move(dir), engine::texts::steps::preparingInstall);
    }
}

void goBack(WizardState& w) {
    if (w.uninstallMode || w.busy || w.state != stFolder) return;
    w.state = w.installFound ? stExisting : stWelcome;
    effects::showEdit(w, false);
    effects::invalidate(w);
}

void goCancel(WizardState& w) {
    if (w.busy) return;
    if (w.state != stAppRunning) {
        effects::destroyWindow(w);
        return;
    }
    if (w.resumeState == stFolder) return enterFolderPage(w);
    w.state = stExisting;
    effects::showEdit(w, false);
    effects::invalidate(w);
}

void toggleDesktop(WizardState& w) {
    w.desktopShortcut = !w.desktopShortcut;
    effects::invalidate(w);
    effects::tickChanged(w);
}

void goFinish(WizardState& w) {
    // Offered only on the finished pages, where no task runs; busy is not consulted.
    if (!w.uninstallMode) effects::launchApp(w);
    effects::destroyWindow(w);
}

void startUninstall(WizardState& w) {
    if (w.busy) return;
    // The folder it runs from: the worker removes from it only when it is an installation of ours.
    w.installDir.set(effects::exeFolder());
    w.state = stRemoving;
    w.progress = 0;
    w.statusText.set(std::string(engine::texts::steps::preparingUninstall));
    w.leftBehind.set({});
    w.busy = true;
    effects::invalidate(w);
    whenNotStarted(w, effects::startUninstallTask(w));
}

void startUpdate(WizardState& w) {
    if (w.busy || w.existingDir.empty()) return;
    // The recorded folder goes through the same rules as a typed one: a record written by an
    // older version may name it relative to some current folder, or by its 8.3 name.
    installInto(w, effects::resolveFolder(w.existingDir), engine::texts::steps::preparingUpdate);
}

void startOverwrite(WizardState& w) {
    if (w.busy) return;
    // installDir stays: the following Next takes the folder from the path field. The switch's
    // folder wins over the recorded one, as in a quiet run; neither keeps the field as it is.
    std::optional<std::string> recorded;
    if (!w.existingDir.empty()) recorded = w.existingDir;
    if (w.switchDir || recorded) effects::setEditText(w, engine::decideFolder({w.switchDir, recorded, {}}));
    enterFolderPage(w);
}

void doStop(WizardState& w) {
    if (w.busy || w.stopping) return;
    w.stopping = true;
    w.busy = true;
    effects::invalidate(w);
    whenNotStarted(w, effects::startStopTask(w));
}
}   // namespace

void onClick(WizardState& w, int id) {
    switch (id) {
    case idNext: goNext(w); break;
    case idBack: goBack(w); break;
    case idCancel: goCancel(w); break;
    case idBrowse: effects::browseFolder(w); break;   // changes only the path field's text
    case idDesktop: toggleDesktop(w); break;
    case idFinish: goFinish(w); break;
    case idUninstall: startUninstall(w); break;
    case idUpdate: startUpdate(w); break;
    case idOverwrite: startOverwrite(w); break;
    case idStop: doStop(w); break;
    default: break;
    }
}

void beginInstall(WizardState& w) {
    // The page a Cancel on stAppRunning goes back to, when the task finds the application.
    // Coming back here from stAppRunning itself (after a Stop) keeps the page saved first.
    // Only install mode installs: the page it leaves is an install page.
    if (const auto left = asInstallPage(w.state); left && *left != stAppRunning) w.resumeState = *left;
    if (w.resumeState == stInstalling) w.resumeState = stExisting;
    // Whether the application runs is the task's to find, after every other check: a check that
    // fails shows its box at once, and the running application's page comes only after checks
    // that passed (onFailed).
    effects::showEdit(w, false);
    w.state = stInstalling;
    w.progress = 0;
    if (w.statusText.get().empty()) w.statusText.set(std::string(engine::texts::steps::preparingInstall));
    w.busy = true;
    effects::invalidate(w);
    whenNotStarted(w, effects::startInstallTask(w));
}

void onProgress(WizardState& w) { effects::invalidate(w); }

void onDone(WizardState& w) {
    w.busy = false;
    if (w.uninstallMode)
        w.state = stRemoved;
    else
        w.state = stDone;
    effects::invalidate(w);
}

void onFailed(WizardState& w) {
    // Both flags go first, so a repaint while the box is open already offers the buttons again.
    w.busy = false;
    w.stopping = false;
    if (w.appInTheWay.exchange(false) && !w.uninstallMode) {
        // The application runs from the file the install was to replace: its page offers Stop,
        // as before an install; no box. The worker's text still goes to the log, as a box's would.
        effects::logLine(w.errorText.get());
        w.state = stAppRunning;
        effects::showEdit(w, false);
        effects::invalidate(w);
        return;
    }
    effects::alert(w, engine::texts::captions::box, w.errorText.get());
    if (w.state == stAppRunning) {
        effects::invalidate(w);
        return;
    }
    if (w.uninstallMode) {
        // A removal refused (the folder is no installation of ours now) or not started: the
        // question is offered again.
        w.state = stConfirm;
        effects::invalidate(w);
        return;
    }
    enterFolderPage(w);
}

void onStopped(WizardState& w) {
    w.busy = false;
    w.stopping = false;
    beginInstall(w);
}

void onCloseRequest(WizardState& w) {
    // While a task runs the window must outlive it: the task posts to mainWnd.
    if (w.busy) return;
    effects::destroyWindow(w);
}

void onDestroyed(WizardState& w) { w.mainWnd = 0; }

engine::sink taskSink(WizardState& w) { return {&w, reportProgress, reportFinished, reportFailed, reportLeft}; }

void stopTask(WizardState& w) {
    bool gone = effects::stopRunningApp(w);
    w.stopping = false;
    if (gone) {
        effects::post(w, msgStopped);
        return;
    }
    w.errorText.set(std::string(engine::texts::install::stopFailed));
    effects::post(w, msgFailed);
}

}   // namespace wizard
