// What every window of the program starts with, the wizard's and the passive run's alike: DPI
// awareness, the brushes and fonts, the window class, the message loop.
#pragma once
#include <windows.h>

#include <cstdint>

namespace render {

// The process aware of the display's DPI (the manifest asks for per-monitor awareness; where it is
// not read this gives the system's DPI at least: never a bitmap stretched by the system), and the
// brushes and fonts for the primary screen's DPI, which it returns.
std::int32_t startDrawing();

// A window class of the program: the arrow, the background brush and the icon given; no
// CS_DBLCLKS (the two releases of a double click are two clicks). False when the system refuses it.
bool registerWindowClass(const wchar_t* name, WNDPROC proc, HINSTANCE inst, HICON icon, HCURSOR cursor);

// The thread's messages until the quit message (or an error of GetMessageW). A message that
// takes (when given) handles is not dispatched.
void runMessages(bool (*takes)(void* context, const MSG& m) = nullptr, void* context = nullptr);

}   // namespace render
