// The application as the setup program carries it: a block made at build time by
// tools/pack-payload.py (the layout is described there), its bytes stored or packed with LZMA
// behind the x86 branch filter, the block and the application each checked by a CRC-32.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/error.hpp"

namespace engine {

enum class packMethod : std::uint8_t { stored = 0, lzmaX86 = 1, lzmaX64 = 2 };

struct packedBlock {
    packMethod method = packMethod::stored;
    std::array<std::uint8_t, 5> lzmaProps{};
    std::uint64_t size = 0;   // the application's
    std::uint32_t crc = 0;    // of the application's bytes
    std::span<const std::uint8_t> data;
};

inline constexpr std::size_t packedHeaderSize = 26;

// The largest size a file can have: Windows counts sizes and offsets in a signed 64-bit number. A
// header that names more is damaged, however much room a disk may have.
inline constexpr std::uint64_t maxFileSize = std::numeric_limits<std::int64_t>::max();

// Where unpacked bytes go, in order, piece by piece: the application's new file, or a test's
// buffer. A failure of put ends the unpacking with that failure.
struct byteSink {
    void* context = nullptr;
    platform::Status (*put)(void* context, std::span<const std::uint8_t> bytes) = nullptr;
};

// CRC-32 as zlib and xz compute it; pass the previous value to continue a running one.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Reads the block's header and checks the whole block against its CRC before anything is
// unpacked: a download damaged anywhere in the block, or a header that names no possible file,
// fails here, with what was found.
platform::Status readPacked(std::span<const std::uint8_t> bytes, packedBlock& out);

// Unpacks the application into out, piece by piece, and checks the whole against its CRC: what
// out received counts only when this succeeds. Memory stays small whatever the application's
// size: LZMA's window (the smaller of the packer's dictionary and the application) and a piece.
// Never reads past the block's data, whatever it holds. A stream that does not unpack says at
// which byte of the block the decoder stopped and how many bytes it had unpacked by then.
platform::Status unpack(const packedBlock& block, const byteSink& out);

}   // namespace engine
