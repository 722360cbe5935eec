// The real wizard window under test, opened by the program's own start-up code and closed so
// that the next test can open it again.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/error.hpp"
#include "state/state.hpp"
#include "test_state.hpp"
#include "wizard/window_win.hpp"

namespace wizardwindow {

// The record of the window under test; static, as the program's, since the window keeps it.
inline state::WizardState record;

inline HWND mainWindow() { return reinterpret_cast<HWND>(record.mainWnd.load()); }

// A fresh record in either mode, and the window for it.
inline void open(bool uninstallMode) {
    state::resetForTest(record);
    record.uninstallMode = uninstallMode;
    if (uninstallMode) record.state = state::stConfirm;
    platform::Status err = wizard::openWindow(record);
    ASSERT_FALSE(err) << err->message;
    ASSERT_TRUE(mainWindow());
}

// The window and its class and resources gone; what the destruction queued (its quit message
// among it) is taken off the queue.
inline void close() {
    if (HWND w = mainWindow()) DestroyWindow(w);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
    UnregisterClassW(wizard::windowClass, GetModuleHandleW(nullptr));
    wizard::freeResources();
}

}   // namespace wizardwindow
