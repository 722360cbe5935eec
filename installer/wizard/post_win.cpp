/*
 * Queues a message for the window without waiting for its handling.
 */
#include <windows.h>

#include "wizard/state.hpp"

namespace wizard {

void postToWindow(handle wnd, unsigned msg) { PostMessageW(reinterpret_cast<HWND>(wnd), msg, 0, 0); }

} // namespace wizard
