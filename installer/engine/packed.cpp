#include "engine/packed.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/texts.hpp"

#include "LzmaDec.h"   // the LZMA SDK's decoder, from Debian's lzma-dev

namespace engine {

namespace {
constexpr std::string_view magic = "OGPK";

std::uint64_t readLe(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The inverse of the x86 branch filter (xz's --x86, BCJ): the encoder turned the relative
// target of each CALL (E8) and JMP (E9) into an absolute one, so that calls to one function
// repeat; this turns them back. Whether an E8/E9 byte was treated depends on the E8/E9 bytes
// among the four before it (mask), as the encoder saw them, and an operand is converted only
// when its high byte is 00 or FF: the same tests on the same bytes undo exactly what was done.
void x86Decode(std::span<std::uint8_t> buf) {
    static constexpr bool allowed[8] = {true, true, true, false, true, false, false, false};
    static constexpr int byteOfMask[8] = {0, 1, 2, 2, 3, 3, 3, 3};
    auto isMsByte = [](std::uint8_t b) { return b == 0 || b == 0xFF; };
    std::uint32_t mask = 0;
    std::size_t prev = 0;      // position of the last E8/E9 seen
    bool seenBefore = false;   // the first one has nothing within reach before it
    std::size_t i = 0;
    while (buf.size() >= 5 && i <= buf.size() - 5) {
        if (buf[i] != 0xE8 && buf[i] != 0xE9) {
            ++i;
            continue;
        }
        std::size_t gap = seenBefore ? i - prev : 6;
        prev = i;
        seenBefore = true;
        if (gap > 5)
            mask = 0;
        else
            for (std::size_t k = 0; k < gap; ++k) mask = (mask & 0x77) << 1;
        std::uint8_t high = buf[i + 4];
        if (isMsByte(high) && allowed[(mask >> 1) & 7] && (mask >> 1) < 0x10) {
            std::uint32_t src = std::uint32_t(readLe(&buf[i + 1], 4));
            std::uint32_t dest;
            for (;;) {
                dest = src - std::uint32_t(i + 5);
                if (mask == 0) break;
                int b = byteOfMask[mask >> 1];
                if (!isMsByte(std::uint8_t(dest >> (24 - b * 8)))) break;
                src = dest ^ ((1u << (32 - b * 8)) - 1);
            }
            dest &= 0x01FFFFFF;
            if (dest & 0x01000000) dest |= 0xFF000000;
            for (int k = 0; k < 4; ++k) buf[i + 1 + k] = std::uint8_t(dest >> (8 * k));
            i += 5;
            mask = 0;
        } else {
            ++i;
            mask |= 1;
            if (isMsByte(high)) mask |= 0x10;
        }
    }
}

void* lzmaAlloc(void*, size_t n) { return std::malloc(n); }
void lzmaFree(void*, void* p) { std::free(p); }
}   // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // The table is made on first use rather than stored: 1 KiB less program.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

platform::Status readPacked(std::span<const std::uint8_t> bytes, packedBlock& out) {
    if (bytes.size() < packedHeaderSize || std::memcmp(bytes.data(), magic.data(), magic.size()) != 0)
        return platform::fail(texts::payload::unknownFormat(bytes.size()));
    const std::uint8_t* h = bytes.data();
    const std::uint32_t blockCrc = std::uint32_t(readLe(h + 22, 4));
    const std::span<const std::uint8_t> data = bytes.subspan(packedHeaderSize);
    if (std::uint32_t found = crc32(data, crc32(bytes.first(22))); found != blockCrc)
        return platform::fail(texts::payload::crcMismatch(texts::payload::block, blockCrc, found));
    packedBlock b;
    b.method = packMethod(h[4]);
    std::memcpy(b.lzmaProps.data(), h + 5, 5);
    b.size = readLe(h + 10, 8);
    b.crc = std::uint32_t(readLe(h + 18, 4));
    b.data = data;
    if (b.method != packMethod::stored && b.method != packMethod::lzmaX86)
        return platform::fail(texts::payload::unknownMethod(h[4]));
    if (b.method == packMethod::stored && b.size != data.size())
        return platform::fail(texts::payload::storedSizeMismatch(b.size, data.size()));
    out = b;
    return {};
}

platform::Status unpack(const packedBlock& block, std::span<std::uint8_t> out) {
    if (out.size() != block.size) return platform::fail(std::string(texts::payload::appSizeMismatch));
    if (block.method == packMethod::stored) {
        if (block.data.size() != out.size()) return platform::fail(std::string(texts::payload::storedLengthMismatch));
        if (!out.empty()) std::memcpy(out.data(), block.data.data(), out.size());
    } else {
        SizeT outLen = out.size(), inLen = block.data.size();
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        ISzAlloc alloc{lzmaAlloc, lzmaFree};
        SRes r = LzmaDecode(out.data(), &outLen, block.data.data(), &inLen, block.lzmaProps.data(), 5, LZMA_FINISH_END,
                            &status, &alloc);
        // The packer ends its stream with the end mark right after the last byte: anything else,
        // fewer bytes or data left over, is damage.
        if (r == SZ_ERROR_MEM) return platform::fail(std::string(texts::payload::outOfMemory));
        if (r != SZ_OK || outLen != out.size() || inLen != block.data.size() ||
            status != LZMA_STATUS_FINISHED_WITH_MARK)
            return platform::fail(texts::payload::notUnpacked(inLen, outLen, out.size()));
        x86Decode(out);
    }
    if (std::uint32_t found = crc32(out); found != block.crc)
        return platform::fail(texts::payload::crcMismatch(texts::payload::unpacked, block.crc, found));
    return {};
}

}   // namespace engine
