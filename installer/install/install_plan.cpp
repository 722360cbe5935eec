#include "install/install_plan.hpp"

#include <algorithm>

#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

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

// Where the path limit falls: a file's full path, ".new" included, below MAX_PATH.
constexpr std::size_t maxPath = 259;

std::size_t longestPath(const installFacts& f) {
    std::size_t longest = 0;
    for (const appFile& a : f.otherFiles)
        longest = std::max(longest, platform::utf16Length(platform::join({f.dir, a.name})));
    return longest + platform::utf16Length(platform::newFileSuffix);
}

// A folder under the name of one of the application's files, or a file under a subfolder's.
std::string nameTaken(const installFacts& f) {
    for (const appFile& a : f.otherFiles)
        if (a.isFolder) return platform::join({f.dir, a.name});
    return f.subfolderTaken;
}

bool sameName(std::string_view a, std::string_view b) { return platform::equalFold(a, b); }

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
    if (const std::string taken = nameTaken(f); !taken.empty())
        return stopped{exitCode::writeFailed, texts::fileNameTaken(taken)};
    if (longestPath(f) > maxPath) return stopped{exitCode::badFolder, std::string(engine::texts::folder::tooLong)};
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
    // A fresh install overwrites only the program file it may find (a download of it): any other
    // of its names already taken is someone else's file, which the uninstaller would delete.
    if (!update)
        for (const appFile& a : f.otherFiles)
            if (a.exists)
                return stopped{exitCode::foreignFiles, texts::listedFileTaken(platform::join({f.dir, a.name}))};
    // Both new files are written before either takes its place: a disk that cannot hold them
    // both is found now, not half-way.
    if (f.disk)
        if (const std::uint64_t needed = roomNeeded(f); f.disk->free < needed)
            return stopped{exitCode::diskFull, texts::noRoom(f.dir, needed, f.disk->free)};
    if (f.appRunning && !f.mayStopApp) return stopped{exitCode::appRunning, std::string(texts::appRunning)};
    return std::nullopt;
}
}   // namespace

std::uint64_t roomNeeded(std::uint64_t appSize, std::uint64_t uninstallerSize, std::uint64_t cluster) {
    return sum(wholeClusters(appSize, cluster), wholeClusters(uninstallerSize, cluster));
}

std::uint64_t roomNeeded(const installFacts& f) {
    std::uint64_t needed = roomNeeded(f.appSize, f.uninstallerSize, f.disk ? f.disk->cluster : 0);
    for (const appFile& a : f.otherFiles) needed = sum(needed, wholeClusters(a.size, f.disk ? f.disk->cluster : 0));
    return needed;
}

std::vector<std::string> subfoldersOf(const std::vector<std::string>& names) {
    std::vector<std::string> dirs;
    for (const std::string& name : names)
        for (std::size_t at = name.find('\\'); at != name.npos; at = name.find('\\', at + 1)) {
            const std::string dir = name.substr(0, at);
            if (std::none_of(dirs.begin(), dirs.end(), [&](const std::string& d) { return sameName(d, dir); }))
                dirs.push_back(dir);
        }
    return dirs;
}

installPlan planInstall(const installFacts& f) {
    installPlan p;
    p.update = engine::isInstallation(f.installation);
    p.stop = firstStop(f, p.update);
    if (p.stop) return p;

    p.steps = {
        {stepKind::makeFolder, f.dir, 8, steps::creatingFolder},
    };
    for (const target& d : f.subfolders)
        if (!d.exists) p.steps.push_back({stepKind::makeFolder, d.path, -1, {}});
    p.steps.insert(p.steps.end(), {
                                      {stepKind::writeApp, f.app.path, 28, steps::writingApp},
                                      {stepKind::writeUninstaller, f.uninstaller.path, 50, steps::writingUninstaller},
                                  });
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
    // Subfolders the run makes go again after a failure where they are left empty, deepest first.
    for (auto d = f.subfolders.rbegin(); d != f.subfolders.rend(); ++d)
        if (!d->exists) p.undoDirs.push_back(d->path);
    if (p.update) {
        for (const std::string& old : f.installedNames) {
            const bool kept = sameName(old, engine::productExe) ||
                              std::any_of(f.otherFiles.begin(), f.otherFiles.end(),
                                          [&](const appFile& a) { return sameName(a.name, old); });
            if (!kept) p.dropFiles.push_back(platform::join({f.dir, old}));
        }
        return p;
    }

    p.undoDirs.insert(p.undoDirs.end(), f.missingDirs.begin(), f.missingDirs.end());
    for (const target* t : {&f.startMenuLnk, &f.desktopLnk}) {
        if (t == &f.desktopLnk && !f.desktopShortcut) continue;
        if (!t->exists) p.undoFiles.push_back(t->path);
    }
    p.undoRecord = !f.record.exists;
    return p;
}

}   // namespace install
