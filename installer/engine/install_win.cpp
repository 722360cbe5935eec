#include "engine/install_win.hpp"

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <string>

#include "engine/appcontrol_win.hpp"
#include "engine/locations_win.hpp"
#include "engine/names.hpp"
#include "engine/paths.hpp"
#include "engine/payload_win.hpp"
#include "engine/registry_win.hpp"
#include "engine/shortcut_win.hpp"
#include "platform/files_win.hpp"
#include "wizard/state.hpp"

namespace engine {

namespace {
// Closes every message about a folder the user may not write to.
constexpr std::string_view protectedFolderHint =
    "\n\n若目标是 Program Files 等受保护目录，请用管理员身份运行本安装程序。";

// Ends the run: the window shows the text. Nothing done so far is undone.
void fail(std::string text) {
    wizard::ws().errorText.set(std::move(text));
    wizard::postToWindow(wizard::ws().mainWnd.load(), wizard::msgFailed);
}

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s += p;
    return s;
}

// The shell-link object needs COM on the thread that uses it. The worker's thread is its own,
// so it joins an apartment itself; without it every shortcut would go through PowerShell.
class comApartment {
public:
    comApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~comApartment() {
        if (ok_) CoUninitialize();
    }
    comApartment(const comApartment&) = delete;
    comApartment& operator=(const comApartment&) = delete;

private:
    bool ok_;
};

} // namespace

void runInstall() {
    wizard::WizardState& w = wizard::ws();
    const std::string dir = w.installDir.get();
    const std::string app = join({dir, productExe});
    const std::string uninstaller = join({dir, uninstallerExe});

    auto payload = appPayload();
    if (payload.empty()) return fail("安装程序损坏：缺少程序文件。");

    wizard::setProgress(8, "正在创建安装目录…");
    if (platform::Status s = platform::makeDirs(dir))
        return fail(cat({"无法创建安装目录：\n", dir, "\n\n", s->message, protectedFolderHint}));

    // The application may have been started since beginInstall looked.
    if (appRunning()) return fail("原程序仍在运行。请先点「停止」退出后再安装。");

    wizard::setProgress(28, "正在写入程序文件…");
    if (platform::Status s = platform::writeFile(app, payload))
        return fail(cat({"无法写入程序文件：\n", app, "\n\n", s->message, protectedFolderHint}));

    wizard::setProgress(50, "正在写入卸载程序…");
    // The running program's own bytes, payload included, copied piece by piece: holding the whole
    // file in memory would cost its size again in memory and time.
    bool ownFileFailed = false;
    if (platform::Status s = platform::copyFile(exePath(), uninstaller, ownFileFailed)) {
        if (ownFileFailed) return fail(cat({"无法读取安装程序自身：\n", s->message}));
        return fail(cat({"无法写入卸载程序：\n", uninstaller, "\n\n", s->message, protectedFolderHint}));
    }

    comApartment com;
    wizard::setProgress(68, "正在创建开始菜单快捷方式…");
    if (platform::Status s = createShortcut(startMenuLnk(), app, dir))
        return fail(cat({"无法创建开始菜单快捷方式：\n", s->message}));

    if (w.desktopShortcut.load()) {
        wizard::setProgress(82, "正在创建桌面快捷方式…");
        if (platform::Status s = createShortcut(desktopLnk(), app, dir))
            return fail(cat({"无法创建桌面快捷方式：\n", s->message}));
    } else {
        wizard::setProgress(82, "已跳过桌面快捷方式");
    }

    wizard::setProgress(92, "正在写入卸载信息…");
    if (platform::Status s = writeUninstallReg(dir)) return fail(s->message);

    wizard::setProgress(100, "安装完成");
    wizard::postToWindow(w.mainWnd.load(), wizard::msgDone);
}

} // namespace engine
