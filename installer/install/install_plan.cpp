#include "install/install_plan.hpp"

#include "engine/texts.hpp"

namespace install {

using engine::exitCode;
using engine::fileKind;
namespace steps = engine::texts::steps;
namespace texts = engine::texts::install;

namespace {

constexpr std::uint64_t most = ~std::uint64_t(0);

std::uint64_t sum(std::uint64_t a, std::uint64_t b) { return a > most - b ? most : a + b; }

std::uint64_t wholeClusters(std::uint64_t bytes, std::uint64_t cluster) {
    if (cluster == 0 || bytes % cluster == 0) return bytes;
    return sum(bytes, cluster - bytes % cluster);
}

// The first thing that stops the install before anything is done, in the order the user would
// want to hear of them: a damaged download, a removal still to come, our two names taken, the
// user's files in a folder the uninstaller would remove whole, a disk without the room; and only
// when none of them does, the running application that the user is to end first.
std::optional<stopped> firstStop(const installFacts& f, bool update) {
    if (f.payloadMissing) return stopped{exitCode::damagedSetup, std::string(texts::payloadMissing)};
    if (!f.payloadProblem.empty()) return stopped{exitCode::damagedSetup, texts::damaged(f.payloadProblem)};
    if (!f.ownFileProblem.empty()) return stopped{exitCode::damagedSetup, texts::damaged(f.ownFileProblem)};
    if (!f.ownFileUnreadable.empty())
        return stopped{exitCode::damagedSetup, texts::ownFileUnreadable(f.ownFileUnreadable)};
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
    // Both new files are written before either takes its place: a disk that cannot hold them
    // both is found now, not half-way.
    if (f.disk)
        if (const std::uint64_t needed = roomNeeded(f.appSize, f.uninstallerSize, f.disk->cluster);
            f.disk->free < needed)
            return stopped{exitCode::diskFull, texts::noRoom(f.dir, needed, f.disk->free)};
    if (f.appRunning && !f.mayStopApp) return stopped{exitCode::appRunning, std::string(texts::appRunning)};
    return std::nullopt;
}
}   // namespace

std::uint64_t roomNeeded(std::uint64_t appSize, std::uint64_t uninstallerSize, std::uint64_t cluster) {
    return sum(wholeClusters(appSize, cluster), wholeClusters(uninstallerSize, cluster));
}

installPlan planInstall(const installFacts& f) {
    installPlan p;
    p.update = engine::isInstallation(f.installation);
    p.stop = firstStop(f, p.update);
    if (p.stop) return p;

    p.steps = {
        {stepKind::makeFolder, f.dir, 8, steps::creatingFolder},
        {stepKind::writeApp, f.app.path, 28, steps::writingApp},
        {stepKind::writeUninstaller, f.uninstaller.path, 50, steps::writingUninstaller},
    };
    // Ended as late as can be: a write that fails leaves it running.
    if (f.appRunning) p.steps.push_back({stepKind::stopApp, f.app.path, -1, steps::stoppingApp});
    p.steps.insert(
        p.steps.end(),
        {
            // The application may have been started since the facts were gathered.
            {stepKind::appMustNotRun, {}, -1, {}},
            {stepKind::replaceFiles, {}, -1, {}},
            {stepKind::startMenuShortcut, f.startMenuLnk.path, 68, steps::creatingStartMenuShortcut},
            f.desktopShortcut
                ? installStep{stepKind::desktopShortcut, f.desktopLnk.path, 82, steps::creatingDesktopShortcut}
                : installStep{stepKind::skipDesktopShortcut, {}, 82, steps::skippedDesktopShortcut},
            {stepKind::writeRecord, f.record.path, 92, steps::writingRecord},
            {stepKind::finish, {}, 100, steps::installed},
        });
    if (p.update) return p;

    p.undoDirs = f.missingDirs;
    for (const target* t : {&f.startMenuLnk, &f.desktopLnk}) {
        if (t == &f.desktopLnk && !f.desktopShortcut) continue;
        if (!t->exists) p.undoFiles.push_back(t->path);
    }
    p.undoRecord = !f.record.exists;
    return p;
}

}   // namespace install
