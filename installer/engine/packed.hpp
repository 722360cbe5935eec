// The application as the setup program carries it: a block made at build time by
// tools/pack-payload.py (the layout is described there), its bytes stored or packed with LZMA
// behind the x86 branch filter, the block and the application each checked by a CRC-32.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/error.hpp"

namespace engine {

enum class packMethod : std::uint8_t { stored = 0, lzmaX86 = 1 };

struct packedBlock {
    packMethod method = packMethod::stored;
    std::array<std::uint8_t, 5> lzmaProps{};
    std::uint64_t size = 0;   // the application's
    std::uint32_t crc = 0;    // of the application's bytes
    std::span<const std::uint8_t> data;
};

inline constexpr std::size_t packedHeaderSize = 26;

// CRC-32 as zlib and xz compute it; pass the previous value to continue a running one.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Reads the block's header and checks the whole block against its CRC before anything is
// unpacked: a download damaged anywhere in the block fails here, with what was found.
platform::Status readPacked(std::span<const std::uint8_t> bytes, packedBlock& out);

// Unpacks the application into out, which holds exactly block.size bytes, and checks it against
// its CRC. Never reads past the block's data or writes past out, whatever the data holds.
platform::Status unpack(const packedBlock& block, std::span<std::uint8_t> out);

}   // namespace engine
