// The uninstall registration record's values, worked out without the registry.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct regValue {
    std::string name;
    bool dword = false;   // REG_DWORD, else REG_SZ
    std::string text;
    std::uint32_t number = 0;
    bool operator==(const regValue&) const = default;
};

// ceil(n / 1024) cut to 32 bits.
std::uint32_t ceilKiB(std::uint64_t bytes);
// EstimatedSize: ceilKiB(payload) + ceilKiB(uninstaller), modulo 2^32.
std::uint32_t estimatedSize(std::uint64_t payloadBytes, std::uint64_t uninstallerBytes);
// The ten values, in the order they are written, for an install folder.
std::vector<regValue> uninstallValues(const std::string& folder, std::uint32_t sizeKiB);

}   // namespace engine
