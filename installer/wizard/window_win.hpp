// The wizard window: its procedure, icon, error box, and the start-up steps that make it, shared
// by main and the tests so both open the window the same way.
#pragma once
#include <windows.h>

#include <vector>

#include "platform/error.hpp"
#include "render/layout.hpp"
#include "state/state.hpp"

namespace wizard {

inline constexpr wchar_t windowClass[] = L"OrvikSetupWizard";
// A screen reader's default action on a child: wParam is its action id (WM_APP + 5).
inline constexpr UINT msgAccAction = 0x8005;

// The window's procedure. The window's record comes with its creation (openWindow gives it as the
// creation parameter) and stays in the window's user data; messages before it go to the default.
LRESULT CALLBACK wndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// The modal error box, owned by the window (none: null). Takes ready UTF-16 texts and allocates
// nothing, so the fault guard can use it after an allocation failure.
void alertWide(HWND owner, const wchar_t* caption, const wchar_t* text);

// The window icon, looked up once and kept in w: "APP", resource 1, the program file's first
// icon, the system's application icon.
HICON loadAppIcon(state::WizardState& w);

// Start-up from the module handle to the hidden path field: handles, brushes, fonts, icon, class,
// the centred window and, in install mode, the path field (uninstall mode: installDir), all kept
// in w, the window's record for the rest of the process. The failure's text ("窗口类注册失败",
// "窗口创建失败: ...") is for the caller to show.
platform::Status openWindow(state::WizardState& w);
// Runs until the quit message (or an error of GetMessageW).
void messageLoop(state::WizardState& w);
// The wizard's keys, taken out of the queue before translation: Tab, Shift+Tab, Enter, Space and
// Esc for the window and the path field of w (keys.hpp). True when the message was used up.
bool handleKeyMessage(state::WizardState& w, const MSG& m);

// The answer to WM_GETOBJECT for OBJID_CLIENT: the client area's IAccessible (accessible_win.cpp),
// reading w.
LRESULT accessibleClient(state::WizardState& w, WPARAM wp);
// The child id of the element with the id on the page; CHILDID_SELF (0) when it is none of them.
LONG accessibleChild(const std::vector<render::element>& page, int id);
// Deletes the fonts and brushes, each only if it exists, in the order they were made.
void freeResources();

}   // namespace wizard
