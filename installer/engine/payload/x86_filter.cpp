#include "engine/payload/x86_filter.hpp"

namespace engine {

// The encoder turned the relative target of each CALL (E8) and JMP (E9) into an absolute one, so
// that calls to one function repeat; this turns them back. Whether an E8/E9 byte was treated
// depends on the E8/E9 bytes among the four before it (mask), as the encoder saw them, and an
// operand is converted only when its high byte is 00 or FF: the same tests on the same bytes undo
// exactly what was done. No tables and no library calls: this runs from .boot.
ORVIK_BOOT std::size_t x86Unfilter(x86Filter& f, std::uint8_t* buf, std::size_t size) {
    constexpr std::uint32_t allowed = 0x17;             // bit i: mask index i allows a conversion
    constexpr std::uint32_t byteOfMask = 0x33332210u;   // nibble i: the operand byte index i tests
    std::size_t i = 0;
    while (size >= 5 && i <= size - 5) {
        if (buf[i] != 0xE8 && buf[i] != 0xE9) {
            ++i;
            continue;
        }
        const std::uint64_t pos = f.at + i;
        const std::uint64_t gap = f.seenBefore ? pos - f.prev : 6;
        f.prev = pos;
        f.seenBefore = true;
        if (gap > 5)
            f.mask = 0;
        else
            for (std::uint64_t k = 0; k < gap; ++k) f.mask = (f.mask & 0x77) << 1;
        const std::uint8_t high = buf[i + 4];
        const bool msByte = high == 0 || high == 0xFF;
        if (msByte && (allowed >> ((f.mask >> 1) & 7) & 1) && (f.mask >> 1) < 0x10) {
            std::uint32_t src = std::uint32_t(buf[i + 1]) | std::uint32_t(buf[i + 2]) << 8 |
                                std::uint32_t(buf[i + 3]) << 16 | std::uint32_t(buf[i + 4]) << 24;
            std::uint32_t dest;
            for (;;) {
                dest = src - std::uint32_t(pos + 5);
                if (f.mask == 0) break;
                const int b = int(byteOfMask >> (4 * ((f.mask >> 1) & 7)) & 0xF);
                const std::uint8_t tested = std::uint8_t(dest >> (24 - b * 8));
                if (tested != 0 && tested != 0xFF) break;
                src = dest ^ ((1u << (32 - b * 8)) - 1);
            }
            dest &= 0x01FFFFFF;
            if (dest & 0x01000000) dest |= 0xFF000000;
            for (int k = 0; k < 4; ++k) buf[i + 1 + k] = std::uint8_t(dest >> (8 * k));
            i += 5;
            f.mask = 0;
        } else {
            ++i;
            f.mask |= 1;
            if (msByte) f.mask |= 0x10;
        }
    }
    f.at += i;
    return i;
}

}   // namespace engine
