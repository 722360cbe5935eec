// The wizard's rules without a window: each case puts the record on a page, fires one event and
// checks the page, the effects in their order and every field (a field the case does not name
// must keep its value).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "effects_recorder.hpp"
#include "engine/product/texts.hpp"
#include "state/state.hpp"
#include "test_state.hpp"
#include "wizard/rules.hpp"

using namespace state;
using namespace wizard;
using Fx = std::vector<std::string>;
namespace texts = engine::texts;

namespace {

// The record the rules are handed here.
WizardState record;

// These texts are taken from the product's own constants, so a change of wording there moves the
// expectation with it. They are held as std::string because the expected entries are joined from
// them with +.
const std::string caption(texts::captions::box);
const std::string emptyPath(texts::folder::none);
const std::string stopFailed(texts::install::stopFailed);
// Plays two parts in a case: as startFailure it is what the recorder hands back when a task is
// started, and as errorText and in the alert it is what the rules must have made of it.
const std::string noThread =
    texts::system::threadNotStarted("Not enough memory resources are available to process this command.");
// Which of these lands in statusText tells how a task was begun: a folder Next leaves
// preparingInstall, an Update leaves preparingUpdate, although both start the same install task.
const std::string preparingInstall(texts::steps::preparingInstall), preparingUpdate(texts::steps::preparingUpdate),
    preparingUninstall(texts::steps::preparingUninstall);
// The folder rules' text for a name at fault.
std::string badName(platform::nameFault fault, std::string_view name) {
    // The name passed in is the one part of the path at fault, not the path: D:\NUL is refused for
    // "NUL", and C:\Apps\Gauge. for "Gauge." with its dot. The last value is 0 for both faults
    // used here.
    return texts::folder::badName({fault, name, 0});
}
// Must match the recorder's entry for a box character for character, since effects are compared as
// whole strings; a wrong caption fails a case just as a wrong text does.
std::string alertOf(const std::string& text) { return "alert(" + caption + "|" + text + ")"; }

// What the record and the path field hold before the event.
struct Given {
    // The cases fill this with designated initializers, which C++ accepts only in the order of
    // declaration. A field moved here therefore breaks the cases that name it beside its
    // neighbours, and a new one needs a default that leaves the existing cases as they are.
    bool uninstallMode = false;
    page state = stWelcome;
    bool busy = false;
    bool stopping = false;
    bool installFound = false;
    installPage resumeState = stWelcome;
    std::string existingDir;
    std::optional<std::string> switchDir;   // --dir=, as main hands it on
    // The recorder's exeFolder gives the same folder, which is why the uninstall cases expect this
    // very text in installDir even though it gets there through exeFolder and not through the
    // field. The characters outside ASCII go through the comparisons too.
    std::string editText = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    // Takes effect only when stopTask runs. A click on Stop merely records startStopTask, so the
    // table has no use for this and the tests further down set it.
    bool stopOk = true;
    // No case installs into this folder, so a rule that writes installDir when it should not, or
    // fails to write it when it should, shows up as a difference.
    std::string installDir = "C:\\before";
    std::string statusText;
    std::string errorText = "mkdir D:\\x: Access is denied.";
    std::string startFailure;                                      // the task's thread cannot be made
    // A path missing from the map resolves to itself; one mapped to nullopt cannot be resolved.
    // With {"C:Gauge" -> "C:\Users\Ann\Gauge"} the first is typed and the second is installed
    // into, while D:\Apps needs no entry.
    std::map<std::string, std::optional<std::string>> fullPaths;   // the system's answers; else as given
    // Neither 0 nor 100, so a reset is visible: a case that starts a task has to name .progress =
    // 0, and one that leaves it out demands that 37 is still there.
    std::int64_t progress = 37;
    bool desktop = true;
    bool appInTheWay = false;   // the task failed because the application runs from its file
};

// One value for each entry point of the rules that fire() can call. gate stands for beginInstall
// called directly, without the click or message that normally leads to it.
enum class Ev { click, gate, progress, done, failed, stopped, close, destroyed };
struct Event {
    Ev kind;
    // Read for Ev::click alone; the other kinds are written as {Ev::gate} and leave it at 0.
    int id = 0;
};
Event click(int id) { return {Ev::click, id}; }

// What changes; every field left out must be as it was given.
struct Want {
    // The page is not optional, so a case has to say where it ends even when the event is dropped;
    // left out, it would silently become the zero value of the type.
    page state;
    // Compared as a whole list: order, repeats and extra entries count. An event that must be
    // dropped therefore needs an empty list, which also forbids a stray repaint.
    Fx fx;
    // An optional keeps "named as false" apart from "not named". Given busy = true, .busy = false
    // demands that the rule cleared it, while leaving busy out demands that it is still true.
    std::optional<bool> busy, stopping, desktop;
    std::optional<installPage> resumeState;
    std::optional<std::int64_t> progress;
    std::optional<std::string> installDir, statusText, errorText, editText;
    std::optional<handle> mainWnd;
};

// Holds values and no pointers into other cases, so the cases are independent and can be moved,
// added or removed in any order; the name is what a failure is reported under.
struct Case {
    const char* name;
    Given given;
    Event event;
    Want want;
};

// The observable record, for one comparison that names every difference.
struct Snapshot {
    // Both snapshot() and expected() fill this by position, so the order of the members is part of
    // their contract. busy, stopping and desktop share one type: swapping two of them in one place
    // would still compile and compare the wrong flags.
    page state;
    installPage resumeState;
    std::int64_t progress;
    bool busy, stopping, desktop;
    std::string installDir, statusText, errorText, editText;
    handle mainWnd;
    // Compares member by member, so a field added to the struct takes part at once, but it must
    // also be filled in snapshot() and expected() and printed below to be of use.
    bool operator==(const Snapshot&) const = default;
};
// gtest calls this to print both sides when a comparison fails; without it the output would be raw
// bytes. It has to stay in the namespace of Snapshot, where argument-dependent lookup finds it.
// The strings are quoted so that an empty one can be seen.
std::ostream& operator<<(std::ostream& o, const Snapshot& s) {
    return o << "{state " << s.state << ", resume " << s.resumeState << ", progress " << s.progress << ", busy "
             << s.busy << ", stopping " << s.stopping << ", desktop " << s.desktop << ", installDir '" << s.installDir
             << "', status '" << s.statusText << "', error '" << s.errorText << "', field '" << s.editText << "', wnd "
             << s.mainWnd << "}";
}

// Copies the values out, so the result does not follow the record when later events change it. The
// path field is no part of the record: its text lives in the recorder, which stands in for the
// window's edit control.
Snapshot snapshot() {
    const WizardState& w = record;
    return {w.state,
            w.resumeState,
            w.progress.load(),
            w.busy.load(),
            w.stopping.load(),
            w.desktopShortcut.load(),
            w.installDir.get(),
            w.statusText.get(),
            w.errorText.get(),
            recorded::editText,
            w.mainWnd.load()};
}

// Any value but 0 would do, because 0 is what onDestroyed leaves behind. In decimal it is 4660,
// the number that opens each line expected from the task sink.
constexpr handle theWindow = 0x1234;

// Puts the one shared record and the recorder into a known state. Both resets come before the
// assignments, since they would otherwise wipe what the case has just set. A test that hooks
// onCall or onPost does so after this call, and once more after each further one.
void arrange(const Given& g) {
    resetForTest(record);
    recorded::reset();
    WizardState& w = record;
    w.uninstallMode = g.uninstallMode;
    w.state = g.state;
    w.busy = g.busy;
    w.stopping = g.stopping;
    w.installFound = g.installFound;
    w.resumeState = g.resumeState;
    w.existingDir = g.existingDir;
    w.switchDir = g.switchDir;
    w.installDir.set(g.installDir);
    w.statusText.set(g.statusText);
    w.errorText.set(g.errorText);
    w.progress = g.progress;
    w.desktopShortcut = g.desktop;
    w.appInTheWay = g.appInTheWay;
    // Not a field of Given: a case starts with a living window, and the one about destruction
    // expects the handle to go to 0. A test that needs another handle changes it after arrange.
    w.mainWnd = theWindow;
    recorded::editText = g.editText;
    recorded::stopSucceeds = g.stopOk;
    recorded::startFailure = g.startFailure;
    recorded::fullPaths = g.fullPaths;
}

// Calls the rule directly on the calling thread, with no message loop in between, so the effects
// are complete when it returns. There is no default branch, which lets a compiler warn about a
// kind added to Ev and forgotten here.
void fire(Event e) {
    switch (e.kind) {
    case Ev::click: onClick(record, e.id); break;
    // The step that a folder Next, an Update and a finished stop have in common: it saves the page
    // to return to, sets busy and the progress, and starts the install task.
    case Ev::gate: beginInstall(record); break;
    case Ev::progress: onProgress(record); break;
    case Ev::done: onDone(record); break;
    case Ev::failed: onFailed(record); break;
    case Ev::stopped: onStopped(record); break;
    case Ev::close: onCloseRequest(record); break;
    case Ev::destroyed: onDestroyed(record); break;
    }
}

// Starts from the given values and lays the named changes over them. With busy = true and progress
// = 37 given and only .busy = false wanted, the result has busy false and still 37, so an unasked
// change of progress fails the case.
Snapshot expected(const Given& g, const Want& w) {
    // Filled by position in the order of Snapshot's members. The handle is theWindow because
    // arrange sets that for each case.
    Snapshot s{g.state,      g.resumeState, g.progress,  g.busy,     g.stopping, g.desktop,
               g.installDir, g.statusText,  g.errorText, g.editText, theWindow};
    // Assigned without a test, as the page is the one field of Want besides fx that is not
    // optional.
    s.state = w.state;
    if (w.busy) s.busy = *w.busy;
    if (w.stopping) s.stopping = *w.stopping;
    if (w.desktop) s.desktop = *w.desktop;
    if (w.resumeState) s.resumeState = *w.resumeState;
    if (w.progress) s.progress = *w.progress;
    if (w.installDir) s.installDir = *w.installDir;
    if (w.statusText) s.statusText = *w.statusText;
    if (w.errorText) s.errorText = *w.errorText;
    if (w.editText) s.editText = *w.editText;
    if (w.mainWnd) s.mainWnd = *w.mainWnd;
    return s;
}

// What arriving on the folder page does to the window: the field is shown, then laid out, then the
// page is repainted. After a failed install the same three follow the error box.
const Fx enterFolder = {"showEdit(1)", "layoutEdit", "invalidate"};
// The field is hidden and the repaint asked for before the task starts. Next, Update and a
// finished stop end in these same three entries; what comes before them differs.
const Fx startInstall = {"showEdit(0)", "invalidate", "startInstallTask"};
// Stands for a dropped event: no box, no repaint, no task.
const Fx none = {};

// The table is a local static, built once on the first call from the test body, when the strings
// above that it copies already have their values. Later calls return the same vector.
const std::vector<Case>& cases() {
    // One case a line.
    // clang-format off
    static const std::vector<Case> all = {
        // Next
        {"welcome Next shows the folder page", {}, click(idNext), {.state = stFolder, .fx = enterFolder}},
        {"welcome Next while busy is dropped", {.busy = true}, click(idNext), {.state = stWelcome, .fx = none}},
        {"Next in uninstall mode is dropped", {.uninstallMode = true, .state = stConfirm}, click(idNext),
         {.state = stConfirm, .fx = none}},
        {"folder Next with an empty path only shows the box", {.state = stFolder, .editText = ""}, click(idNext),
         {.state = stFolder, .fx = {"getEditText", "resolveFolder()", alertOf(emptyPath)}}},
        {"folder Next with a path starts the install",
         {.state = stFolder, .editText = "D:\\Apps"},
         click(idNext),
         {.state = stInstalling,
          .fx = {"getEditText", "resolveFolder(D:\\Apps)", "showEdit(0)", "invalidate", "startInstallTask"},
          .busy = true,
          .resumeState = stFolder, .progress = 0,
          .installDir = "D:\\Apps",
          .statusText = preparingInstall}},
        {"folder Next with a refused name only shows the box, before anything is made",
         {.state = stFolder, .editText = "D:\\NUL"},
         click(idNext),
         {.state = stFolder, .fx = {"getEditText", "resolveFolder(D:\\NUL)", alertOf(badName(platform::nameFault::deviceName, "NUL"))}}},
        // The folder as the system resolves it now: everything written names that one, and the
        // field shows it.
        {"folder Next with a relative path installs into its full path and shows it",
         {.state = stFolder, .editText = "C:Gauge", .fullPaths = {{"C:Gauge", "C:\\Users\\Ann\\Gauge"}}},
         click(idNext),
         {.state = stInstalling,
          .fx = {"getEditText", "resolveFolder(C:Gauge)", "setEditText(C:\\Users\\Ann\\Gauge)", "showEdit(0)",
                 "invalidate", "startInstallTask"},
          .busy = true,
          .resumeState = stFolder, .progress = 0,
          .installDir = "C:\\Users\\Ann\\Gauge",
          .statusText = preparingInstall,
          .editText = "C:\\Users\\Ann\\Gauge"}},
        {"folder Next with a path the system cannot resolve shows why and stays",
         {.state = stFolder, .editText = "D:\\x", .fullPaths = {{"D:\\x", std::nullopt}}},
         click(idNext),
         {.state = stFolder, .fx = {"getEditText", "resolveFolder(D:\\x)", alertOf(std::string(texts::folder::unusable) + "D:\\x")}}},
        {"folder Next while busy is dropped", {.state = stFolder, .busy = true, .editText = "D:\\Apps"}, click(idNext),
         {.state = stFolder, .fx = none}},
        {"Next on stExisting does nothing", {.state = stExisting, .existingDir = "C:\\old"}, click(idNext),
         {.state = stExisting, .fx = none}},
        {"Next on stDone does nothing", {.state = stDone}, click(idNext), {.state = stDone, .fx = none}},
        // Back
        {"folder Back with an installation found goes to stExisting", {.state = stFolder, .installFound = true},
         click(idBack), {.state = stExisting, .fx = {"showEdit(0)", "invalidate"}}},
        {"folder Back without one goes to stWelcome", {.state = stFolder}, click(idBack),
         {.state = stWelcome, .fx = {"showEdit(0)", "invalidate"}}},
        {"Back away from stFolder is dropped", {.state = stAppRunning, .resumeState = stFolder}, click(idBack),
         {.state = stAppRunning, .fx = none}},
        {"Back while busy is dropped", {.state = stFolder, .busy = true}, click(idBack),
         {.state = stFolder, .fx = none}},
        {"Back in uninstall mode is dropped", {.uninstallMode = true, .state = stRemoving}, click(idBack),
         {.state = stRemoving, .fx = none}},
        // Cancel
        {"welcome Cancel ends", {}, click(idCancel), {.state = stWelcome, .fx = {"destroyWindow"}}},
        {"folder Cancel ends", {.state = stFolder}, click(idCancel), {.state = stFolder, .fx = {"destroyWindow"}}},
        {"stExisting Cancel ends", {.state = stExisting}, click(idCancel),
         {.state = stExisting, .fx = {"destroyWindow"}}},
        {"stConfirm Cancel ends", {.uninstallMode = true, .state = stConfirm}, click(idCancel),
         {.state = stConfirm, .fx = {"destroyWindow"}}},
        {"Cancel while busy is dropped", {.state = stInstalling, .busy = true}, click(idCancel),
         {.state = stInstalling, .fx = none}},
        {"stAppRunning Cancel after a folder Next goes back to stFolder",
         {.state = stAppRunning, .resumeState = stFolder}, click(idCancel), {.state = stFolder, .fx = enterFolder}},
        {"stAppRunning Cancel after an Update goes back to stExisting",
         {.state = stAppRunning, .resumeState = stExisting}, click(idCancel),
         {.state = stExisting, .fx = {"showEdit(0)", "invalidate"}}},
        {"stAppRunning Cancel with any other saved page goes to stExisting",
         {.state = stAppRunning, .resumeState = stWelcome}, click(idCancel),
         {.state = stExisting, .fx = {"showEdit(0)", "invalidate"}}},
        {"stAppRunning Cancel during a stop is dropped",
         {.state = stAppRunning, .busy = true, .stopping = true, .resumeState = stFolder}, click(idCancel),
         {.state = stAppRunning, .fx = none}},
        // Browse and the tick box do not look at busy
        {"Browse only opens the dialog", {.state = stFolder}, click(idBrowse),
         {.state = stFolder, .fx = {"browseFolder"}}},
        {"tick box clears", {.state = stFolder}, click(idDesktop),
         {.state = stFolder, .fx = {"invalidate", "tickChanged"}, .desktop = false}},
        {"tick box sets again", {.state = stFolder, .desktop = false}, click(idDesktop),
         {.state = stFolder, .fx = {"invalidate", "tickChanged"}, .desktop = true}},
        // Finish does not look at busy either
        {"stDone Finish starts the app and ends", {.state = stDone}, click(idFinish),
         {.state = stDone, .fx = {"launchApp", "destroyWindow"}}},
        {"install-mode Finish ignores busy", {.state = stDone, .busy = true}, click(idFinish),
         {.state = stDone, .fx = {"launchApp", "destroyWindow"}}},
        {"stRemoved Finish ends without starting anything", {.uninstallMode = true, .state = stRemoved},
         click(idFinish), {.state = stRemoved, .fx = {"destroyWindow"}}},
        // Uninstall
        {"stConfirm Uninstall starts the worker in the program's own folder",
         {.uninstallMode = true, .state = stConfirm, .installDir = ""},
         click(idUninstall),
         {.state = stRemoving,
          .fx = {"exeFolder", "invalidate", "startUninstallTask"},
          .busy = true,
          .progress = 0,
          .installDir = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表",
          .statusText = preparingUninstall}},
        {"Uninstall while busy is dropped", {.uninstallMode = true, .state = stRemoving, .busy = true},
         click(idUninstall), {.state = stRemoving, .fx = none}},
        // Update
        {"Update installs into the found folder",
         {.state = stExisting, .installFound = true, .existingDir = "C:\\old"},
         click(idUpdate),
         {.state = stInstalling,
          .fx = {"resolveFolder(C:\\old)", "showEdit(0)", "invalidate", "startInstallTask"},
          .busy = true,
          .resumeState = stExisting, .progress = 0,
          .installDir = "C:\\old",
          .statusText = preparingUpdate}},
        {"Update of a folder recorded relative to some current folder installs into its full path",
         {.state = stExisting, .installFound = true, .existingDir = "Gauge",
          .fullPaths = {{"Gauge", "C:\\Windows\\system32\\Gauge"}}},
         click(idUpdate),
         {.state = stInstalling,
          .fx = {"resolveFolder(Gauge)", "showEdit(0)", "invalidate", "startInstallTask"},
          .busy = true,
          .resumeState = stExisting, .progress = 0,
          .installDir = "C:\\Windows\\system32\\Gauge",
          .statusText = preparingUpdate}},
        {"Update of a recorded folder that breaks a rule says why and stays",
         {.state = stExisting, .installFound = true, .existingDir = "C:\\Apps\\Gauge."},
         click(idUpdate),
         {.state = stExisting,
          .fx = {"resolveFolder(C:\\Apps\\Gauge.)",
                 alertOf(badName(platform::nameFault::trailingDotOrSpace, "Gauge."))}}},
        {"Update with an empty existingDir does nothing", {.state = stExisting, .installFound = true},
         click(idUpdate), {.state = stExisting, .fx = none}},
        {"Update with --dir= still installs into the folder the page names",
         {.state = stExisting, .installFound = true, .existingDir = "C:\\old", .switchDir = "D:\\Tools\\Gauge"},
         click(idUpdate),
         {.state = stInstalling,
          .fx = {"resolveFolder(C:\\old)", "showEdit(0)", "invalidate", "startInstallTask"},
          .busy = true,
          .resumeState = stExisting, .progress = 0,
          .installDir = "C:\\old",
          .statusText = preparingUpdate}},
        {"Update while busy is dropped", {.state = stExisting, .busy = true, .existingDir = "C:\\old"},
         click(idUpdate), {.state = stExisting, .fx = none}},
        // Overwrite
        {"Overwrite puts existingDir into the field, installDir stays",
         {.state = stExisting, .existingDir = "C:\\old"},
         click(idOverwrite),
         {.state = stFolder,
          .fx = {"setEditText(C:\\old)", "showEdit(1)", "layoutEdit", "invalidate"},
          .editText = "C:\\old"}},
        {"Overwrite with --dir= puts the switch's folder into the field, not the recorded one",
         {.state = stExisting, .installFound = true, .existingDir = "C:\\old", .switchDir = "D:\\Tools\\Gauge"},
         click(idOverwrite),
         {.state = stFolder,
          .fx = {"setEditText(D:\\Tools\\Gauge)", "showEdit(1)", "layoutEdit", "invalidate"},
          .editText = "D:\\Tools\\Gauge"}},
        {"Overwrite with an empty existingDir keeps the field", {.state = stExisting}, click(idOverwrite),
         {.state = stFolder, .fx = enterFolder}},
        {"Overwrite while busy is dropped", {.state = stExisting, .busy = true, .existingDir = "C:\\old"},
         click(idOverwrite), {.state = stExisting, .fx = none}},
        // Stop
        {"Stop starts the stop task", {.state = stAppRunning, .resumeState = stFolder}, click(idStop),
         {.state = stAppRunning, .fx = {"invalidate", "startStopTask"}, .busy = true, .stopping = true}},
        {"Stop while stopping is dropped", {.state = stAppRunning, .busy = true, .stopping = true}, click(idStop),
         {.state = stAppRunning, .fx = none}},
        {"Stop with stopping alone set is dropped", {.state = stAppRunning, .stopping = true}, click(idStop),
         {.state = stAppRunning, .fx = none}},
        // A task whose thread cannot be made fails as one that ran: box, busy cleared, the page of
        // a failure; the window can be closed again.
        {"install that cannot start lands on stFolder",
         {.state = stFolder, .editText = "D:\\Apps", .startFailure = noThread},
         click(idNext),
         {.state = stFolder,
          .fx = {"getEditText", "resolveFolder(D:\\Apps)", "showEdit(0)", "invalidate", "startInstallTask", alertOf(noThread),
                 "showEdit(1)", "layoutEdit", "invalidate"},
          .busy = false,
          .resumeState = stFolder, .progress = 0,
          .installDir = "D:\\Apps",
          .statusText = preparingInstall,
          .errorText = noThread}},
        {"uninstall that cannot start asks again",
         {.uninstallMode = true, .state = stConfirm, .installDir = "", .startFailure = noThread},
         click(idUninstall),
         {.state = stConfirm,
          .fx = {"exeFolder", "invalidate", "startUninstallTask", alertOf(noThread), "invalidate"},
          .busy = false,
          .progress = 0,
          .installDir = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表",
          .statusText = preparingUninstall,
          .errorText = noThread}},
        {"stop that cannot start stays on stAppRunning",
         {.state = stAppRunning, .resumeState = stFolder, .startFailure = noThread},
         click(idStop),
         {.state = stAppRunning,
          .fx = {"invalidate", "startStopTask", alertOf(noThread), "invalidate"},
          .busy = false,
          .stopping = false,
          .errorText = noThread}},
        // ids outside 1 ... 10
        {"id 0 does nothing", {.state = stFolder}, click(0), {.state = stFolder, .fx = none}},
        {"id 11 does nothing", {.state = stFolder}, click(11), {.state = stFolder, .fx = none}},
        {"id -1 does nothing", {}, click(-1), {.state = stWelcome, .fx = none}},
        // the gate on its own
        {"gate from stInstalling saves 4, never 2", {.state = stInstalling}, {Ev::gate},
         {.state = stInstalling, .fx = startInstall, .busy = true, .resumeState = stExisting, .progress = 0, .statusText = preparingInstall}},
        {"gate from stAppRunning keeps the saved page", {.state = stAppRunning, .resumeState = stFolder}, {Ev::gate},
         {.state = stInstalling, .fx = startInstall, .busy = true, .progress = 0, .statusText = preparingInstall}},
        {"gate fills an empty status line", {.state = stFolder, .statusText = ""}, {Ev::gate},
         {.state = stInstalling, .fx = startInstall, .busy = true, .resumeState = stFolder, .progress = 0, .statusText = preparingInstall}},
        {"gate keeps a status line already set", {.state = stExisting, .statusText = preparingUpdate}, {Ev::gate},
         {.state = stInstalling, .fx = startInstall, .busy = true, .resumeState = stExisting, .progress = 0}},
        // worker messages
        {"msgProgress repaints", {.state = stInstalling, .busy = true}, {Ev::progress},
         {.state = stInstalling, .fx = {"invalidate"}}},
        {"msgDone ends the install on stDone", {.state = stInstalling, .busy = true}, {Ev::done},
         {.state = stDone, .fx = {"invalidate"}, .busy = false}},
        {"msgDone ends the removal on stRemoved", {.uninstallMode = true, .state = stRemoving, .busy = true},
         {Ev::done}, {.state = stRemoved, .fx = {"invalidate"}, .busy = false}},
        {"msgFailed of the install lands on stFolder with the field shown",
         {.state = stInstalling, .busy = true, .installDir = "D:\\x", .statusText = std::string(texts::steps::writingApp)},
         {Ev::failed},
         {.state = stFolder,
          .fx = {alertOf("mkdir D:\\x: Access is denied."), "showEdit(1)", "layoutEdit", "invalidate"},
          .busy = false,
          .stopping = false}},
        {"msgFailed of the install because the application runs from its file offers Stop, no box, logs why",
         {.state = stInstalling, .busy = true, .resumeState = stExisting, .installDir = "D:\\x", .appInTheWay = true},
         {Ev::failed},
         {.state = stAppRunning,
          .fx = {"log(mkdir D:\\x: Access is denied.)", "showEdit(0)", "invalidate"},
          .busy = false,
          .stopping = false}},
        {"msgFailed of the uninstall never lands on stAppRunning",
         {.uninstallMode = true, .state = stRemoving, .busy = true, .appInTheWay = true},
         {Ev::failed},
         {.state = stConfirm, .fx = {alertOf("mkdir D:\\x: Access is denied."), "invalidate"}, .busy = false,
          .stopping = false}},
        {"msgFailed of the stop stays on stAppRunning",
         {.state = stAppRunning, .busy = true, .stopping = true, .resumeState = stExisting, .errorText = stopFailed},
         {Ev::failed},
         {.state = stAppRunning, .fx = {alertOf(stopFailed), "invalidate"}, .busy = false, .stopping = false}},
        {"msgStopped starts the install, resumeState kept",
         {.state = stAppRunning,
          .busy = true,
          .resumeState = stFolder,
          .installDir = "D:\\Apps",
          .statusText = preparingInstall},
         {Ev::stopped},
         {.state = stInstalling, .fx = startInstall, .busy = true, .stopping = false, .progress = 0}},
        // close request and destruction
        {"close on stWelcome ends", {}, {Ev::close}, {.state = stWelcome, .fx = {"destroyWindow"}}},
        {"close on stDone ends without starting the app", {.state = stDone}, {Ev::close},
         {.state = stDone, .fx = {"destroyWindow"}}},
        {"close on stAppRunning while not busy ends", {.state = stAppRunning, .resumeState = stFolder},
         {Ev::close}, {.state = stAppRunning, .fx = {"destroyWindow"}}},
        {"close during the install is refused", {.state = stInstalling, .busy = true}, {Ev::close},
         {.state = stInstalling, .fx = none}},
        {"close during the removal is refused", {.uninstallMode = true, .state = stRemoving, .busy = true},
         {Ev::close}, {.state = stRemoving, .fx = none}},
        {"close during a stop is refused", {.state = stAppRunning, .busy = true, .stopping = true}, {Ev::close},
         {.state = stAppRunning, .fx = none}},
        {"destruction forgets the window", {.state = stDone}, {Ev::destroyed},
         {.state = stDone, .fx = none, .mainWnd = handle(0)}},
    };
    // clang-format on
    return all;
}

}   // namespace

// Walks the table on the one shared record; arrange before each case keeps a case from seeing what
// the last one left. The checks are EXPECT and not ASSERT, so a failing case does not hide those
// after it.
TEST(WizardRules, TableOfTransitions) {
    for (const Case& c : cases()) {
        // Adds the name of the case to a failure inside this round of the loop; without it the
        // same three lines would be reported for whichever case went wrong.
        SCOPED_TRACE(c.name);
        arrange(c.given);
        fire(c.event);
        EXPECT_EQ(c.want.fx, recorded::calls);
        // One comparison covers the page, the flags, the texts, the field and the handle, so a
        // field the case says nothing about is checked as well.
        EXPECT_EQ(expected(c.given, c.want), snapshot());
        // The rules act on the window through effects and post nothing. Posts come from the task
        // side, stopTask and the sink, and starting a task here only records its name without
        // running it.
        EXPECT_TRUE(recorded::posts.empty());
    }
}

// A few roads through several events, where what one rule leaves behind matters to the next.
TEST(WizardRules, TickBoxSurvivesBackAndNext) {
    // All defaults: the welcome page, not busy, no installation found, the desktop tick set.
    arrange({});
    onClick(record, idNext);
    onClick(record, idDesktop);
    EXPECT_FALSE(record.desktopShortcut.load());
    // With installFound false this leads to stWelcome, so the Next after it really enters the
    // folder page anew. Entering it must not put the tick back to its default.
    onClick(record, idBack);
    onClick(record, idNext);
    EXPECT_EQ(stFolder, record.state);
    EXPECT_FALSE(record.desktopShortcut.load());
    // The second click has to turn false into true, which shows that the box toggles the kept
    // value and does not just clear it.
    onClick(record, idDesktop);
    EXPECT_TRUE(record.desktopShortcut.load());
}

// The field is the source of truth on the folder page. Overwrite only fills the field; installDir
// takes its value when Next reads the field back, so what the user types in between wins over the
// folder found.
TEST(WizardRules, OverwriteThenNextTakesTheFolderFromTheField) {
    arrange({.state = stExisting, .installFound = true, .existingDir = "C:\\old"});
    onClick(record, idOverwrite);
    EXPECT_EQ("C:\\before", record.installDir.get());
    recorded::editText = "E:\\new";   // the user types over it
    onClick(record, idNext);
    EXPECT_EQ(stInstalling, record.state);
    EXPECT_EQ("E:\\new", record.installDir.get());
    // Back from a later stFolder leads to stExisting, not stWelcome
    arrange({.state = stExisting, .installFound = true, .existingDir = "C:\\old"});
    // Back is decided by installFound and not by how the folder page was reached or what the field
    // holds: true leads to stExisting, false to stWelcome.
    onClick(record, idOverwrite);
    onClick(record, idBack);
    EXPECT_EQ(stExisting, record.state);
}

// The install task checks everything first and finds the running application last: a failing
// check shows its box at once, never the running application's page; only checks that passed
// lead to that page, whose Stop starts the task again.
TEST(WizardRules, TheRunningPageComesOnlyAfterTheTasksChecks) {
    // Made once and used across both arrangements below. That works because arrange resets the
    // record in place and the sink goes on writing to that same object.
    const engine::sink task = taskSink(record);
    const std::string damaged = texts::install::damaged("程序数据校验不符");
    arrange({.state = stExisting, .installFound = true, .existingDir = "D:\\Apps"});
    onClick(record, idUpdate);
    // ASSERT, because the failure reported next means something only while an install is under
    // way; from another page the checks after it would mislead.
    ASSERT_EQ(stInstalling, record.state);
    // Plays the worker: it leaves the error in the record and posts, but nothing delivers that
    // message here, so onFailed is called by hand on the next line.
    task.fail(engine::exitCode::damagedSetup, damaged);   // a check fails, the application running or not
    onFailed(record);
    EXPECT_EQ(stFolder, record.state);
    EXPECT_EQ((Fx{"resolveFolder(D:\\Apps)", "showEdit(0)", "invalidate", "startInstallTask", alertOf(damaged),
                  "showEdit(1)", "layoutEdit", "invalidate"}),
              recorded::calls);

    arrange({.state = stFolder, .editText = "D:\\Apps"});
    onClick(record, idNext);
    ASSERT_EQ(stInstalling, record.state);
    // The exit code makes the difference to the run above. This one leads onFailed to the page
    // that offers Stop and sends the text to the log; damagedSetup led to a box and the folder
    // page.
    task.fail(engine::exitCode::appRunning, texts::install::appRunning);   // every check passed
    onFailed(record);
    EXPECT_EQ(stAppRunning, record.state) << "no box: the page offers Stop";
    EXPECT_EQ(stFolder, record.resumeState);
    // Sets busy and stopping, and it is busy that makes the next two clicks fall flat: the list of
    // effects at the end has a single startStopTask, and the page has not moved.
    onClick(record, idStop);
    ASSERT_TRUE(record.busy.load());
    onClick(record, idStop);   // a second click while the task runs is refused
    onClick(record, idCancel);
    EXPECT_EQ(stAppRunning, record.state);

    // Starts as true so that the check below also fails if the hook is never called.
    bool stoppingAtPost = true;
    recorded::onPost = [&](handle, unsigned) { stoppingAtPost = record.stopping.load(); };
    // Runs on this thread in place of the worker, so the post and its hook have happened when it
    // returns.
    stopTask(record);
    EXPECT_FALSE(stoppingAtPost) << "stopping must be cleared before the message is posted";
    // Two since the last arrange: posts[0] came from task.fail when the install failed, posts[1]
    // from stopTask. The index below relies on that.
    ASSERT_EQ(2u, recorded::posts.size());
    EXPECT_EQ(std::make_pair(theWindow, msgStopped), recorded::posts[1]);

    onStopped(record);   // the install starts again where Next chose, and checks again
    EXPECT_EQ(stInstalling, record.state);
    EXPECT_EQ(stFolder, record.resumeState);
    EXPECT_TRUE(record.busy.load());
    EXPECT_EQ("D:\\Apps", record.installDir.get());
    // The whole road since the second arrange in one list. There is no getEditText after the stop:
    // the restarted install uses the folder kept in installDir and does not read or resolve the
    // field again.
    EXPECT_EQ((Fx{"getEditText", "resolveFolder(D:\\Apps)", "showEdit(0)", "invalidate", "startInstallTask",   // Next
                  "log(" + std::string(texts::install::appRunning) + ")",   // its page, so the log
                  "showEdit(0)", "invalidate",                              // running
                  "invalidate", "startStopTask", "stopRunningApp",          // Stop
                  "showEdit(0)", "invalidate", "startInstallTask"}),        // stopped
              recorded::calls);
}

// The failure text has to be in the record before the message goes out, as onFailed shows whatever
// errorText holds when it handles that message; posted first, it could show the text of an earlier
// error.
TEST(WizardRules, StopThatFailsSetsTheTextBeforeItPosts) {
    arrange({.state = stAppRunning, .resumeState = stExisting, .stopOk = false});
    onClick(record, idStop);
    // Empty until the hook copies the text at the moment of the post, so a post that comes too
    // early, or never, fails the comparison.
    std::string textAtPost;
    recorded::onPost = [&](handle, unsigned) { textAtPost = record.errorText.get(); };
    stopTask(record);
    EXPECT_EQ(stopFailed, textAtPost);
    EXPECT_FALSE(record.stopping.load());
    EXPECT_TRUE(record.busy.load()) << "only the UI thread clears busy";
    ASSERT_EQ(1u, recorded::posts.size());
    // The only post since arrange: the click on Stop records an effect and posts nothing.
    EXPECT_EQ(std::make_pair(theWindow, msgFailed), recorded::posts[0]);

    // Must come before the Cancel below, which is dropped while busy is set. This call clears busy
    // and leaves resumeState alone, and Cancel then reads the page to return to from it.
    onFailed(record);
    EXPECT_EQ(stAppRunning, record.state);
    onClick(record, idCancel);   // Cancel is offered again and returns to where the Update came from
    EXPECT_EQ(stExisting, record.state);
}

// The window can be gone by the time the stop task ends. The task still posts, to whatever handle
// the record holds at that moment, and does not take 0 as a reason to keep quiet.
TEST(WizardRules, StopTaskPostsWhateverMainWndHolds) {
    for (bool ok : {true, false}) {
        arrange({.state = stAppRunning, .stopOk = ok});
        onClick(record, idStop);
        // The value onDestroyed leaves behind. It is set after the click, so the task has to read
        // the handle when it posts and cannot rely on one taken at the start.
        record.mainWnd = 0;
        stopTask(record);
        ASSERT_EQ(1u, recorded::posts.size());
        EXPECT_EQ(std::make_pair(handle(0), ok ? msgStopped : msgFailed), recorded::posts[0]);
    }
}

// The workers report through the wizard's sink from their own thread: the record holds the step
// or the failure before the message is posted, so the window reads what it was told about. The
// page and the flags stay the UI thread's.
TEST(WizardRules, TaskSinkWritesTheRecordBeforeItPosts) {
    // Nothing here calls onProgress, onFailed or onDone, so what changes in the record is the
    // sink's doing alone.
    arrange({.state = stInstalling, .busy = true});
    std::vector<std::string> seen;
    // Writes down each post as handle, message, progress, status and error, read while the post is
    // being made. A sink that posted first and wrote afterwards would show the values of the step
    // before.
    recorded::onPost = [&](std::uintptr_t wnd, unsigned msg) {
        seen.push_back(std::to_string(wnd) + " " + std::to_string(msg) + " " + std::to_string(record.progress.load()) +
                       " " + record.statusText.get() + " | " + record.errorText.get());
    };
    const engine::sink out = taskSink(record);
    // Goes through the callbacks themselves, which take the sink's context as their first
    // argument; other tests here use the short forms step, fail and done.
    out.progress(out.context, 28, "正在写入程序文件…");
    out.failed(out.context, engine::exitCode::writeFailed, "无法写入程序文件：\nD:\\x");
    out.progress(out.context, 100, "安装完成");
    out.finished(out.context);
    EXPECT_EQ((std::vector<std::string>{
                  "4660 32769 28 正在写入程序文件… | mkdir D:\\x: Access is denied.",
                  "4660 32771 28 正在写入程序文件… | 无法写入程序文件：\nD:\\x",
                  "4660 32769 100 安装完成 | 无法写入程序文件：\nD:\\x",
                  "4660 32770 100 安装完成 | 无法写入程序文件：\nD:\\x",
              }),
              seen);
    // Even after finished the page and busy are as arranged. Moving on to stDone and clearing busy
    // is left to onDone on the UI thread, and the sink causes no window effect of its own.
    EXPECT_EQ(stInstalling, record.state);
    EXPECT_TRUE(record.busy.load());
    EXPECT_TRUE(recorded::calls.empty());
}

// What the removal could not delete is in the record, one path a line, when msgDone arrives; a
// new removal starts without the last one's.
TEST(WizardRules, TheRemovalsLeftoversAreInTheRecordWhenItIsDone) {
    arrange({.uninstallMode = true, .state = stConfirm});
    // Set on the record directly, as Given has no field for it, and after arrange, whose reset
    // comes first.
    record.leftBehind.set("C:\\stale");
    onClick(record, idUninstall);
    EXPECT_EQ("", record.leftBehind.get());
    // A marker that no removal writes: it keeps "the message never came" apart from "it came with
    // nothing left behind".
    std::string atDone = "no msgDone";
    // out.step posts as well, so the hook has to pick out msgDone; the list is still incomplete at
    // the earlier message.
    recorded::onPost = [&](std::uintptr_t, unsigned msg) {
        if (msg == msgDone) atDone = record.leftBehind.get();
    };
    const engine::sink out = taskSink(record);
    out.step(80, "正在删除程序文件…");
    // Each call adds one path, with a line break between two and none before the first or after
    // the last, so the two calls give exactly one "\n".
    out.leftBehind("C:\\P\\Orvik-gauge仪表\\Orvik-gauge仪表.exe");
    out.leftBehind("C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk");
    out.done();
    EXPECT_EQ("C:\\P\\Orvik-gauge仪表\\Orvik-gauge仪表.exe\nC:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk", atDone);
}

// The gate has saved stExisting in resumeState, yet a failed install does not return there: it
// lands on the folder page, where another folder can be chosen. The saved page counts when the
// running application's page is cancelled.
TEST(WizardRules, FailedInstallStartedByUpdateLandsOnTheFolderPage) {
    arrange({.state = stExisting, .installFound = true, .existingDir = "C:\\old"});
    onClick(record, idUpdate);
    ASSERT_EQ(stInstalling, record.state);
    onFailed(record);
    EXPECT_EQ(stFolder, record.state);
    EXPECT_FALSE(record.busy.load());
    // the field holds what it held before (the default folder), not existingDir
    EXPECT_EQ("C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表", recorded::editText);
    // The field and installDir part ways here: Update took the folder from existingDir without
    // touching the field, and the failure puts neither of them back.
    EXPECT_EQ("C:\\old", record.installDir.get()) << "nothing is rolled back";
    EXPECT_EQ(preparingUpdate, record.statusText.get());
}

// Tasks read the record as soon as they start, and a repaint can come while the error box is
// open: what matters is the record at the moment of the effect, not only afterwards.
TEST(WizardRules, RecordIsReadyWhenTheEffectHappens) {
    // Values and not a reference to the record, since the rule goes on changing the record after
    // the effect that is being looked at.
    struct Seen {
        page state;
        std::int64_t progress;
        bool busy, stopping;
        std::string installDir, statusText;
    };
    std::vector<std::pair<std::string, Seen>> seen;
    // Runs inside the effect, before the rule goes on. rfind with position 0 matches at the start
    // of the entry only, so "startStopTask" and "alert(...)" are kept while "showEdit(0)" and
    // "invalidate" pass by.
    auto watch = [&](const std::string& entry) {
        if (entry.rfind("start", 0) == 0 || entry.rfind("alert", 0) == 0) {
            const WizardState& w = record;
            seen.push_back({entry,
                            {w.state, w.progress.load(), w.busy.load(), w.stopping.load(), w.installDir.get(),
                             w.statusText.get()}});
        }
    };

    // Five arrangements follow, each with one event that yields exactly one watched entry, so
    // seen[0] to seen[4] stand in the order of the events. The hook is set again after each
    // arrange because of the reset in it.
    arrange({.state = stFolder, .editText = "D:\\Apps"});
    recorded::onCall = watch;
    onClick(record, idNext);
    arrange({.uninstallMode = true, .state = stConfirm});
    recorded::onCall = watch;
    onClick(record, idUninstall);
    arrange({.state = stAppRunning});
    recorded::onCall = watch;
    onClick(record, idStop);
    arrange({.state = stAppRunning, .busy = true, .stopping = true});
    recorded::onCall = watch;
    onFailed(record);
    // appInTheWay keeps its default of false, so this failure shows a box; set to true it would go
    // to the log and leave no fifth entry.
    arrange({.state = stInstalling, .busy = true});
    recorded::onCall = watch;
    onFailed(record);

    // ASSERT guards the indexes below: with fewer entries, seen[4] would read past the end of the
    // vector.
    ASSERT_EQ(5u, seen.size());
    auto& [install, i] = seen[0];
    EXPECT_EQ("startInstallTask", install);
    EXPECT_TRUE(i.busy);
    EXPECT_EQ(stInstalling, i.state);
    // The record was arranged with 37, so the reset has to come before the task starts. Done
    // afterwards, it could wipe the first step the worker reports.
    EXPECT_EQ(0, i.progress);
    EXPECT_EQ("D:\\Apps", i.installDir);
    EXPECT_EQ(preparingInstall, i.statusText);
    auto& [uninstall, u] = seen[1];
    EXPECT_EQ("startUninstallTask", uninstall);
    EXPECT_TRUE(u.busy);
    EXPECT_EQ(stRemoving, u.state);
    EXPECT_EQ(0, u.progress);
    // arrange left "C:\before" here, so the rule has asked for the program's own folder and stored
    // it before starting the task that works on it.
    EXPECT_EQ(recorded::exeFolder, u.installDir);
    EXPECT_EQ(preparingUninstall, u.statusText);
    auto& [stop, s] = seen[2];
    EXPECT_EQ("startStopTask", stop);
    EXPECT_TRUE(s.busy);
    EXPECT_TRUE(s.stopping);
    // A stop that failed: both flags are already cleared while the box is open, not once it has
    // been closed.
    auto& [box, b] = seen[3];
    EXPECT_EQ(0u, box.rfind("alert", 0));
    EXPECT_FALSE(b.busy) << "a repaint behind the box must offer the buttons again";
    EXPECT_FALSE(b.stopping);
    // A failed install, where the page does change: stInstalling is still seen here, while the
    // event ends on stFolder. busy is nevertheless cleared before the box, as for the failed stop.
    auto& [box2, f] = seen[4];
    EXPECT_FALSE(f.busy);
    EXPECT_EQ(stInstalling, f.state) << "the page changes only after the box is closed";
}
