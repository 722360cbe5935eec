#include "quiet_win.hpp"

#include <windows.h>

#include <string>

#include "engine/product/exitcodes.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/places/installdir.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/product/names.hpp"
#include "engine/payload/payload_win.hpp"
#include "engine/product/versions.hpp"
#include "engine/installation/registry_win.hpp"
#include "engine/product/texts.hpp"
#include "install/install_win.hpp"
#include "platform/decimal.hpp"
#include "platform/unicode.hpp"
#include "removal/uninstall_win.hpp"

namespace quiet {

namespace {
using engine::exitCode;
namespace texts = engine::texts;

// The run's observer, when a window shows it; set once by run before any work.
const engine::observer* shown = nullptr;

// A step: to the log, and to the window.
void step(std::int64_t percent, std::string_view text) {
    engine::logLine(text);
    if (shown && shown->step) shown->step(shown->context, percent, text);
}

// A failure's text: to the log, and to the window.
void problem(std::string_view text) {
    engine::logLine(text);
    if (shown && shown->failed) shown->failed(shown->context, text);
}

// What the worker reported last: its steps and what it left go to the log, its end to the exit
// code.
struct outcome {
    exitCode code = exitCode::failed;   // stays so if the worker never said how it ended
    bool left = false;                  // a path stays that the run meant to remove

    engine::sink sink() {
        engine::sink s;
        s.context = this;
        s.progress = [](void*, std::int64_t percent, std::string_view text) { step(percent, text); };
        s.finished = [](void* c) { static_cast<outcome*>(c)->code = exitCode::ok; };
        s.failed = [](void* c, exitCode cause, std::string_view text) {
            problem(text);
            static_cast<outcome*>(c)->code = cause;
        };
        s.left = [](void* c, std::string_view path) {
            problem(std::string(texts::log::leftBehind) + std::string(path));
            static_cast<outcome*>(c)->left = true;
        };
        return s;
    }
    // A run that ended well but left something says so with a code of its own.
    exitCode result() const { return code == exitCode::ok && left ? exitCode::leftBehind : code; }
};

int finish(exitCode code) {
    engine::logLine({texts::log::exitedWith, platform::decimal(static_cast<int>(code))});
    return static_cast<int>(code);
}

int fail(exitCode code, std::string_view text) {
    problem(text);
    return finish(code);
}

// The folder engine::decideFolder takes, through the rules the wizard's folder page applies.
exitCode chooseFolder(const engine::switches& sw, std::string& dir) {
    engine::folderChoice choice{sw.dir, std::nullopt, engine::defaultInstallDir()};
    if (auto found = engine::detectInstall(HKEY_CURRENT_USER)) choice.recordedDir = std::move(found->dir);
    engine::resolvedFolder chosen = engine::resolveInstallDir(engine::decideFolder(choice));
    if (!chosen.problem.empty()) {
        problem(chosen.problem);
        return exitCode::badFolder;
    }
    dir = std::move(chosen.dir);
    return exitCode::ok;
}

int install(const engine::switches& sw) {
    std::string dir;
    if (exitCode c = chooseFolder(sw, dir); c != exitCode::ok) return finish(c);
    engine::logLine({texts::log::installFolder, dir});
    if (auto found = engine::detectInstall(HKEY_CURRENT_USER);
        found && engine::isLaterVersion(found->version, engine::appVersion))
        engine::logLine({texts::log::downgrade, found->version});

    install::job j;
    j.dir = dir;
    j.desktopShortcut = sw.desktopShortcut;
    j.payload = engine::appPayload();
    j.app = engine::installPolicy(true);
    outcome result;
    install::runInstall(j, result.sink());
    return finish(result.code);
}

int uninstall() {
    outcome result;
    removal::runUninstall({}, result.sink());
    return finish(result.result());
}
}   // namespace

int run(const engine::switches& sw, const engine::observer* view) {
    shown = view;
    // --quiet wins over --passive (main runs it quiet): the header says which way the run went.
    const bool passive = sw.passive && !sw.quiet;
    if (sw.uninstall)
        engine::logLine(passive ? texts::log::passiveUninstallStarted : texts::log::quietUninstallStarted);
    else
        engine::logLine(passive ? texts::log::passiveInstallStarted : texts::log::quietInstallStarted);
    // Refused before anything is written: a mistyped switch must not install with defaults.
    if (!sw.problem.empty()) return fail(exitCode::badSwitch, sw.problem);
    return sw.uninstall ? uninstall() : install(sw);
}

}   // namespace quiet
