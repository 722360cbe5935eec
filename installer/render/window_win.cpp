/*
 * Sets up drawing, registers a window class and pumps the thread's messages. startDrawing comes
 * first, because it creates the brushes and the class takes the background brush.
 */
#include "render/window_win.hpp"

#include "render/draw_win.hpp"

namespace render {

std::int32_t startDrawing() {
    // Must precede the DPI query: a process that is not DPI aware is told 96.
    SetProcessDPIAware();
    const auto dpi = static_cast<std::int32_t>(GetDpiForSystem());
    createBrushes();
    createFonts(dpi);
    return dpi;
}

bool registerWindowClass(const wchar_t* name, WNDPROC proc, HINSTANCE inst, HICON icon, HCURSOR cursor) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = backgroundBrush();
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

void runMessages(bool (*takes)(void* context, const MSG& m), void* context) {
    MSG m{};
    // 0 is the quit message, -1 an error: both end the loop.
    while (static_cast<std::int32_t>(GetMessageW(&m, nullptr, 0, 0)) > 0) {
        // A message that takes claims is neither translated nor dispatched.
        if (takes && takes(context, m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}   // namespace render
