#include "engine/places/installdir.hpp"

#include "engine/places/folder_rules.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace engine {

std::string decideFolder(const folderChoice& c) {
    if (c.switchDir) return *c.switchDir;
    if (c.recordedDir) return *c.recordedDir;
    return c.defaultDir;
}

std::string withProductFolder(std::string_view chosen) {
    if (platform::equalFold(platform::lastElement(chosen), productFolderName)) return std::string(chosen);
    return platform::join({chosen, productFolderName});
}

resolvedFolder resolveInstallDirWith(std::string_view text, const folderQueries& q) {
    const std::string typed = platform::trimSpace(text);
    if (typed.empty()) return {{}, std::string(texts::folder::none)};
    if (platform::Status bad = checkInstallDirNames(typed)) return {{}, bad->message};
    // A drive letter that names no drive: found here, not as "path not found" after the folders
    // above it were tried.
    if (typed.size() >= 2 && platform::isDriveLetter(typed[0]) && typed[1] == ':' && !q.driveExists(typed[0]))
        return {{}, texts::folder::driveMissing(typed.substr(0, 2))};
    std::optional<std::string> full = q.fullPath(typed);
    if (!full) return {{}, std::string(texts::folder::unusable) + typed};
    // The record, the shortcuts and the uninstaller compare folders by their text: an 8.3 name
    // would be another folder to them.
    // Measured as given, then long: spelt long it never gets shorter, and the short form of a deep
    // folder may fit where its real names do not. (Wine's long-form lookup faulted on an existing
    // folder of 3,000 characters.)
    if (platform::Status tooLong = checkInstallDirLength(*full)) return {{}, tooLong->message};
    std::string dir = q.longForm(*full);
    if (platform::Status tooLong = checkInstallDirLength(dir)) return {{}, tooLong->message};
    return {std::move(dir), {}};
}

}   // namespace engine
