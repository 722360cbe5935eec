// Program entry: switches, mode, earlier installation, the window, the message loop, clean-up.
#include <windows.h>
#include <objbase.h>

#include "engine/places/locations_win.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "engine/startup/switches.hpp"
#include "engine/installation/registry_win.hpp"
#include "fault_guard_win.hpp"
#include "platform/never_destroyed.hpp"
#include "platform/paths.hpp"
#include "platform/syslib_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"
#include "passive/passive_win.hpp"
#include "quiet_win.hpp"
#include "removal/uninstall_win.hpp"
#include "state/state.hpp"
#include "wizard/effects.hpp"
#include "wizard/window_win.hpp"

namespace {
// The wizard's one record, handed to the window, which hands it on to what reads or changes it.
// It lives here, with static storage, because main fills it before the window exists and the
// window's tasks (threads that nobody joins) may report to it until the process ends: so it is
// never destroyed, not even after main returns. Constant initialisation puts it in place before
// any code runs, so no thread ever sees it being built.
constinit platform::neverDestroyed<state::WizardState> wizardStorage;
constinit state::WizardState& wizardRecord = wizardStorage.value;
}   // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Before anything else: DLLs from the system folder only. A DLL planted beside the downloaded
    // setup program must never be picked up.
    platform::restrictDllSearch();
    const engine::switches sw = engine::commandSwitches();
    // The window, its queue and every window call stay on this thread, the one that runs main.
    // A quiet run's work runs here too, and a fault there must end it without a box.
    fault::arm((sw.quiet || sw.passive) && !sw.help, &wizardRecord);
    if (sw.log) engine::openLog(*sw.log);

    if (sw.help) {
        MessageBoxW(nullptr, platform::utf16Ptr(engine::helpText()).c_str(),
                    platform::utf16Ptr(engine::texts::captions::box).c_str(), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (sw.quiet) return quiet::run(sw);
    if (sw.passive) return passive::run(sw, quiet::run);

    // The wizard ignores what it does not understand.
    engine::logLine(sw.uninstall ? engine::texts::log::uninstallerStarted : engine::texts::log::installerStarted);
    state::WizardState& w = wizardRecord;
    w.uninstallMode = sw.uninstall;
    if (w.uninstallMode) w.state = state::stConfirm;
    w.desktopShortcut = sw.desktopShortcut;
    if (sw.dir) {
        // The field shows the folder that will be used; one that breaks a rule shows as typed,
        // and Next says why, as for any typed folder.
        engine::resolvedFolder dir = engine::resolveInstallDir(*sw.dir);
        std::string shown = dir.problem.empty() ? std::move(dir.dir) : platform::trimSpace(*sw.dir);
        // An empty --dir= leaves the field its default folder, as the wizard always did.
        if (!shown.empty()) w.switchDir = std::move(shown);
    }
    if (!w.uninstallMode) {
        if (auto found = engine::detectInstall(HKEY_CURRENT_USER)) {
            w.installFound = true;
            w.existingDir = std::move(found->dir);
            w.existingVersion = std::move(found->version);
            w.state = state::stExisting;
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);   // never undone: the process ends with it

    if (w.uninstallMode) {
        // Asked before the confirmation page, as an uninstaller started where nothing is
        // installed says so at once: a folder that is no installation of ours is never offered
        // for removal, and the message says where the installation is.
        const std::string here = platform::folderPart(engine::exePath());
        removal::installationCheck check = removal::checkInstallation(here, HKEY_CURRENT_USER);
        if (check.refused) {
            wizard::effects::alert(w, engine::texts::captions::box, check.refused->message);
            return 0;
        }
        // A recorded folder that is gone: the page says that only the rest of it goes.
        w.goneDir = std::move(check.goneDir);
    }

    if (platform::Status err = wizard::openWindow(w)) {
        wizard::effects::alert(w, engine::texts::captions::box, err->message);
        wizard::freeResources();
        return 0;
    }
    wizard::messageLoop(w);
    // Icon, cursor, class and COM go with the process.
    wizard::freeResources();
    // Our own file could not go while the finished page was open: start the folder's removal
    // once more now that the window is closed and the process is about to end.
    removal::startDelayedRemoval();
    return 0;
}
