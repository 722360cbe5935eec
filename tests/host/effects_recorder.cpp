/*
 * Implements the wizard's effects for host tests by turning calls into text entries in
 * recorded::calls and answering questions from scripted globals. Effects pass through record,
 * which appends the entry and then runs the onCall hook; posts go to a separate list with a hook
 * of their own. The globals outlive a test, so reset has to run between tests to keep one script
 * from leaking into the next.
 */
#include "effects_recorder.hpp"

#include "state/state.hpp"
#include "wizard/effects.hpp"

namespace recorded {

std::vector<std::string> calls;
std::function<void(const std::string&)> onCall;
std::string editText;
std::string exeFolder;
std::map<std::string, std::optional<std::string>> fullPaths;
bool stopSucceeds = true;
std::string startFailure;
std::vector<std::pair<std::uintptr_t, unsigned>> posts;
std::function<void(std::uintptr_t, unsigned)> onPost;

void reset() {
    calls.clear();
    onCall = nullptr;
    editText.clear();
    // This default exists only after reset; before the first call exeFolder is empty.
    exeFolder = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    fullPaths.clear();
    stopSucceeds = true;
    startFailure.clear();
    posts.clear();
    onPost = nullptr;
}

}   // namespace recorded

namespace {
void record(std::string entry) {
    recorded::calls.push_back(std::move(entry));
    // The hook receives a reference into calls, so it must not log another effect or clear the
    // list while still using its argument.
    if (recorded::onCall) recorded::onCall(recorded::calls.back());
}
}   // namespace

namespace wizard::effects {

using state::WizardState;

void showEdit(const WizardState&, bool show) { record(show ? "showEdit(1)" : "showEdit(0)"); }
void layoutEdit(const WizardState&) { record("layoutEdit"); }
void focusChanged(const WizardState&) { record("focusChanged"); }
void tickChanged(const WizardState&) { record("tickChanged"); }
void invalidate(const WizardState&) { record("invalidate"); }
void destroyWindow(const WizardState&) { record("destroyWindow"); }
void logLine(std::string_view text) { record("log(" + std::string(text) + ")"); }
void alert(const WizardState&, std::string_view caption, std::string_view text) {
    record("alert(" + std::string(caption) + "|" + std::string(text) + ")");
}
// Kept apart from the effects' log: a post comes from a task's thread, not from a rule.
void post(const WizardState& w, unsigned msg) {
    // Read once, so the hook and the stored pair carry the same handle even if the hook changes
    // the record.
    const std::uintptr_t wnd = w.mainWnd.load();
    if (recorded::onPost) recorded::onPost(wnd, msg);
    recorded::posts.emplace_back(wnd, msg);
}

std::string getEditText(const WizardState&) {
    record("getEditText");
    return recorded::editText;
}
void setEditText(const WizardState&, std::string_view text) {
    // Logged before the assignment: with "A" in the field, setEditText("B") runs the hook while
    // editText is still "A".
    record("setEditText(" + std::string(text) + ")");
    recorded::editText = text;
}
void browseFolder(const WizardState&) { record("browseFolder"); }
engine::resolvedFolder resolveFolder(const std::string& text) {
    record("resolveFolder(" + text + ")");
    // The lambdas capture nothing and read the global map when called, so paths scripted after the
    // first call still count.
    static constexpr engine::folderQueries scripted = {
        [](char) { return true; },
        [](const std::string& t) {
            auto it = recorded::fullPaths.find(t);
            // A text listed with nullopt yields nullopt, which differs from a text not listed,
            // which yields itself.
            return it == recorded::fullPaths.end() ? std::optional<std::string>(t) : it->second;
        },
        [](const std::string& full) { return full; },
    };
    return engine::resolveInstallDirWith(text, scripted);
}

bool stopRunningApp(const WizardState&) {
    record("stopRunningApp");
    return recorded::stopSucceeds;
}
std::string exeFolder() {
    record("exeFolder");
    return recorded::exeFolder;
}
void launchApp(const WizardState&) { record("launchApp"); }

namespace {
platform::Status start(const char* task) {
    // Logged before the outcome is decided, so a failed start leaves its entry too.
    record(task);
    if (recorded::startFailure.empty()) return {};
    return platform::fail(recorded::startFailure);
}
}   // namespace

// No worker runs and the state stays untouched; a test has to play the task's progress itself.
platform::Status startInstallTask(WizardState&) { return start("startInstallTask"); }
platform::Status startUninstallTask(WizardState&) { return start("startUninstallTask"); }
platform::Status startStopTask(WizardState&) { return start("startStopTask"); }

}   // namespace wizard::effects
