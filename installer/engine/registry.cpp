/*
 * Builds the values of the uninstall record as plain data, without writing the registry itself,
 * and decides whether one version text is later than another. estimatedSize turns byte counts into
 * KiB, the unit uninstallValues takes for its size. The version comparison stands apart from both
 * and orders two texts only when both parse.
 */
#include "engine/registry.hpp"

#include <array>
#include <optional>

#include "engine/folder_rules.hpp"
#include "engine/names.hpp"

namespace engine {

// 1025 bytes give 1 + 1 = 2, 1024 give 1 and 0 gives 0.
std::uint32_t ceilKiB(std::uint64_t bytes) {
    // (n + 1023) / 1024 without the addition, which could overflow near 2^64
    return std::uint32_t(bytes / 1024 + (bytes % 1024 != 0));
}

std::uint32_t estimatedSize(std::uint64_t payloadBytes, std::uint64_t uninstallerBytes) {
    // Each file is rounded up on its own, so two files of 1 byte count as 2 KiB, not 1.
    return std::uint32_t(ceilKiB(payloadBytes) + ceilKiB(uninstallerBytes));
}

std::vector<regValue> uninstallValues(const std::string& folder, std::uint32_t sizeKiB) {
    // InstallLocation keeps the folder as given; the two derived paths are joined, so cleaned.
    const std::string app = appPath(folder), uninstaller = uninstallerPath(folder);
    auto sz = [](const char* name, std::string text) { return regValue{name, false, std::move(text), 0}; };
    auto dw = [](const char* name, std::uint32_t n) { return regValue{name, true, {}, n}; };
    return {
        sz("DisplayName", std::string(productName)),
        sz("DisplayIcon", app + ",0"),
        sz("Publisher", std::string(publisher)),
        sz("InstallLocation", folder),
        sz("UninstallString", "\"" + uninstaller + "\" " + std::string(uninstallFlag)),
        sz("QuietUninstallString",
           "\"" + uninstaller + "\" " + std::string(uninstallFlag) + " " + std::string(quietFlag)),
        sz("DisplayVersion", std::string(appVersion)),
        dw("NoModify", 1),
        dw("NoRepair", 1),
        dw("EstimatedSize", sizeKiB),
    };
}

}   // namespace engine

namespace engine {

namespace {
// The numbers of a version text; none when it is no version of 1 to 4 numbers up to 65535.
std::optional<std::array<std::uint32_t, 4>> versionNumbers(std::string_view text) {
    std::array<std::uint32_t, 4> n{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (true) {
        // Checked before every number, so an empty text, a trailing dot as in "1.2." and a fifth
        // number are all refused here.
        if (count == n.size() || i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
        std::uint32_t v = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            v = v * 10 + std::uint32_t(text[i] - '0');
            // Tested after each digit, so v cannot overflow however long the run of digits is.
            if (v > 65535) return std::nullopt;
        }
        n[count++] = v;
        if (i == text.size()) return n;
        if (text[i++] != '.') return std::nullopt;
    }
}
}   // namespace

bool isLaterVersion(std::string_view recorded, std::string_view ours) {
    const auto r = versionNumbers(recorded), o = versionNumbers(ours);
    // Arrays compare from the first number on, numerically: 1.10 is later than 1.9, and equal
    // versions give false.
    return r && o && *r > *o;
}

}   // namespace engine
