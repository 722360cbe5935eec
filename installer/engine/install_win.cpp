#include "engine/install_win.hpp"

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <string>

#include "engine/appcontrol_win.hpp"
#include "engine/locations.hpp"
#include "engine/locations_win.hpp"
#include "engine/names.hpp"
#include "engine/paths.hpp"
#include "engine/payload_win.hpp"
#include "engine/registry_win.hpp"
#include "engine/shortcut_win.hpp"
#include "engine/versioninfo.hpp"
#include "platform/com_win.hpp"
#include "platform/files_win.hpp"
#include "platform/wide_win.hpp"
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

// Whether the file at path is another program's: a program file whose version resource does not
// name this setup program. A missing file, or one that is no program at all (empty, cut short by
// an earlier failed copy), is none; one held by another program is looked at once it is free.
bool foreignProgram(const std::string& path) {
    std::wstring w = platform::utf16Ptr(path);
    platform::fileRetry retry;
    HMODULE m;
    while (!(m = LoadLibraryExW(w.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)))
        if (!retry.again(GetLastError())) return false;
    bool own = false;
    if (HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), RT_VERSION))   // VS_VERSION_INFO
        if (HGLOBAL g = LoadResource(m, r))
            if (const void* p = LockResource(g))
                own = isOwnVersionBlock({static_cast<const std::uint8_t*>(p), SizeofResource(m, r)});
    FreeLibrary(m);
    return !own;
}

} // namespace

void runInstall() {
    wizard::WizardState& w = wizard::ws();
    const std::string dir = w.installDir.get();
    const std::string app = appPath(dir);
    const std::string uninstaller = uninstallerPath(dir);

    auto payload = appPayload();
    if (payload.empty()) return fail("安装程序损坏：缺少程序文件。");

    // 卸载.exe is a common name: another program's uninstaller is never overwritten (and later
    // deleted by ours). Checked before anything is written.
    if (foreignProgram(uninstaller))
        return fail("所选文件夹中已有其他程序的「卸载.exe」，安装会覆盖它。\n请选择其他文件夹。");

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

    // The shell-link object needs COM on the thread that uses it; without it every shortcut
    // would go through PowerShell.
    platform::comApartment com;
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
