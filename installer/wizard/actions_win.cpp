// The outside effects behind the wizard's buttons: the path field, the folder dialog, starting the
// installed application and the three background tasks.
#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "engine/processes/desktop_start_win.hpp"
#include "engine/processes/appcontrol_win.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/places/installdir.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "engine/payload/payload_win.hpp"
#include "install/install_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/paths.hpp"
#include "platform/syserr_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"
#include "removal/uninstall_win.hpp"
#include "state/state.hpp"
#include "wizard/effects.hpp"
#include "wizard/rules.hpp"

namespace wizard::effects {

using state::WizardState;

namespace {
HWND edit(const WizardState& w) { return reinterpret_cast<HWND>(w.pathEdit); }

// A task runs on a thread of its own that nobody joins; it reports only by posting.
platform::Status startThread(LPTHREAD_START_ROUTINE body, void* input) {
    const platform::unique_kernel t(CreateThread(nullptr, 0, body, input, 0, nullptr));
    if (!t) {
        const DWORD err = GetLastError();
        return platform::fail(engine::texts::system::threadNotStarted(platform::systemMessage(err)));
    }
    return {};
}

// A worker's inputs travel with it on the heap and go with it: nothing of the UI thread's stack
// is shared with a thread that nobody joins. It reports to the record, which lives as long as
// the process.
template <typename Job, void (*run)(const Job&, const engine::sink&)>
platform::Status startWorker(WizardState& w, Job job) {
    struct input {
        Job job;
        WizardState* record;
    };
    auto* in = new input{std::move(job), &w};
    platform::Status s = startThread(
        [](void* p) -> DWORD {
            std::unique_ptr<input> i(static_cast<input*>(p));
            const engine::sink window = taskSink(*i->record);
            run(i->job, engine::loggedSink(&window));
            return 0;
        },
        in);
    if (s) delete in;
    return s;
}
}   // namespace

std::string getEditText(const WizardState& w) {
    HWND e = edit(w);
    if (!e) return {};
    int n = GetWindowTextLengthW(e);
    if (n < 0) n = 0;
    std::wstring buf(size_t(n) + 2, L'\0');
    GetWindowTextW(e, buf.data(), n + 2);
    buf.resize(wcsnlen(buf.c_str(), buf.size()));
    return platform::trimSpace(platform::toUtf8(buf));
}

void setEditText(const WizardState& w, std::string_view text) {
    if (HWND e = edit(w)) SetWindowTextW(e, platform::utf16Ptr(text).c_str());
}

void browseFolder(const WizardState& w) {
    wchar_t display[MAX_PATH] = {};
    std::wstring title = platform::utf16Ptr(engine::texts::captions::browseDialog);
    BROWSEINFOW bi{};
    bi.hwndOwner = reinterpret_cast<HWND>(w.mainWnd.load());
    bi.pszDisplayName = display;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;   // 0x41
    const platform::unique_taskmem<PIDLIST_ABSOLUTE> item(SHBrowseForFolderW(&bi));
    if (!item) return;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(item.get(), path)) return;
    std::string chosen = platform::toUtf8(path);
    if (chosen.empty()) return;
    setEditText(w, engine::withProductFolder(chosen));
}

engine::resolvedFolder resolveFolder(const std::string& text) { return engine::resolveInstallDir(text); }

void logLine(std::string_view text) { engine::logLine(text); }

bool stopRunningApp(const WizardState& w) { return engine::stopAppFile(engine::appPath(w.installDir.get())); }

std::string exeFolder() { return platform::folderPart(engine::exePath()); }

void launchApp(const WizardState& w) {
    // As the desktop's shell starts it: not the wizard's child, not in a job the wizard was put
    // into. Not examined: the window closes either way.
    engine::startInstalledApp(w.installDir.get());
}

platform::Status startInstallTask(WizardState& w) {
    return startWorker<install::job, install::runInstall>(
        w, install::job{w.installDir.get(), w.desktopShortcut.load(), engine::appPayload()});
}

platform::Status startUninstallTask(WizardState& w) {
    removal::job j;
    j.dir = w.installDir.get();
    j.pageStaysOpen = true;   // the finished page follows, and removes the folder as it closes
    return startWorker<removal::job, removal::runUninstall>(w, std::move(j));
}

platform::Status startStopTask(WizardState& w) {
    return startThread(
        [](void* record) -> DWORD {
            stopTask(*static_cast<WizardState*>(record));
            return 0;
        },
        &w);
}

}   // namespace wizard::effects
