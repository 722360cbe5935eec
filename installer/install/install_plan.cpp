#include "install/install_plan.hpp"

#include "engine/texts.hpp"

namespace install {

using engine::exitCode;
using engine::fileKind;
namespace steps = engine::texts::steps;
namespace texts = engine::texts::install;

namespace {

// The first thing that stops the install before anything is written, in the order the user
// would want to hear of them: a damaged download, a removal still to come, our two names taken,
// the user's files in a folder the uninstaller would remove whole.
std::optional<stopped> firstStop(const installFacts& f, bool update) {
    if (f.payloadMissing) return stopped{exitCode::damagedSetup, std::string(texts::payloadMissing)};
    if (!f.payloadProblem.empty()) return stopped{exitCode::damagedSetup, texts::damaged(f.payloadProblem)};
    // The removal would delete what we write.
    switch (f.removal) {
    case engine::pendingRemoval::underWay: return stopped{exitCode::writeFailed, texts::removalPending(f.dir)};
    case engine::pendingRemoval::pageOpen: return stopped{exitCode::writeFailed, texts::uninstallerPageOpen(f.dir)};
    case engine::pendingRemoval::unknown: return stopped{exitCode::writeFailed, texts::removalUnknown(f.dir)};
    case engine::pendingRemoval::none: break;
    }
    if (f.appIsFolder) return stopped{exitCode::writeFailed, texts::appNameTaken(f.app.path)};
    // 卸载.exe is a common name: only our own is overwritten (and later deleted by ours).
    switch (f.installation.uninstaller) {
    case fileKind::foreign: return stopped{exitCode::foreignUninstaller, std::string(texts::foreignUninstaller)};
    case fileKind::notAProgram:
        return stopped{exitCode::foreignUninstaller, std::string(texts::uninstallerNotAProgram)};
    case fileKind::unknown:
        return stopped{exitCode::foreignUninstaller, texts::uninstallerUnreadable(f.uninstaller.path)};
    case fileKind::notAFile: return stopped{exitCode::writeFailed, texts::uninstallerNameTaken(f.uninstaller.path)};
    default: break;
    }
    // A folder named as the product's own is removed whole by the uninstaller: files the user
    // keeps in it would go with it, unless the folder already is our installation.
    if (f.entries && engine::takesOverUserFiles(f.dir, *f.entries, update))
        return stopped{exitCode::foreignFiles, texts::userFiles(f.dir)};
    return std::nullopt;
}
}   // namespace

installPlan planInstall(const installFacts& f) {
    installPlan p;
    p.update = engine::isInstallation(f.installation);
    p.stop = firstStop(f, p.update);
    if (p.stop) return p;

    p.steps = {
        {stepKind::makeFolder, f.dir, 8, steps::creatingFolder},
        // The application may have been started since the caller looked.
        {stepKind::appMustNotRun, {}, -1, {}},
        {stepKind::writeApp, f.app.path, 28, steps::writingApp},
        {stepKind::writeUninstaller, f.uninstaller.path, 50, steps::writingUninstaller},
        {stepKind::startMenuShortcut, f.startMenuLnk.path, 68, steps::creatingStartMenuShortcut},
        f.desktopShortcut
            ? installStep{stepKind::desktopShortcut, f.desktopLnk.path, 82, steps::creatingDesktopShortcut}
            : installStep{stepKind::skipDesktopShortcut, {}, 82, steps::skippedDesktopShortcut},
        {stepKind::writeRecord, f.record.path, 92, steps::writingRecord},
        {stepKind::finish, {}, 100, steps::installed},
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
