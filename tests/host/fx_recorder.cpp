#include "fx_recorder.hpp"

#include "wizard/effects.hpp"

namespace fxrec {

std::vector<std::string> calls;
std::function<void(const std::string&)> onCall;
std::deque<bool> appRunning;
std::string editText;
std::string exeFolder;
bool stopSucceeds = true;

void reset() {
    calls.clear();
    onCall = nullptr;
    appRunning.clear();
    editText.clear();
    exeFolder = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    stopSucceeds = true;
}

} // namespace fxrec

namespace {
void record(std::string entry) {
    fxrec::calls.push_back(std::move(entry));
    if (fxrec::onCall) fxrec::onCall(fxrec::calls.back());
}
} // namespace

namespace wizard::fx {

void showEdit(bool show) { record(show ? "showEdit(1)" : "showEdit(0)"); }
void layoutEdit() { record("layoutEdit"); }
void focusChanged() { record("focusChanged"); }
void invalidate() { record("invalidate"); }
void destroyWindow() { record("destroyWindow"); }
void alert(std::string_view caption, std::string_view text) {
    record("alert(" + std::string(caption) + "|" + std::string(text) + ")");
}

std::string getEditText() {
    record("getEditText");
    return fxrec::editText;
}
void setEditText(std::string_view text) {
    record("setEditText(" + std::string(text) + ")");
    fxrec::editText = text;
}
void browseFolder() { record("browseFolder"); }

bool appRunning() {
    record("appRunning");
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
void launchApp() { record("launchApp"); }

void startInstallTask() { record("startInstallTask"); }
void startUninstallTask() { record("startUninstallTask"); }
void startStopTask() { record("startStopTask"); }

} // namespace wizard::fx
