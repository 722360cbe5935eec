/*
 * Builds the paths of the two files in an install folder and judges folder texts by their names,
 * length and equality; an empty Status lets the folder pass.
 */
#include "engine/places/folder_rules.hpp"

#include <algorithm>

#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace engine {

std::string appPath(std::string_view installDir) { return platform::join({installDir, productExe}); }

std::string uninstallerPath(std::string_view installDir) { return platform::join({installDir, uninstallerExe}); }

platform::Status checkInstallDirNames(std::string_view dir) {
    const platform::nameCheck c = platform::checkNames(dir);
    if (c.fault == platform::nameFault::none) return {};
    return platform::fail(texts::folder::badName(c));
}

platform::Status checkInstallDirLength(std::string_view dir) {
    constexpr std::size_t maxFolder = 247, maxFile = 259;   // in UTF-16 units, the NUL aside
    // The longer file path plus the suffix decides: a folder of 240 units passes the first limit,
    // but with 20 more for separator, name and suffix it comes to 260 and fails.
    const std::size_t longestFile =
        std::max(platform::utf16Length(appPath(dir)), platform::utf16Length(uninstallerPath(dir))) +
        platform::utf16Length(platform::newFileSuffix);
    if (platform::utf16Length(dir) > maxFolder || longestFile > maxFile)
        return platform::fail(std::string(texts::folder::tooLong));
    return {};
}

bool samePathWith(const std::string& a, const std::string& b, AbsolutePathFn absolute) {
    std::optional<std::string> absA = absolute(a), absB = absolute(b);
    // With one form missing, comparing the other's absolute form against a raw text could miss two
    // equal texts.
    if (!absA || !absB) return platform::equalFold(a, b);
    return platform::equalFold(*absA, *absB);
}

}   // namespace engine
