#include "engine/switches.hpp"

#include "engine/names.hpp"
#include "engine/self.hpp"
#include "engine/texts.hpp"
#include "platform/unicode.hpp"

namespace engine {

namespace {
constexpr std::string_view dirPrefix = "--dir=";
constexpr std::string_view logPrefix = "--log=";
}   // namespace

switches parseSwitches(const std::vector<std::string>& args, std::string_view imagePath) {
    switches s;
    s.uninstall = isUninstallModeFor(args, imagePath);
    auto refuse = [&s](std::string_view why, std::string_view arg) {
        if (s.problem.empty()) s.problem = std::string(why) + std::string(arg);
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // A lone surrogate of the command line (kept by platform::utf8Keeping) would reach the
        // system as U+FFFD: a folder of another name than the one given.
        if (const std::string shown = platform::validUtf8(a); shown != a) {
            refuse(texts::help::invalidCharacter, shown);
            continue;
        }
        if (a == quietFlag || a == "/S") {
            s.quiet = true;
        } else if (a == passiveFlag) {
            s.passive = true;
        } else if (a == "/?" || a == "--help") {
            s.help = true;
        } else if (a == uninstallFlag) {
            // counted by isUninstallModeFor
        } else if (a == "--no-desktop-shortcut") {
            s.desktopShortcut = false;
        } else if (a.starts_with(dirPrefix)) {
            // Two folders leave it open which one was meant. An empty one goes to the folder
            // rules, which say so in their own words.
            if (s.dir)
                refuse(texts::help::repeated, a);
            else
                s.dir = std::string(a.substr(dirPrefix.size()));
        } else if (a.starts_with(logPrefix)) {
            if (a.size() == logPrefix.size())
                refuse(texts::help::missingValue, a);
            else if (!s.log.empty())
                refuse(texts::help::repeated, a);
            else
                s.log = std::string(a.substr(logPrefix.size()));
        } else {
            refuse(texts::help::unknown, a);
        }
    }
    // The uninstaller removes the folder it runs from: a folder given to it would not be the one
    // removed.
    if (s.uninstall && s.dir) refuse(texts::help::dirWithUninstall, std::string(dirPrefix) + *s.dir);
    return s;
}

}   // namespace engine
