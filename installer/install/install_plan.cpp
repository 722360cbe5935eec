#include "install/install_plan.hpp"

#include "engine/names.hpp"
#include "platform/concat.hpp"

namespace install {

using engine::exitCode;
using engine::fileKind;
using platform::concat;

namespace {

// The first thing that stops the install before anything is written, in the order the user
// would want to hear of them: a damaged download, a removal still to come, our two names taken,
// the user's files in a folder the uninstaller would remove whole.
std::optional<stopped> firstStop(const installFacts& f, bool update) {
    if (f.payloadMissing) return stopped{exitCode::damagedSetup, "安装程序损坏：缺少程序文件。"};
    if (!f.payloadProblem.empty()) return stopped{exitCode::damagedSetup, concat({damagedSetupText, f.payloadProblem})};
    // The removal would delete what we write.
    if (f.removalPending)
        return stopped{exitCode::writeFailed,
                       concat({"上一次卸载仍要删除此文件夹：\n", f.dir, "\n\n请关闭卸载程序的窗口，稍后再安装。"})};
    if (f.appIsFolder)
        return stopped{exitCode::writeFailed,
                       concat({"所选文件夹中有一个名为「", engine::productExe, "」的文件夹，无法写入程序文件：\n",
                               f.app.path, "\n\n请选择其他文件夹。"})};
    // 卸载.exe is a common name: only our own is overwritten (and later deleted by ours).
    switch (f.installation.uninstaller) {
    case fileKind::foreign:
        return stopped{exitCode::foreignUninstaller,
                       "所选文件夹中已有其他程序的「卸载.exe」，安装会覆盖它。\n请选择其他文件夹。"};
    case fileKind::notAProgram:
        return stopped{exitCode::foreignUninstaller,
                       "所选文件夹中已有名为「卸载.exe」的其他文件（不是程序），安装会覆盖它。\n请选择其他文件夹。"};
    case fileKind::unknown:
        return stopped{exitCode::foreignUninstaller,
                       concat({"无法读取所选文件夹中的「卸载.exe」（可能正被其他程序使用，或没有权限），"
                               "无法确认它属于 Orvik-gauge仪表，安装不会覆盖它：\n",
                               f.uninstaller.path, "\n\n请选择其他文件夹，或稍后再试。"})};
    case fileKind::notAFile:
        return stopped{exitCode::writeFailed,
                       concat({"所选文件夹中有一个名为「卸载.exe」的文件夹，无法写入卸载程序：\n", f.uninstaller.path,
                               "\n\n请选择其他文件夹。"})};
    default: break;
    }
    // A folder named as the product's own is removed whole by the uninstaller: files the user
    // keeps in it would go with it, unless the folder already is our installation.
    if (f.entries && engine::takesOverUserFiles(f.dir, *f.entries, update))
        return stopped{
            exitCode::foreignFiles,
            concat({"所选文件夹中已有其他文件：\n", f.dir,
                    "\n\n卸载 Orvik-gauge仪表 时会删除整个文件夹，连同这些文件。\n请选择一个空文件夹或新的文件夹。"})};
    return std::nullopt;
}
}   // namespace

installPlan planInstall(const installFacts& f) {
    installPlan p;
    p.update = engine::isInstallation(f.installation);
    p.stop = firstStop(f, p.update);
    if (p.stop) return p;

    p.steps = {
        {stepKind::makeFolder, f.dir, 8, "正在创建安装目录…"},
        // The application may have been started since the caller looked.
        {stepKind::appMustNotRun, {}, -1, {}},
        {stepKind::writeApp, f.app.path, 28, "正在写入程序文件…"},
        {stepKind::writeUninstaller, f.uninstaller.path, 50, "正在写入卸载程序…"},
        {stepKind::startMenuShortcut, f.startMenuLnk.path, 68, "正在创建开始菜单快捷方式…"},
        f.desktopShortcut ? installStep{stepKind::desktopShortcut, f.desktopLnk.path, 82, "正在创建桌面快捷方式…"}
                          : installStep{stepKind::skipDesktopShortcut, {}, 82, "已跳过桌面快捷方式"},
        {stepKind::writeRecord, f.record.path, 92, "正在写入卸载信息…"},
        {stepKind::finish, {}, 100, "安装完成"},
    };
    if (p.update) return p;

    p.undoDirs = f.missingDirs;
    for (const target* t : {&f.app, &f.uninstaller, &f.startMenuLnk, &f.desktopLnk}) {
        if (t == &f.desktopLnk && !f.desktopShortcut) continue;
        if (!t->exists) p.undoFiles.push_back(t->path);
    }
    p.undoRecord = !f.record.exists;
    return p;
}

}   // namespace install
