#include "platform/unicode.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

// The generated tables list one mapping per code point, about 1,450 each. Most mappings come in
// runs (A-Z all +32; Ā ā Ă ă … alternate), so they are packed into runs at compile time: the
// program carries a few hundred runs per table instead of thousands of pairs.
struct Pair {
    char32_t from, to;
};
// 8 bytes a run, not 12: some 380 runs in all.
struct Run {
    std::uint32_t first : 21;   // first code point of the run (Unicode ends at U+10FFFF)
    std::uint32_t stride : 2;   // 1 or 2 between members
    std::uint32_t count : 9;    // members
    std::int32_t delta;         // what every member adds to itself
};
constexpr std::uint32_t maxCount = 511;

template <std::size_t N>
struct Packed {
    std::array<Run, N> runs{};
    std::size_t size = 0;
};

template <std::size_t N>
constexpr Packed<N> pack(const Pair (&pairs)[N]) {
    Packed<N> p;
    for (std::size_t i = 0; i < N; ++i) {
        auto delta = std::int32_t(pairs[i].to) - std::int32_t(pairs[i].from);
        if (p.size > 0) {
            Run& last = p.runs[p.size - 1];
            char32_t lastMember = last.first + char32_t(last.count - 1) * last.stride;
            char32_t step = pairs[i].from - lastMember;
            if (last.delta == delta && (step == 1 || step == 2) && (last.count == 1 || step == last.stride) &&
                last.count < maxCount) {
                last.stride = step;
                ++last.count;
                continue;
            }
        }
        p.runs[p.size++] = Run{pairs[i].from, 1, 1, delta};
    }
    return p;
}

template <std::size_t N>
constexpr bool strictlyAscending(const Pair (&pairs)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (pairs[i - 1].from >= pairs[i].from) return false;
    return true;
}

template <std::size_t R, std::size_t N>
constexpr std::array<Run, R> shrink(const Packed<N>& p) {
    std::array<Run, R> out{};
    for (std::size_t i = 0; i < R; ++i) out[i] = p.runs[i];
    return out;
}

// Only read during compilation; the program carries the packed runs below.
constexpr Pair foldPairs[] = {
#include "casefold_table.inc"
};
constexpr Pair lowerPairs[] = {
#include "lowercase_table.inc"
};
static_assert(strictlyAscending(foldPairs) && strictlyAscending(lowerPairs), "tables must be sorted");

constexpr auto foldPacked = pack(foldPairs);
constexpr auto lowerPacked = pack(lowerPairs);
constexpr auto foldRuns = shrink<foldPacked.size>(foldPacked);
constexpr auto lowerRuns = shrink<lowerPacked.size>(lowerPacked);

template <std::size_t R>
char32_t lookup(const std::array<Run, R>& runs, char32_t c) {
    // The run that starts last at or before c; members of a run are consecutive table entries,
    // so a code point inside its span that is no member has no mapping at all.
    auto it = std::upper_bound(runs.begin(), runs.end(), c, [](char32_t v, const Run& r) { return v < r.first; });
    if (it == runs.begin()) return c;
    const Run& r = *(it - 1);
    char32_t off = c - r.first;
    if (off % r.stride != 0 || off / r.stride >= r.count) return c;
    return char32_t(std::int32_t(c) + r.delta);
}

// One step of UTF-8 decoding. Overlong forms, surrogates and values past U+10FFFF are invalid;
// an invalid sequence consumes one byte.
struct Rune {
    char32_t c;
    std::size_t len;
    bool valid;
};

Rune decode(std::string_view s, std::size_t i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t n;
    char32_t c, min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        c = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        c = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        c = b0 & 0x07u;
        min = 0x10000;
    } else {
        return {b0, 1, false};
    }
    if (s.size() - i < n) return {b0, 1, false};
    for (std::size_t k = 1; k < n; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {b0, 1, false};
        c = (c << 6) | (b & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {b0, 1, false};
    return {c, n, true};
}

void encode(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}   // namespace

char32_t foldCase(char32_t c) { return lookup(foldRuns, c); }

bool equalFold(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        Rune x = decode(a, i), y = decode(b, j);
        if (x.valid != y.valid) return false;
        if (x.valid ? foldCase(x.c) != foldCase(y.c) : x.c != y.c) return false;
        i += x.len;
        j += y.len;
    }
    return i == a.size() && j == b.size();
}

std::string toLower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        Rune r = decode(s, i);
        if (r.valid)
            encode(out, lookup(lowerRuns, r.c));
        else
            out += s[i];
        i += r.len;
    }
    return out;
}

bool isSpace(char32_t c) {
    // White_Space in PropList.txt.
    // clang-format off
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
    // clang-format on
}

std::string trimSpace(std::string_view s) {
    std::size_t begin = s.size(), end = 0;
    for (std::size_t i = 0; i < s.size();) {
        Rune r = decode(s, i);
        if (!(r.valid && isSpace(r.c))) {
            if (begin == s.size()) begin = i;
            end = i + r.len;
        }
        i += r.len;
    }
    if (begin == s.size()) return {};
    return std::string(s.substr(begin, end - begin));
}

std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;   // each character once
        if (c >= 0xF0) ++n;            // and once more beyond U+FFFF
    }
    return n;
}

std::string utf8Keeping(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        encode(out, c);   // a lone surrogate as its own three bytes
    }
    return out;
}

std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool inInvalid = false;
    for (std::size_t i = 0; i < s.size();) {
        const Rune r = decode(s, i);
        if (r.valid)
            out.append(s.substr(i, r.len));
        else if (!inInvalid)
            out += "\xEF\xBF\xBD";   // U+FFFD
        inInvalid = !r.valid;
        i += r.len;
    }
    return out;
}

}   // namespace platform
