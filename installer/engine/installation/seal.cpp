/*
 * Computes a CRC over a file that arrives in pieces, skipping the ranges that signing may change.
 * addToSeal holds back the first bytes until the head is full, because the ranges are known only
 * once the headers in it are read; from then on pieces are summed as they come. sealCrc is called
 * last and sums a head that never filled.
 */
#include "engine/installation/seal.hpp"

#include <algorithm>
#include <limits>

#include "engine/payload/packed.hpp"

namespace engine {

namespace {
constexpr std::uint64_t fileEnd = std::numeric_limits<std::uint64_t>::max();

std::uint64_t readLe(std::span<const std::uint8_t> b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// What signing changes, as the headers in head name it; where head holds no PE headers (a damaged
// file: its CRC differs anyway) only the seal is left out.
void readHeaders(sealSum& s) {
    const std::span<const std::uint8_t> h = s.head;
    s.left[0] = {s.sealAt, s.sealAt + 4};
    if (h.size() < 0x40) return;
    // The optional header follows the 4-byte signature and the 20-byte file header. In 64 bits, a
    // damaged offset near 2^32 cannot wrap past the bounds check.
    const std::uint64_t pe = readLe(h, 0x3C, 4), opt = pe + 24;
    if (opt + 2 > h.size() || readLe(h, pe, 4) != 0x00004550) return;   // "PE\0\0"
    const std::uint64_t magic = readLe(h, opt, 2);
    if (magic != 0x10B && magic != 0x20B) return;
    const std::uint64_t dirs = opt + (magic == 0x20B ? 112 : 96), count = dirs - 4;
    const std::uint64_t checksum = opt + 64, security = dirs + 4 * 8;
    if (security + 8 > h.size() || readLe(h, count, 4) <= 4) return;
    s.left[1] = {checksum, checksum + 4};
    s.left[2] = {security, security + 8};
    const std::uint64_t certsAt = readLe(h, security, 4), certsSize = readLe(h, security + 4, 4);
    if (certsAt != 0 && certsSize != 0) s.left[3] = {certsAt, fileEnd};
}

// Adds bytes that start at the file offset at, leaving out what the seal leaves out.
void sum(sealSum& s, std::span<const std::uint8_t> bytes, std::uint64_t at) {
    const std::uint64_t end = at + bytes.size();
    std::uint64_t pos = at;
    // With [100, 104) left out, bytes 0 to 200 are summed as 0 to 100 and 104 to 200. An empty
    // range {0, 0} matches neither test.
    while (pos < end) {
        bool inPartLeftOut = false;
        for (const sealSum::range& r : s.left)
            if (r.from <= pos && pos < r.to) pos = std::min(end, r.to), inPartLeftOut = true;
        // After a jump, pos may lie in a range already passed in the list, so all are tried again.
        if (inPartLeftOut) continue;
        std::uint64_t next = end;
        for (const sealSum::range& r : s.left)
            if (pos < r.from) next = std::min(next, r.from);
        s.crc = crc32(bytes.subspan(pos - at, next - pos), s.crc);
        pos = next;
    }
}

void sumHead(sealSum& s) {
    readHeaders(s);
    sum(s, s.head, 0);
    // A nonzero count also tells addToSeal and sealCrc that the head is done.
    s.taken = s.head.size();
    s.head = {};
}
}   // namespace

void addToSeal(sealSum& s, std::span<const std::uint8_t> bytes) {
    if (s.taken == 0) {
        const std::size_t n = std::min(bytes.size(), sealHeadSize - s.head.size());
        s.head.insert(s.head.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        bytes = bytes.subspan(n);
        if (s.head.size() < sealHeadSize) return;
        sumHead(s);
    }
    sum(s, bytes, s.taken);
    s.taken += bytes.size();
}

std::uint32_t sealCrc(sealSum& s) {
    if (s.taken == 0) sumHead(s);
    return s.crc;
}

}   // namespace engine
