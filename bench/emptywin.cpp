// The memory baseline: a window of the wizard's size and style, built like the setup program, so
// that the difference is what the setup program itself costs.
//
//   emptywin.exe        an empty window
//   emptywin.exe text   the same window showing one line of Chinese text in the wizard's face
//                       (宋体, its body size): what any window that shows that text pays for the
//                       font (under Wine: the CJK font file's pages and the font engine), and no more
#include <windows.h>

namespace {
HFONT font = nullptr;

LRESULT CALLBACK wndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT:
        if (font) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            RECT r{24, 24, 576, 48};
            DrawTextW(dc, L"Orvik-gauge仪表 安装程序", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
            EndPaint(h, &ps);
            return 0;
        }
        break;
    }
    return DefWindowProcW(h, m, w, l);
}
}   // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR args, int) {
    if (lstrcmpW(args, L"text") == 0)
        font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, VARIABLE_PITCH, L"宋体");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"OrvikBenchEmpty";
    RegisterClassExW(&wc);
    int x = (GetSystemMetrics(SM_CXSCREEN) - 600) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 520) / 2;
    CreateWindowExW(0, L"OrvikBenchEmpty", L"empty", WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 600,
                    520, nullptr, nullptr, inst, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
