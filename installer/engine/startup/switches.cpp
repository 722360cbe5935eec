#include "engine/startup/switches.hpp"

#include "engine/product/names.hpp"
#include "engine/startup/self.hpp"
#include "engine/product/texts.hpp"
#include "platform/unicode.hpp"

namespace engine {

namespace {
// The row an argument is, with the value after a value switch's '='; none for an unknown one.
const switchRow* rowOf(std::string_view arg, std::string_view& value) {
    for (const switchRow& row : switchTable)
        for (std::string_view spelling : row.spellings) {
            if (spelling.empty()) continue;
            if (row.value ? arg.starts_with(spelling) : arg == spelling) {
                value = arg.substr(spelling.size());
                return &row;
            }
        }
    return nullptr;
}
}   // namespace

std::string helpText() {
    std::string t(texts::help::usage);
    for (const switchRow& row : switchTable) {
        for (std::string_view spelling : row.spellings) {
            if (spelling.empty()) continue;
            if (spelling != row.spellings[0]) t += " 或 ";
            t += spelling;
            t += row.valueName;
        }
        t += '\n';
        t += row.help;
    }
    return t + texts::help::exitCodes();
}

bool isPathSwitch(std::string_view arg) {
    std::string_view value;
    const switchRow* row = rowOf(arg, value);
    return row && row->path;
}

switches parseSwitches(const std::vector<std::string>& args, std::string_view imagePath) {
    switches s;
    s.uninstall = isUninstallModeFor(args, imagePath);
    std::string_view dirArg;   // --dir= as given, for the uninstaller's refusal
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
        std::string_view value;
        const switchRow* row = rowOf(a, value);
        if (!row) {
            refuse(texts::help::unknown, a);
        } else if (row->flag) {
            s.*(row->flag) = row->flagValue;
        } else if (value.empty() && !row->emptyTaken) {
            refuse(texts::help::missingValue, a);
        } else if (s.*(row->value)) {
            // Two values leave it open which one was meant.
            refuse(texts::help::repeated, a);
        } else {
            s.*(row->value) = std::string(value);
            if (row->value == &switches::dir) dirArg = a;
        }
    }
    // The uninstaller removes the folder it runs from: a folder given to it would not be the one
    // removed.
    if (s.uninstall && s.dir) refuse(texts::help::dirWithUninstall, dirArg);
    return s;
}

}   // namespace engine
