// Stand-in for the real Orvik-gauge仪表 application: the setup program's default payload and the
// tests' running application.
//
//   OrvikSampleApp.exe [--class NAME]... [--no-window] [--ignore-close]
//
// Without --class it opens one window of class "Vistrel". --no-window keeps only the process.
// --ignore-close refuses WM_CLOSE, so that only a forced taskkill ends it. Otherwise WM_CLOSE
// ends the process at once: its windows go with it, so nobody sees a window gone while the
// file is still in use.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {
bool ignoreClose = false;

LRESULT CALLBACK wndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_CLOSE:
        if (!ignoreClose) ExitProcess(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        DrawTextW(dc, L"Orvik-gauge仪表 (stand-in for the real application)", -1, &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, m, w, l);
}
}   // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const wchar_t* classes[8];
    int nclasses = 0;
    bool noWindow = false;
    for (int i = 1; argv && i < argc; ++i) {
        if (!wcscmp(argv[i], L"--class") && i + 1 < argc && nclasses < 8)
            classes[nclasses++] = argv[++i];
        else if (!wcscmp(argv[i], L"--no-window"))
            noWindow = true;
        else if (!wcscmp(argv[i], L"--ignore-close"))
            ignoreClose = true;
    }
    if (noWindow) {
        Sleep(INFINITE);
        return 0;
    }
    if (nclasses == 0) classes[nclasses++] = L"Vistrel";
    for (int i = 0; i < nclasses; ++i) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = wndProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = classes[i];
        RegisterClassExW(&wc);
        CreateWindowExW(0, classes[i], L"Orvik-gauge仪表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40 + 30 * i, 40 + 30 * i,
                        420, 160, nullptr, nullptr, inst, nullptr);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
