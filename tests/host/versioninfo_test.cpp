/*
 * Builds version resources in memory and checks when engine::isOwnVersionBlock takes one for the
 * product's own. node() lays out a single entry and nests finished children in it, and block()
 * uses it to assemble a complete resource from three names and a version. One test varies the
 * names; the other cuts a good block short at each length and then changes its entry types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/installation/versioninfo.hpp"

using bytes = std::vector<std::uint8_t>;

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void put16(bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Counts from the node's own start, which holds in the parent too, since children are added at
// multiples of four.
void pad4(bytes& b) {
    while (b.size() % 4) b.push_back(0);
}

// One node of a version resource as resource compilers lay it out: wLength, wValueLength,
// wType, the key, padding, the value (text or bytes), padding, the children.
bytes node(std::u16string_view key, std::u16string_view text, const std::vector<bytes>& children = {},
           std::size_t binaryValue = 0) {
    // Room for the three header words, filled in last, when the total length is known.
    bytes b(6, 0);
    for (char16_t c : key) put16(b, c);
    put16(b, 0);
    pad4(b);
    std::uint16_t valueLength = 0, type = 1;
    // A binary value's length counts bytes, a text's counts characters with the terminator:
    // "1.2.0" gives 6, though it takes 12 bytes.
    if (binaryValue) {
        b.insert(b.end(), binaryValue, 0xEE);
        valueLength = std::uint16_t(binaryValue);
        type = 0;
    } else if (!text.empty()) {
        for (char16_t c : text) put16(b, c);
        put16(b, 0);
        valueLength = std::uint16_t(text.size() + 1);
    }
    for (const bytes& c : children) {
        pad4(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    b[0] = std::uint8_t(b.size()), b[1] = std::uint8_t(b.size() >> 8);
    b[2] = std::uint8_t(valueLength), b[3] = std::uint8_t(valueLength >> 8);
    b[4] = std::uint8_t(type);
    return b;
}

bytes block(std::u16string_view product, std::u16string_view internal, std::u16string_view original,
            std::u16string_view version = u"1.2.0") {
    bytes strings =
        node(u"080404b0", u"",
             {node(u"CompanyName", u"Orvik"), node(u"FileVersion", version), node(u"InternalName", internal),
              node(u"OriginalFilename", original), node(u"ProductName", product), node(u"ProductVersion", version)});
    return node(
        u"VS_VERSION_INFO", u"",
        {node(u"StringFileInfo", u"", {strings}), node(u"VarFileInfo", u"", {node(u"Translation", u"", {}, 4)})}, 52);
}

}   // namespace

TEST(VersionInfo, OursByTheFixedNamesWhateverTheVersion) {
    struct Case {
        const char* what;
        bytes b;
        bool own;
    };
    // All three names must match in full; a longer or shorter one fails, while the version is
    // free.
    const Case cases[] = {
        {"this setup program", block(u"Orvik-gauge仪表", u"OrvikGaugeSetup", u"OrvikGaugeSetup.exe"), true},
        {"another version of it", block(u"Orvik-gauge仪表", u"OrvikGaugeSetup", u"OrvikGaugeSetup.exe", u"9.8.7"),
         true},
        {"another product", block(u"Other Tool", u"uninst", u"uninst.exe"), false},
        {"our product name only", block(u"Orvik-gauge仪表", u"uninst", u"uninst.exe"), false},
        {"a longer product name", block(u"Orvik-gauge仪表 Pro", u"OrvikGaugeSetup", u"OrvikGaugeSetup.exe"), false},
        {"a shorter internal name", block(u"Orvik-gauge仪表", u"OrvikGauge", u"OrvikGaugeSetup.exe"), false},
        {"no block", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.own, engine::isOwnVersionBlock(c.b)) << c.what;
}

TEST(VersionInfo, AMalformedBlockIsReadWithinItsBounds) {
    const bytes own = block(u"Orvik-gauge仪表", u"OrvikGaugeSetup", u"OrvikGaugeSetup.exe");
    // where the last of the three names begins
    const std::u16string_view last = u"ProductName";
    // Compares raw bytes, so it relies on a little-endian host, matching put16.
    const auto at = std::search(own.begin(), own.end(), reinterpret_cast<const std::uint8_t*>(last.data()),
                                reinterpret_cast<const std::uint8_t*>(last.data() + last.size()));
    ASSERT_NE(own.end(), at);
    // cut short anywhere (the sanitizers watch every read); before that name, it is not ours
    for (std::size_t n = 0; n < own.size(); ++n) {
        // A fresh vector of exactly n bytes, so that reading past the cut leaves the buffer.
        bytes cut(own.begin(), own.begin() + std::ptrdiff_t(n));
        bool isOwn = engine::isOwnVersionBlock(cut);
        // Later cuts may already hold all three names, so their result is left open.
        if (n <= std::size_t(at - own.begin())) {
            EXPECT_FALSE(isOwn) << n;
        }
    }
    bytes textless = own;   // the names as binary values are no text entries
    // Nodes start at multiples of four and have their type at offset 4, so this stride reaches
    // each one.
    for (std::size_t at = 0; at + 6 <= textless.size(); at += 4)
        if (textless[at + 4] == 1) textless[at + 4] = 0;
    EXPECT_FALSE(engine::isOwnVersionBlock(textless));
}
