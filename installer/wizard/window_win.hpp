// The wizard window: its procedure, icon, error box, and the start-up steps that make it, shared
// by main and the tests so both open the window the same way.
#pragma once
#include <windows.h>

#include "platform/error.hpp"

namespace wizard {

inline constexpr wchar_t windowClass[] = L"OrvikSetupWizard";

LRESULT CALLBACK wndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// The modal error box owned by mainWnd (none while it is 0). Takes ready UTF-16 texts and
// allocates nothing, so the fault guard can use it after an allocation failure.
void alertWide(const wchar_t* caption, const wchar_t* text);

// The window icon, looked up once: "APP", resource 1, the program file's first icon, the
// system's application icon.
HICON loadAppIcon();
void applyWindowIcon(HWND wnd);

// Start-up from the module handle to the hidden path field: handles, brushes, fonts, icon, class,
// the centred window and, in install mode, the path field (uninstall mode: installDir). The
// failure's text ("窗口类注册失败", "窗口创建失败: ...") is for the caller to show.
platform::Status openWindow();
// Runs until the quit message (or an error of GetMessageW).
void messageLoop();
// Deletes the fonts and brushes, each only if it exists, in the order they were made.
void freeResources();

} // namespace wizard
