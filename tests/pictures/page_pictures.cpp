// Pictures of the wizard's pages for the README (docs/pages): the window's painter draws each
// named page, from fixed and plausible state, into a memory bitmap of the client area, saved as
// a 24-bit BMP in the given folder. The path field is the system's edit control: its own
// drawing is copied into the picture where the window shows it. The display's DPI is the
// prefix's.
// usage: page_pictures <folder> <name>...   (the names: see pictures[] below)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/product/texts.hpp"
#include "platform/wide_win.hpp"
#include "platform/paths.hpp"
#include "render/draw_win.hpp"
#include "render/layout.hpp"
#include "render/paint_win.hpp"
#include "state/state.hpp"
#include "wizard/window_win.hpp"

using namespace state;
using namespace wizard;

namespace {

// The record of the one window that draws every picture.
WizardState record;

// A user's default folder, the same on every machine.
constexpr char folder[] = "C:\\Users\\linwei\\AppData\\Local\\Programs\\Orvik-gauge仪表";

struct picture {
    const char* name;
    bool uninstallMode;
    state::page page;
    bool busy;
    std::int64_t progress;
    std::string_view status;   // the line under the bar: a step the workers report at that progress
};
const picture pictures[] = {
    {"install-welcome", false, stWelcome, false, 0, ""},
    {"install-folder", false, stFolder, false, 0, ""},
    {"install-installing", false, stInstalling, true, 50, engine::texts::steps::writingUninstaller},
    {"install-done", false, stDone, false, 100, ""},
    {"install-existing", false, stExisting, false, 0, ""},
    {"install-app-running", false, stAppRunning, false, 0, ""},
    {"uninstall-confirm", true, stConfirm, false, 0, ""},
    {"uninstall-removing", true, stRemoving, true, 46, engine::texts::steps::removingSettings},
    {"uninstall-removed", true, stRemoved, false, 100, ""},
};

// The state record as the window shows the picture's page.
void setState(const picture& p) {
    WizardState& w = record;
    w.uninstallMode = p.uninstallMode;
    w.state = p.page;
    w.busy = p.busy;
    w.stopping = false;
    w.installFound = p.page == stExisting;
    w.desktopShortcut = true;
    w.progress = p.progress;
    w.statusText.set(std::string(p.status));
    w.installDir.set(folder);
    w.existingDir = folder;
    w.existingVersion = "1.1.0";
    w.focus = 0;   // as before any key: no focus mark
}

// The pixels that paint draws into a memory bitmap of W x H.
template <typename Paint>
std::vector<std::uint32_t> capture(int W, int H, Paint paint) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = -H;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> out;
    if (dc && bmp) {
        HGDIOBJ prev = SelectObject(dc, bmp);
        paint(dc);
        GdiFlush();
        const auto* px = static_cast<const std::uint32_t*>(bits);
        out.assign(px, px + std::size_t(W) * std::size_t(H));
        SelectObject(dc, prev);
    }
    if (bmp) DeleteObject(bmp);
    if (dc) DeleteDC(dc);
    return out;
}

// The client area as the screen would show it: the painter's page, and on the folder page the
// path field on top.
std::vector<std::uint32_t> draw(HWND wnd, const picture& p, int W, int H) {
    return capture(W, H, [&](HDC dc) {
        render::paintWizard(record, wnd, dc);
        if (!p.uninstallMode && p.page == stFolder) {
            // Shown and painted on the (private) screen, then copied with its frame: Wine's
            // WM_PRINT leaves out the frame that the client edge draws.
            HWND edit = reinterpret_cast<HWND>(record.pathEdit);
            ShowWindow(edit, SW_SHOWNA);
            RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            RECT r{};
            GetWindowRect(edit, &r);
            MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
            HDC screen = GetWindowDC(edit);
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, screen, 0, 0, SRCCOPY);
            ReleaseDC(edit, screen);
            ShowWindow(edit, SW_HIDE);
        }
    });
}

// The passive run's window (--passive): a step under way, and a failure's text, which makes the
// window as tall as it needs. A borderless window of the client's size stands in for it.
struct progressPicture {
    const char* name;
    render::progressView v;
};
const progressPicture progressPictures[] = {
    {"passive-installing", {std::string(engine::texts::steps::writingApp), 28, false}},
    {"passive-failure", {engine::texts::folder::badName({platform::nameFault::deviceName, "NUL", 0}), 0, true}},
};

bool saveBmp(const std::wstring& path, const std::vector<std::uint32_t>& px, int W, int H);

bool drawProgress(const progressPicture& p, const std::string& folderOut) {
    const std::int32_t dpi = render::drawDpi();
    int W = render::scale(render::progressWidth, dpi), H = render::scale(render::progressMinHeight, dpi);
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, W, H, nullptr, nullptr, nullptr, nullptr);
    if (!wnd) return false;
    H = render::progressHeightFor(p.v, wnd);
    SetWindowPos(wnd, nullptr, 0, 0, W, H, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    const std::vector<std::uint32_t> px = capture(W, H, [&](HDC dc) { render::paintProgress(p.v, wnd, dc); });
    DestroyWindow(wnd);
    return !px.empty() && saveBmp(platform::utf16Ptr(folderOut + "\\" + p.name + ".bmp"), px, W, H);
}

// A 24-bit bottom-up BMP, the form every image tool reads.
bool saveBmp(const std::wstring& path, const std::vector<std::uint32_t>& px, int W, int H) {
    const int stride = (W * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    fh.bfType = 0x4D42;   // "BM"
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + DWORD(stride) * DWORD(H);
    ih.biSize = sizeof ih;
    ih.biWidth = W;
    ih.biHeight = H;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    std::vector<unsigned char> data(fh.bfSize);
    std::memcpy(data.data(), &fh, sizeof fh);
    std::memcpy(data.data() + sizeof fh, &ih, sizeof ih);
    for (int y = 0; y < H; ++y) {
        unsigned char* row = data.data() + fh.bfOffBits + std::size_t(H - 1 - y) * std::size_t(stride);
        for (int x = 0; x < W; ++x) {
            const std::uint32_t c = px[std::size_t(y) * std::size_t(W) + std::size_t(x)];
            row[3 * x] = c & 0xFF;   // blue, green, red
            row[3 * x + 1] = (c >> 8) & 0xFF;
            row[3 * x + 2] = (c >> 16) & 0xFF;
        }
    }
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, data.data(), DWORD(data.size()), &written, nullptr) && written == data.size();
    return CloseHandle(f) && ok;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: page_pictures <folder> <name>...\n");
        return 2;
    }
    // One install-mode window for every picture: its path field is the folder page's.
    record.uninstallMode = false;
    if (platform::Status err = openWindow(record)) {
        std::fprintf(stderr, "the window did not open: %s\n", err->message.c_str());
        return 1;
    }
    HWND wnd = reinterpret_cast<HWND>(record.mainWnd.load());
    SetWindowTextW(reinterpret_cast<HWND>(record.pathEdit), platform::utf16Ptr(folder).c_str());
    RECT client{};
    GetClientRect(wnd, &client);
    const int W = client.right, H = client.bottom;

    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const picture* p = nullptr;
        for (const picture& q : pictures)
            if (std::strcmp(q.name, argv[i]) == 0) p = &q;
        const progressPicture* progress = nullptr;
        for (const progressPicture& q : progressPictures)
            if (std::strcmp(q.name, argv[i]) == 0) progress = &q;
        if (progress) {
            if (!drawProgress(*progress, argv[1])) {
                std::fprintf(stderr, "could not draw or write %s\n", progress->name);
                ++failed;
            }
            continue;
        }
        if (!p) {
            std::fprintf(stderr, "no such page: %s\n", argv[i]);
            ++failed;
            continue;
        }
        setState(*p);
        const std::vector<std::uint32_t> px = draw(wnd, *p, W, H);
        const std::string path = std::string(argv[1]) + "\\" + p->name + ".bmp";
        if (px.empty() || !saveBmp(platform::utf16Ptr(path), px, W, H)) {
            std::fprintf(stderr, "could not draw or write %s\n", path.c_str());
            ++failed;
        }
    }
    DestroyWindow(wnd);
    freeResources();
    return failed ? 1 : 0;
}
