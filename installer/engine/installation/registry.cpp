/*
 * Builds the uninstall record as plain data: byte counts are rounded to KiB for the size, and the
 * folder is turned into named values that a caller can write one by one.
 */
#include "engine/installation/registry.hpp"

#include "engine/places/folder_rules.hpp"
#include "engine/product/names.hpp"

namespace engine {

// 1024 bytes give 1 and 1025 give 2; 2^42 bytes are 2^32 KiB, which the cast turns into 0.
std::uint32_t ceilKiB(std::uint64_t bytes) {
    // (n + 1023) / 1024 without the addition, which could overflow near 2^64
    return std::uint32_t(bytes / 1024 + (bytes % 1024 != 0));
}

std::uint32_t estimatedSize(std::uint64_t payloadBytes, std::uint64_t uninstallerBytes) {
    // Each part is rounded up by itself: 1 byte and 1 byte make 2, not 1.
    return std::uint32_t(ceilKiB(payloadBytes) + ceilKiB(uninstallerBytes));
}

std::vector<regValue> uninstallValues(const std::string& folder, std::uint32_t sizeKiB) {
    // InstallLocation keeps the folder as given; the two derived paths are joined, so cleaned.
    const std::string app = appPath(folder), uninstaller = uninstallerPath(folder);
    auto sz = [](const char* name, std::string text) { return regValue{name, false, std::move(text), 0}; };
    auto dw = [](const char* name, std::uint32_t n) { return regValue{name, true, {}, n}; };
    // Both command lines quote the uninstaller's path, so that a folder with spaces stays one
    // argument.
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
