// Unicode rules: case folding, lower case, white space, on UTF-8 texts.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/unicode.hpp"

using namespace platform;

namespace {

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

std::vector<std::string> lines(const char* file) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}   // namespace

// The packed tables against the Unicode files they were generated from, every code point.
TEST(UnicodeTables, FoldCaseMatchesCaseFoldingStatusesCAndS) {
    std::vector<char32_t> want(0x110000);
    for (char32_t c = 0; c < want.size(); ++c) want[c] = c;
    std::regex re("^([0-9A-F]+); [CS]; ([0-9A-F]+);.*");
    int n = 0;
    for (const auto& l : lines(CASEFOLDING_TXT)) {
        std::smatch m;
        if (!std::regex_match(l, m, re)) continue;
        want[std::stoul(m[1], nullptr, 16)] = char32_t(std::stoul(m[2], nullptr, 16));
        ++n;
    }
    ASSERT_GT(n, 1400);
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (want[c] != foldCase(c)) FAIL() << std::hex << "U+" << unsigned(c) << " folds to " << unsigned(foldCase(c));
    EXPECT_EQ(char32_t(0x110000), foldCase(0x110000));
}

// Every code point of the planes that hold mappings, in one text lowered in one go (code point by
// code point it takes seconds under the sanitizers).
TEST(UnicodeTables, ToLowerMatchesUnicodeDataSimpleLowercase) {
    const char32_t end = 0x20000;
    std::vector<char32_t> want(0x110000);
    for (char32_t c = 0; c < want.size(); ++c) want[c] = c;
    int n = 0;
    for (const auto& l : lines(UNICODEDATA_TXT)) {
        // code;name;category;...: the simple lower-case mapping is field 13 of 15
        size_t f13 = 0;
        for (int k = 0; k < 13; ++k) f13 = l.find(';', f13) + 1;
        ASSERT_NE(0u, f13) << l;
        if (l[f13] == ';') continue;
        char32_t from = char32_t(std::stoul(l, nullptr, 16));
        ASSERT_LT(from, end) << "a mapping beyond the planes checked here: " << l;
        want[from] = char32_t(std::stoul(l.substr(f13), nullptr, 16));
        ++n;
    }
    ASSERT_GT(n, 1400);
    std::string all, lowered;
    for (char32_t c = 0; c < end; ++c) {
        if (isSurrogate(c)) continue;
        all += utf8(c);
        lowered += utf8(want[c]);
    }
    std::string got = toLower(all);
    if (got == lowered) return;
    for (char32_t c = 0; c < end; ++c) {   // say which one differs
        if (isSurrogate(c)) continue;
        ASSERT_EQ(utf8(want[c]), toLower(utf8(c))) << std::hex << "U+" << unsigned(c);
    }
    FAIL() << "the whole text differs, every code point alone is right";
}

TEST(UnicodeTables, IsSpaceMatchesWhiteSpaceOfPropList) {
    std::vector<bool> want(0x110000);
    std::regex re("^([0-9A-F]+)(\\.\\.([0-9A-F]+))? +; White_Space.*");
    int ranges = 0;
    for (const auto& l : lines(PROPLIST_TXT)) {
        std::smatch m;
        if (!std::regex_match(l, m, re)) continue;
        unsigned lo = std::stoul(m[1], nullptr, 16), hi = m[3].matched ? std::stoul(m[3], nullptr, 16) : lo;
        for (unsigned c = lo; c <= hi; ++c) want[c] = true;
        ++ranges;
    }
    ASSERT_GT(ranges, 5);
    for (char32_t c = 0; c <= 0x10FFFF; ++c) ASSERT_EQ(bool(want[c]), isSpace(c)) << std::hex << "U+" << unsigned(c);
}

// Simple case folding is not what an ordinal ignore-case comparison or a lower-casing does.
TEST(EqualFold, Table) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"Orvik-gauge仪表", "ORVIK-GAUGE仪表", true},
        {"K", "\u212A", true},   // Kelvin sign
        {"k", "\u212A", true},
        {"s", "\u017F", true},   // long s
        {"S", "\u017F", true},
        {"σ", "ς", true},   // final sigma folds to sigma
        {"Σ", "ς", true},
        {"ß", "\u1E9E", true},    // capital sharp s (status S)
        {"ss", "ß", false},       // full folding (status F) is not used
        {"\u0130", "i", false},   // dotted capital I has only T and F foldings
        {"\u0131", "I", false},   // dotless i has none
        {"Ǆ", "ǅ", true},
        {"ǅ", "ǆ", true},
        {"Ꭰ", "ꭰ", true},                   // Cherokee U+13A0 and U+AB70
        {"\U00010400", "\U00010428", true},   // Deseret, beyond the BMP
        {"ＡＢＣ", "ａｂｃ", true},
        {"卸载", "卸载", true},
        {"卸载", "卸戴", false},
        {"a", "ab", false},
        {"ab", "a", false},
        {"\xC3\xA9", "\xC3\x89", true},   // é É
        {"\xFF", "\xFF", true},           // invalid bytes compare as themselves
        {"\xFF", "\xFE", false},
        {"\xC3", "\xC3", true},   // cut-off sequence
        {"\xC3", "\xC3\x89", false},
        {"\xE2\x84", "k", false},   // cut-off Kelvin sign
        {"\xC1\x8B", "k", false},   // overlong K
        {"\xC1\x8B", "K", false},
        {"\xED\xA0\x80", "\xED\xA0\x80", true},   // an encoded surrogate is three invalid bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, equalFold(c.a, c.b)) << c.a << " | " << c.b;
        EXPECT_EQ(c.equal, equalFold(c.b, c.a)) << c.b << " | " << c.a;
    }
}

TEST(FoldCase, CodePoints) {
    struct Case {
        char32_t in, out;
    } cases[] = {
        {U'A', U'a'},     {U'a', U'a'},       {0x212A, U'k'},   {0x017F, U's'},
        {0x03C2, 0x03C3}, {0x1E9E, 0x00DF},   {0x0130, 0x0130}, {0xAB70, 0x13A0},
        {0x13F8, 0x13F0}, {0x10400, 0x10428}, {U'仪', U'仪'},   {0x10FFFF, 0x10FFFF},
        {0x0100, 0x0101}, {0x0101, 0x0101},   {0x012F, 0x012F}, {0x012E, 0x012F},   // inside a stride-2 run
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, foldCase(c.in)) << std::hex << unsigned(c.in);
}

TEST(ToLower, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"ORVIK-GAUGE仪表.EXE", "orvik-gauge仪表.exe"},
        {"\u0130", "i"},   // lower case, unlike folding
        {"ς", "ς"},        // already lower case
        {"Σ", "σ"},
        {"\u212A", "k"},
        {"\u1E9E", "ß"},
        {"ǅ", "ǆ"},
        {"Ꭰ", "ꭰ"},
        {"\U00010400", "\U00010428"},
        {"A\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},   // invalid bytes stay as they are
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, toLower(c.in)) << c.in;
}

TEST(TrimSpace, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"\u3000 C:\\Apps\\仪表\t\u3000", "C:\\Apps\\仪表"},
        {"\u00A0x\u0085", "x"},
        {"\u2028a b\u2029", "a b"},
        {" \r\nD:\\x y\n", "D:\\x y"},
        {"\u200Bx\u200B", "\u200Bx\u200B"},   // zero-width space is no white space
        {"\u180Ex", "\u180Ex"},               // nor, since Unicode 6.3, the Mongolian vowel separator
        {"\xFF ", "\xFF"},
        {" \xE3\x80", "\xE3\x80"},   // a cut-off U+3000 is no white space
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, trimSpace(c.in)) << c.in;
}
