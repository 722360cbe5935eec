#include "engine/product/versions.hpp"

#include <array>
#include <optional>

namespace engine {

namespace {
// The numbers of a version text; none when it is no version of 1 to 4 numbers up to 65535.
std::optional<std::array<std::uint32_t, 4>> versionNumbers(std::string_view text) {
    std::array<std::uint32_t, 4> n{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (true) {
        if (count == n.size() || i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
        std::uint32_t v = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            v = v * 10 + std::uint32_t(text[i] - '0');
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
    return r && o && *r > *o;
}

}   // namespace engine
