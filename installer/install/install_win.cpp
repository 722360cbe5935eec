#include "install/install_win.hpp"

#include <windows.h>
#include <objbase.h>

#include <string>

#include "engine/appcontrol_win.hpp"
#include "engine/installation.hpp"
#include "engine/installation_win.hpp"
#include "engine/locations.hpp"
#include "engine/locations_win.hpp"
#include "engine/names.hpp"
#include "engine/packed.hpp"
#include "engine/registry_win.hpp"
#include "engine/shortcut_win.hpp"
#include "platform/com_win.hpp"
#include "platform/files_win.hpp"
#include "platform/wide_win.hpp"

namespace install {

namespace {
// Closes a message about a folder the user may not write to: after a denied access only. A
// missing drive, a bad name or a full disk is not helped by running as administrator.
std::string_view protectedFolderHint(const platform::Error& e) {
    if (e.code != ERROR_ACCESS_DENIED) return {};
    return "\n\n若目标是 Program Files 等受保护目录，请用管理员身份运行本安装程序。";
}
constexpr std::string_view userFilesHint =
    "\n\n卸载 Orvik-gauge仪表 时会删除整个文件夹，连同这些文件。\n请选择一个空文件夹或新的文件夹。";

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s += p;
    return s;
}

// A write's cause: a full disk has its own.
engine::exitCode writeCause(const platform::Error& e, engine::exitCode otherwise = engine::exitCode::writeFailed) {
    return platform::isDiskFull(e.code) ? engine::exitCode::diskFull : otherwise;
}

// The folder cannot be made because of the path itself (a file in its place or above it, a name
// the file system refuses, a drive that is not there), not for want of rights or room.
engine::exitCode folderCause(const platform::Error& e) {
    switch (e.code) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:   // what Wine answers for a drive that is not there
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return engine::exitCode::badFolder;
    default: return writeCause(e);
    }
}

constexpr std::string_view damagedText = "安装程序已损坏，请重新下载。\n\n";

// The application unpacked straight into its new file's memory, checked before the file counts.
platform::Status unpackInto(std::span<std::uint8_t> bytes, const void* block) {
    return engine::unpack(*static_cast<const engine::packedBlock*>(block), bytes);
}

}   // namespace

// A failure ends the run with its text; nothing done so far is undone, and no file is left cut
// short: each is replaced whole or not at all.
void runInstall(const job& j, const engine::sink& out) {
    const std::string& dir = j.dir;
    platform::retryBudget budget;   // the run's one wait for held files
    const std::string app = engine::appPath(dir);
    const std::string uninstaller = engine::uninstallerPath(dir);

    using engine::exitCode;
    engine::packedBlock block;
    if (j.payload.empty()) return out.fail(exitCode::damagedSetup, "安装程序损坏：缺少程序文件。");
    // The whole block is checked before anything is written: a damaged download changes nothing.
    if (platform::Status s = engine::readPacked(j.payload, block))
        return out.fail(exitCode::damagedSetup, cat({damagedText, s->message}));

    // 卸载.exe is a common name: another program's uninstaller is never overwritten (and later
    // deleted by ours). Checked before anything is written.
    if (engine::fileKindOf(uninstaller, &budget) == engine::fileKind::foreign)
        return out.fail(exitCode::foreignUninstaller,
                        "所选文件夹中已有其他程序的「卸载.exe」，安装会覆盖它。\n请选择其他文件夹。");

    // A folder named as the product's own is removed whole by the uninstaller: files the user
    // keeps in it would go with it, unless the folder already is our installation.
    if (auto names = platform::listDir(dir);
        names && engine::takesOverUserFiles(dir, *names,
                                            engine::isInstallation(engine::installationFactsOf(dir, j.registryRoot))))
        return out.fail(exitCode::foreignFiles, cat({"所选文件夹中已有其他文件：\n", dir, userFilesHint}));

    out.step(8, "正在创建安装目录…");
    if (platform::Status s = platform::makeDirs(dir))
        return out.fail(folderCause(*s),
                        cat({"无法创建安装目录：\n", dir, "\n\n", s->message, protectedFolderHint(*s)}));

    // The application may have been started since beginInstall looked.
    if (j.appRunning()) return out.fail(exitCode::appRunning, "原程序仍在运行。请先点「停止」退出后再安装。");

    out.step(28, "正在写入程序文件…");
    bool unpackFailed = false;
    if (platform::Status s = platform::writeFileInPlace(app, block.size, unpackInto, &block, unpackFailed, &budget)) {
        if (unpackFailed) return out.fail(exitCode::damagedSetup, cat({damagedText, s->message}));
        return out.fail(writeCause(*s),
                        cat({"无法写入程序文件：\n", app, "\n\n", s->message, protectedFolderHint(*s)}));
    }

    out.step(50, "正在写入卸载程序…");
    // The running program's own bytes, payload included, copied piece by piece: holding the whole
    // file in memory would cost its size again in memory and time.
    bool ownFileFailed = false;
    if (platform::Status s = platform::copyFile(engine::exePath(), uninstaller, ownFileFailed, &budget)) {
        if (ownFileFailed) return out.fail(exitCode::damagedSetup, cat({"无法读取安装程序自身：\n", s->message}));
        return out.fail(writeCause(*s),
                        cat({"无法写入卸载程序：\n", uninstaller, "\n\n", s->message, protectedFolderHint(*s)}));
    }

    // The shell-link object needs COM on the thread that uses it; without it every shortcut
    // would go through PowerShell.
    platform::comApartment com;
    out.step(68, "正在创建开始菜单快捷方式…");
    if (platform::Status s = engine::createShortcut(engine::startMenuLnk(), app, dir))
        return out.fail(writeCause(*s, exitCode::shortcutFailed), cat({"无法创建开始菜单快捷方式：\n", s->message}));

    if (j.desktopShortcut) {
        out.step(82, "正在创建桌面快捷方式…");
        if (platform::Status s = engine::createShortcut(engine::desktopLnk(), app, dir))
            return out.fail(writeCause(*s, exitCode::shortcutFailed), cat({"无法创建桌面快捷方式：\n", s->message}));
    } else {
        out.step(82, "已跳过桌面快捷方式");
    }

    out.step(92, "正在写入卸载信息…");
    if (platform::Status s = engine::writeUninstallReg(j.registryRoot, dir, block.size))
        return out.fail(exitCode::recordFailed, s->message);

    out.step(100, "安装完成");
    out.done();
}

}   // namespace install
