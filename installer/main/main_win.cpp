// Program entry: mode, earlier installation, the window, the message loop, clean-up.
#include <windows.h>
#include <objbase.h>

#include "engine/locations_win.hpp"
#include "engine/names.hpp"
#include "engine/registry_win.hpp"
#include "fault_guard_win.hpp"
#include "platform/paths.hpp"
#include "removal/uninstall_win.hpp"
#include "state/state.hpp"
#include "wizard/effects.hpp"
#include "wizard/window_win.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Load DLLs from the system folder only: a planted DLL beside the downloaded setup program
    // must never be picked up.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The window, its queue and every window call stay on this thread, the one that runs main.
    fault::arm();

    wizard::WizardState& w = wizard::ws();
    w.uninstallMode = engine::isUninstallMode();
    if (!w.uninstallMode) {
        if (auto found = engine::detectInstall(HKEY_CURRENT_USER)) {
            w.installFound = true;
            w.existingDir = std::move(found->dir);
            w.existingVersion = std::move(found->version);
            w.state = wizard::stExisting;
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);   // never undone: the process ends with it
    // The manifest asks for per-monitor awareness (the window scales itself); where it is not
    // read this gives the system's DPI at least. Never a bitmap stretched by the system.
    SetProcessDPIAware();

    if (w.uninstallMode) {
        // Asked before the confirmation page, as an uninstaller started where nothing is
        // installed says so at once: a folder that is no installation of ours is never offered
        // for removal, and the message says where the installation is.
        if (platform::Status no =
                removal::checkInstallation(platform::folderPart(engine::exePath()), HKEY_CURRENT_USER)) {
            wizard::fx::alert(engine::errorCaption, no->message);
            return 0;
        }
    }

    if (platform::Status err = wizard::openWindow()) {
        wizard::fx::alert(engine::errorCaption, err->message);
        wizard::freeResources();
        return 0;
    }
    wizard::messageLoop();
    // Icon, cursor, class and COM go with the process.
    wizard::freeResources();
    // Our own file could not go while the finished page was open: start the folder's removal
    // once more now that the window is closed and the process is about to end.
    removal::startDelayedRemoval();
    return 0;
}
