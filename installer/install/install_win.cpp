#include "install/install_win.hpp"

#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/appcontrol_win.hpp"
#include "engine/folder_rules.hpp"
#include "engine/installation.hpp"
#include "engine/installation_win.hpp"
#include "engine/locations_win.hpp"
#include "engine/log_win.hpp"
#include "engine/names.hpp"
#include "engine/packed.hpp"
#include "engine/pending_removal_win.hpp"
#include "engine/registry_win.hpp"
#include "engine/shortcut_win.hpp"
#include "platform/com_win.hpp"
#include "platform/files_win.hpp"
#include "platform/paths.hpp"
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

// The longest an uninstall's delayed removal of the folder runs: its tries take about fifteen
// seconds, each rd more on a slow disk.
constexpr unsigned long pendingRemovalBoundMs = 30000;

bool exists(const std::string& path) { return platform::statPath(path).has_value(); }

// What a fresh install made, so that a failed one takes it away again: the files and shortcuts
// that were not there before, the record, and the folders it made (only when left empty).
struct madeByRun {
    std::vector<std::string> files;   // in the order made
    std::vector<std::string> dirs;    // the deepest first
    bool record = false;
    HKEY registryRoot = nullptr;

    // The folder and every missing parent, as makeDirs is about to make them.
    void missingDirs(const std::string& dir) {
        for (std::string d = dir; !d.empty() && !platform::isRoot(d) && !exists(d); d = platform::parentOf(d)) {
            dirs.push_back(d);
            if (platform::parentOf(d) == d) break;
        }
    }
    void file(const std::string& path) {
        if (!exists(path)) files.push_back(path);
    }
    void undo() const {
        if (record) engine::deleteUninstallReg(registryRoot);
        for (auto f = files.rbegin(); f != files.rend(); ++f) DeleteFileW(platform::utf16Ptr(*f).c_str());
        for (const std::string& d : dirs) RemoveDirectoryW(platform::utf16Ptr(d).c_str());
    }
};

// What stands under one of our two names and stops the install before anything is written: its
// cause and text, or nothing.
struct inTheWay {
    engine::exitCode cause;
    std::string text;
};
std::optional<inTheWay> namesInTheWay(const std::string& app, const std::string& uninstaller,
                                      platform::retryBudget& budget) {
    using engine::exitCode;
    if (auto a = platform::statPath(app); a && a->isDir)
        return inTheWay{exitCode::writeFailed,
                        cat({"所选文件夹中有一个名为「", engine::productExe, "」的文件夹，无法写入程序文件：\n", app,
                             "\n\n请选择其他文件夹。"})};
    // 卸载.exe is a common name: only our own is overwritten (and later deleted by ours).
    switch (engine::fileKindOf(uninstaller, &budget)) {
    case engine::fileKind::foreign:
        return inTheWay{exitCode::foreignUninstaller,
                        "所选文件夹中已有其他程序的「卸载.exe」，安装会覆盖它。\n请选择其他文件夹。"};
    case engine::fileKind::notAProgram:
        return inTheWay{exitCode::foreignUninstaller,
                        "所选文件夹中已有名为「卸载.exe」的其他文件（不是程序），安装会覆盖它。\n请选择其他文件夹。"};
    case engine::fileKind::unknown:
        return inTheWay{exitCode::foreignUninstaller,
                        cat({"无法读取所选文件夹中的「卸载.exe」（可能正被其他程序使用，或没有权限），"
                             "无法确认它属于 Orvik-gauge仪表，安装不会覆盖它：\n",
                             uninstaller, "\n\n请选择其他文件夹，或稍后再试。"})};
    case engine::fileKind::notAFile:
        return inTheWay{exitCode::writeFailed, cat({"所选文件夹中有一个名为「卸载.exe」的文件夹，无法写入卸载程序：\n",
                                                    uninstaller, "\n\n请选择其他文件夹。"})};
    default: return std::nullopt;
    }
}

constexpr std::string_view appRunningText = "原程序仍在运行。请先点「停止」退出后再安装。";

constexpr std::string_view damagedText = "安装程序已损坏，请重新下载。\n\n";

// The application unpacked straight into its new file's memory, checked before the file counts.
platform::Status unpackInto(std::span<std::uint8_t> bytes, const void* block) {
    return engine::unpack(*static_cast<const engine::packedBlock*>(block), bytes);
}

}   // namespace

// A failure ends the run with its text. No file is left cut short: each is replaced whole or not
// at all. A fresh install takes away again what it made; an update keeps what it has written (the
// earlier version where nothing new took its place).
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

    // An uninstall's removal of this folder that is still to come would delete what we write.
    if (engine::removalPending(dir)) {
        out.step(4, "正在等待上一次卸载完成…");
        if (!engine::waitRemovalDone(dir, pendingRemovalBoundMs))
            return out.fail(exitCode::writeFailed,
                            cat({"上一次卸载仍要删除此文件夹：\n", dir, "\n\n请关闭卸载程序的窗口，稍后再安装。"}));
    }

    // Everything that would stop the install is checked before anything is written.
    if (auto way = namesInTheWay(app, uninstaller, budget)) return out.fail(way->cause, way->text);

    // A folder named as the product's own is removed whole by the uninstaller: files the user
    // keeps in it would go with it, unless the folder already is our installation. The log this
    // run writes into it is the program's own.
    const bool update = engine::isInstallation(engine::installationFactsOf(dir, j.registryRoot));
    if (auto names = platform::listDir(dir)) {
        std::erase_if(*names, [&](const std::string& n) { return engine::isLogFile(platform::join({dir, n})); });
        if (engine::takesOverUserFiles(dir, *names, update))
            return out.fail(exitCode::foreignFiles, cat({"所选文件夹中已有其他文件：\n", dir, userFilesHint}));
    }

    madeByRun made;
    made.registryRoot = j.registryRoot;
    if (!update) {
        made.missingDirs(dir);
        made.file(app);
        made.file(uninstaller);
        made.file(engine::startMenuLnk());
        if (j.desktopShortcut) made.file(engine::desktopLnk());
        made.record = engine::recordedInstallDir(j.registryRoot).empty();
    }
    auto failed = [&](exitCode cause, std::string_view text) {
        if (!update) made.undo();
        out.fail(cause, text);
    };

    out.step(8, "正在创建安装目录…");
    if (platform::Status s = platform::makeDirs(dir))
        return failed(folderCause(*s), cat({"无法创建安装目录：\n", dir, "\n\n", s->message, protectedFolderHint(*s)}));

    // The application may have been started since beginInstall looked.
    if (j.appRunning() || engine::appFileRunning(app)) return failed(exitCode::appRunning, appRunningText);

    out.step(28, "正在写入程序文件…");
    bool unpackFailed = false;
    if (platform::Status s = platform::writeFileInPlace(app, block.size, unpackInto, &block, unpackFailed, &budget)) {
        if (unpackFailed) return failed(exitCode::damagedSetup, cat({damagedText, s->message}));
        // Started between the look above and the write: its running file cannot be replaced.
        if (engine::appFileRunning(app)) return failed(exitCode::appRunning, appRunningText);
        return failed(writeCause(*s), cat({"无法写入程序文件：\n", app, "\n\n", s->message, protectedFolderHint(*s)}));
    }

    out.step(50, "正在写入卸载程序…");
    // The running program's own bytes, payload included, copied piece by piece: holding the whole
    // file in memory would cost its size again in memory and time.
    bool ownFileFailed = false;
    if (platform::Status s = platform::copyFile(engine::exePath(), uninstaller, ownFileFailed, &budget)) {
        if (ownFileFailed) return failed(exitCode::damagedSetup, cat({"无法读取安装程序自身：\n", s->message}));
        return failed(writeCause(*s),
                      cat({"无法写入卸载程序：\n", uninstaller, "\n\n", s->message, protectedFolderHint(*s)}));
    }

    // The shell-link object needs COM on the thread that uses it; without it every shortcut
    // would go through PowerShell.
    platform::comApartment com;
    out.step(68, "正在创建开始菜单快捷方式…");
    if (platform::Status s = engine::createShortcut(engine::startMenuLnk(), app, dir))
        return failed(writeCause(*s, exitCode::shortcutFailed), cat({"无法创建开始菜单快捷方式：\n", s->message}));

    if (j.desktopShortcut) {
        out.step(82, "正在创建桌面快捷方式…");
        if (platform::Status s = engine::createShortcut(engine::desktopLnk(), app, dir))
            return failed(writeCause(*s, exitCode::shortcutFailed), cat({"无法创建桌面快捷方式：\n", s->message}));
    } else {
        out.step(82, "已跳过桌面快捷方式");
    }

    out.step(92, "正在写入卸载信息…");
    if (platform::Status s = engine::writeUninstallReg(j.registryRoot, dir, block.size))
        return failed(exitCode::recordFailed, s->message);

    out.step(100, "安装完成");
    out.done();
}

}   // namespace install
