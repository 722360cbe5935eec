/*
 * Implements the wizard::fx functions for host tests: calls become text entries in fxrec::calls,
 * and questions are answered from scripted globals. The functions take no state argument; post
 * reads the window handle from the shared wizard::ws(). The script and the logs are global too, so
 * a test calls reset first and then sets its answers.
 */
#include "fx_recorder.hpp"

#include "state/state.hpp"
#include "wizard/effects.hpp"

namespace fxrec {

std::vector<std::string> calls;
std::function<void(const std::string&)> onCall;
// Answers are used up from the front, one per query: {true, false} gives true, false, and then
// false for as long as the queue stays empty.
std::deque<bool> appRunning;
std::string editText;
std::string exeFolder;
std::map<std::string, std::optional<std::string>> fullPaths;
bool stopSucceeds = true;
// Empty means checkFolder accepts any folder; otherwise it fails with this text, whichever folder
// is asked about.
std::string folderFault;
std::string startFailure;
std::vector<std::pair<std::uintptr_t, unsigned>> posts;
std::function<void(std::uintptr_t, unsigned)> onPost;

void reset() {
    calls.clear();
    onCall = nullptr;
    appRunning.clear();
    editText.clear();
    // Set here only, so exeFolder is empty until the first reset.
    exeFolder = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    fullPaths.clear();
    stopSucceeds = true;
    folderFault.clear();
    startFailure.clear();
    posts.clear();
    onPost = nullptr;
}

}   // namespace fxrec

namespace {
void record(std::string entry) {
    fxrec::calls.push_back(std::move(entry));
    // Runs after the append, so the hook finds its own entry last in calls.
    if (fxrec::onCall) fxrec::onCall(fxrec::calls.back());
}
}   // namespace

namespace wizard::fx {

void showEdit(bool show) { record(show ? "showEdit(1)" : "showEdit(0)"); }
void layoutEdit() { record("layoutEdit"); }
void focusChanged() { record("focusChanged"); }
void tickChanged() { record("tickChanged"); }
void invalidate() { record("invalidate"); }
void destroyWindow() { record("destroyWindow"); }
void alert(std::string_view caption, std::string_view text) {
    record("alert(" + std::string(caption) + "|" + std::string(text) + ")");
}
// Kept apart from the effects' log: a post comes from a task's thread, not from a rule.
void post(unsigned msg) {
    const std::uintptr_t wnd = wizard::ws().mainWnd.load();
    // The hook runs before the pair is stored, so posts does not yet hold this message when it
    // looks.
    if (fxrec::onPost) fxrec::onPost(wnd, msg);
    fxrec::posts.emplace_back(wnd, msg);
}

std::string getEditText() {
    record("getEditText");
    return fxrec::editText;
}
void setEditText(std::string_view text) {
    // The entry and its hook come first; the hook still sees the old editText.
    record("setEditText(" + std::string(text) + ")");
    fxrec::editText = text;
}
void browseFolder() { record("browseFolder"); }
platform::Status checkFolder(const std::string& dir) {
    record("checkFolder(" + dir + ")");
    if (fxrec::folderFault.empty()) return {};
    return platform::fail(fxrec::folderFault);
}

bool appRunning() {
    record("appRunning");
    // The fxrec prefix is needed, since the bare name here means this function.
    if (fxrec::appRunning.empty()) return false;
    bool r = fxrec::appRunning.front();
    fxrec::appRunning.pop_front();
    return r;
}
bool stopRunningApp() {
    record("stopRunningApp");
    return fxrec::stopSucceeds;
}
std::string exeFolder() {
    record("exeFolder");
    return fxrec::exeFolder;
}
std::optional<std::string> fullPath(const std::string& dir) {
    record("fullPath(" + dir + ")");
    auto it = fxrec::fullPaths.find(dir);
    // Unlisted folders come back unchanged; one listed with nullopt stands for a path that cannot
    // be resolved.
    return it == fxrec::fullPaths.end() ? std::optional<std::string>(dir) : it->second;
}
void launchApp() { record("launchApp"); }

namespace {
platform::Status start(const char* task) {
    record(task);
    // An empty startFailure gives a default Status, which stands for success; the text stays set,
    // so later starts fail as well until it is cleared.
    if (fxrec::startFailure.empty()) return {};
    return platform::fail(fxrec::startFailure);
}
}   // namespace

platform::Status startInstallTask() { return start("startInstallTask"); }
platform::Status startUninstallTask() { return start("startUninstallTask"); }
platform::Status startStopTask() { return start("startStopTask"); }

}   // namespace wizard::fx
