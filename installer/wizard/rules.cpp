// The wizard's rules. Each handler checks its guard, changes the state record and calls the outside
// effects in a fixed order; a handler whose guard does not hold returns without a word.
#include "wizard/rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/installdir.hpp"
#include "engine/names.hpp"
#include "state/state.hpp"
#include "wizard/effects.hpp"

namespace wizard {

namespace {
constexpr const char* preparingInstall = "准备安装…";
constexpr const char* preparingUpdate = "准备更新…";
constexpr const char* preparingUninstall = "准备卸载…";
constexpr const char* stopFailedText = "无法退出正在运行的程序。请先在托盘图标上右键「退出」，再回来安装。";

void reportProgress(void*, std::int64_t percent, std::string_view text) {
    WizardState& w = ws();
    w.progress.store(percent);
    w.statusText.set(std::string(text));
    fx::post(msgProgress);
}
void reportFinished(void*) { fx::post(msgDone); }
void reportLeft(void*, std::string_view path) {
    WizardState& w = ws();
    std::string all = w.leftBehind.get();
    if (!all.empty()) all += '\n';
    all += path;
    w.leftBehind.set(std::move(all));
}
void reportFailed(void*, engine::exitCode, std::string_view text) {
    ws().errorText.set(std::string(text));
    fx::post(msgFailed);
}

// A task whose thread could not start fails as one that ran: the box, busy cleared, the page of
// a failure. Otherwise busy would stay set and the window could never be closed.
void whenNotStarted(platform::Status s) {
    if (!s) return;
    ws().errorText.set(std::move(s->message));
    onFailed();
}

// Every page change that lands on stFolder brings the path field back at its place.
void enterFolderPage() {
    ws().state = stFolder;
    fx::showEdit(true);
    fx::layoutEdit();
    fx::invalidate();
}
}   // namespace

void onClick(int id) {
    switch (id) {
    case idNext: goNext(); break;
    case idBack: goBack(); break;
    case idCancel: goCancel(); break;
    case idBrowse: fx::browseFolder(); break;   // changes only the path field's text
    case idDesktop: toggleDesktop(); break;
    case idFinish: goFinish(); break;
    case idUninstall: startUninstall(); break;
    case idUpdate: startUpdate(); break;
    case idOverwrite: startOverwrite(); break;
    case idStop: doStop(); break;
    default: break;
    }
}

void goNext() {
    WizardState& w = ws();
    if (w.uninstallMode || w.busy) return;
    if (w.state == stWelcome) {
        enterFolderPage();
    } else if (w.state == stFolder) {
        std::string text = fx::getEditText();
        if (std::string_view problem = engine::installDirProblem(text); !problem.empty()) {
            fx::alert(engine::errorCaption, problem);
            return;
        }
        // A name the system would change or refuse is found here, before any folder is made.
        if (platform::Status bad = fx::checkFolder(text)) {
            fx::alert(engine::errorCaption, bad->message);
            return;
        }
        // Everything written names one real folder, whatever the current folder is later: the
        // text is made a full path here, and the field shows the folder that is used.
        std::optional<std::string> dir = fx::fullPath(text);
        if (!dir) {
            fx::alert(engine::errorCaption, std::string(engine::unusableDirText) + text);
            return;
        }
        if (*dir != text) fx::setEditText(*dir);
        w.installDir.set(std::move(*dir));
        w.statusText.set(preparingInstall);
        beginInstall();
    }
}

void goBack() {
    WizardState& w = ws();
    if (w.uninstallMode || w.busy || w.state != stFolder) return;
    w.state = w.installFound ? stExisting : stWelcome;
    fx::showEdit(false);
    fx::invalidate();
}

void goCancel() {
    WizardState& w = ws();
    if (w.busy) return;
    if (w.state != stAppRunning) {
        fx::destroyWindow();
        return;
    }
    if (w.resumeState == stFolder) {
        w.state = stFolder;
        fx::showEdit(true);
        fx::layoutEdit();
    } else {
        w.state = stExisting;
        fx::showEdit(false);
    }
    fx::invalidate();
}

void toggleDesktop() {
    WizardState& w = ws();
    w.desktopShortcut = !w.desktopShortcut;
    fx::invalidate();
    fx::tickChanged();
}

void goFinish() {
    // Offered only on the finished pages, where no task runs; busy is not consulted.
    if (!ws().uninstallMode) fx::launchApp();
    fx::destroyWindow();
}

void startUninstall() {
    WizardState& w = ws();
    if (w.busy) return;
    // The folder it runs from: the worker removes from it only when it is an installation of ours.
    w.installDir.set(fx::exeFolder());
    w.state = stRemoving;
    w.progress = 0;
    w.statusText.set(preparingUninstall);
    w.leftBehind.set({});
    w.busy = true;
    fx::invalidate();
    whenNotStarted(fx::startUninstallTask());
}

void startUpdate() {
    WizardState& w = ws();
    if (w.busy || w.existingDir.empty()) return;
    // A record written by an older version may name the folder relative to some current folder.
    w.installDir.set(fx::fullPath(w.existingDir).value_or(w.existingDir));
    w.statusText.set(preparingUpdate);
    beginInstall();
}

void startOverwrite() {
    WizardState& w = ws();
    if (w.busy) return;
    // installDir stays: the following Next takes the folder from the path field.
    w.state = stFolder;
    if (!w.existingDir.empty()) fx::setEditText(w.existingDir);
    fx::showEdit(true);
    fx::layoutEdit();
    fx::invalidate();
}

void doStop() {
    WizardState& w = ws();
    if (w.busy || w.stopping) return;
    w.stopping = true;
    w.busy = true;
    fx::invalidate();
    whenNotStarted(fx::startStopTask());
}

void beginInstall() {
    WizardState& w = ws();
    if (fx::appRunning()) {
        // Coming back here from stAppRunning itself (after a Stop) keeps the page saved first.
        if (w.state != stAppRunning) w.resumeState = w.state;
        if (w.resumeState == stInstalling) w.resumeState = stExisting;
        w.state = stAppRunning;
        fx::showEdit(false);
        fx::invalidate();
        return;
    }
    fx::showEdit(false);
    w.state = stInstalling;
    w.progress = 0;
    if (w.statusText.get().empty()) w.statusText.set(preparingInstall);
    w.busy = true;
    fx::invalidate();
    whenNotStarted(fx::startInstallTask());
}

void onProgress() { fx::invalidate(); }

void onDone() {
    WizardState& w = ws();
    w.busy = false;
    if (w.uninstallMode)
        w.state = stRemoved;
    else
        w.state = stDone;
    fx::invalidate();
}

void onFailed() {
    WizardState& w = ws();
    // Both flags go first, so a repaint while the box is open already offers the buttons again.
    w.busy = false;
    w.stopping = false;
    fx::alert(engine::errorCaption, w.errorText.get());
    if (w.state == stAppRunning) {
        fx::invalidate();
        return;
    }
    if (w.uninstallMode) {
        // A removal refused (the folder is no installation of ours now) or not started: the
        // question is offered again.
        w.state = stConfirm;
        fx::invalidate();
        return;
    }
    enterFolderPage();
}

void onStopped() {
    WizardState& w = ws();
    w.busy = false;
    w.stopping = false;
    beginInstall();
}

void onCloseRequest() {
    // While a task runs the window must outlive it: the task posts to mainWnd.
    if (ws().busy) return;
    fx::destroyWindow();
}

void onDestroyed() { ws().mainWnd = 0; }

engine::sink taskSink() { return {nullptr, reportProgress, reportFinished, reportFailed, reportLeft}; }

void stopTask() {
    WizardState& w = ws();
    bool gone = fx::stopRunningApp();
    w.stopping = false;
    if (gone) {
        fx::post(msgStopped);
        return;
    }
    w.errorText.set(stopFailedText);
    fx::post(msgFailed);
}

}   // namespace wizard
