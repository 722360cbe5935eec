#include "engine/installation/versioninfo.hpp"

#include "engine/product/names.hpp"

namespace engine {

using namespace std::string_view_literals;

namespace {

using bytes = std::span<const std::uint8_t>;

// The version resource holds UTF-16: its names as such.
constexpr std::u16string_view productName16 = u"" ORVIK_RESOURCE_PRODUCT;
constexpr std::u16string_view internalName16 = u"" ORVIK_INTERNAL_NAME;

std::uint16_t word(bytes b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }

// Whether the UTF-16 text at `at` is s followed by its NUL (or the block's end).
bool textIs(bytes b, std::size_t at, std::u16string_view s) {
    for (char16_t c : s) {
        if (at + 2 > b.size() || word(b, at) != c) return false;
        at += 2;
    }
    return at + 2 > b.size() || word(b, at) == 0;
}

// Whether the block holds the text entry key (its first one) with exactly this value.
// A String node of the block is wLength, wValueLength, wType, the NUL-terminated UTF-16 key,
// padding to 32 bits from the node's start (itself 32-bit aligned), and the NUL-terminated
// value. The key is looked for at every 32-bit boundary plus the header's 6 bytes; the block is
// the one the system found as the file's version resource.
bool versionStringIs(bytes block, std::u16string_view key, std::u16string_view value) {
    for (std::size_t node = 0; node + 6 < block.size(); node += 4) {
        if (word(block, node + 4) != 1 || !textIs(block, node + 6, key)) continue;
        std::size_t at = (node + 6 + (key.size() + 1) * 2 + 3) & ~std::size_t(3);
        return textIs(block, at, value);
    }
    return false;
}

}   // namespace

bool isOwnVersionBlock(bytes block) {
    return versionStringIs(block, u"ProductName"sv, productName16) &&
           versionStringIs(block, u"InternalName"sv, internalName16);
}

}   // namespace engine
