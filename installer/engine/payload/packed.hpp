// The application as the setup program carries it: a block made at build time by
// tools/pack-payload.py (the layout is described there): a table of the application's files and
// one stream of their bytes, stored or packed with LZMA behind the x86 branch filter; the block
// and each file checked by a CRC-32. Decoding the stream (its method) and splitting it into the
// files (the table) are apart: a new method changes only the first.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace engine {

enum class packMethod : std::uint8_t { stored = 0, lzmaX86 = 1, lzmaX64 = 2 };

inline constexpr std::size_t packedHeaderSize = 26;

// One file of the application, as the table names it.
struct packedFile {
    std::string name;   // relative to the install folder, elements joined by '\'; the first is the program file
    std::uint64_t size = 0;
    std::uint32_t crc = 0;   // of the file's bytes
};

struct packedBlock {
    packMethod method = packMethod::stored;
    std::array<std::uint8_t, 5> lzmaProps{};
    std::uint64_t size = 0;   // the stream's: every file's bytes
    std::vector<packedFile> files;
    std::span<const std::uint8_t> data;
    std::uint64_t dataOffset = packedHeaderSize;   // where the data begins in the block
};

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

// Where the files go as the stream is split: begin opens the file of that index in the table,
// put takes its bytes in order, end closes it once all arrived and matched its CRC. A failure of
// any ends the unpacking with that failure.
struct fileSink {
    void* context = nullptr;
    platform::Status (*begin)(void* context, std::size_t file) = nullptr;
    platform::Status (*put)(void* context, std::span<const std::uint8_t> bytes) = nullptr;
    platform::Status (*end)(void* context, std::size_t file) = nullptr;
};

// Reads the block's header and table and checks the whole block against its CRC before anything
// is unpacked: a download damaged anywhere in the block, a header that names no possible file, or
// a table whose names leave the install folder or whose sizes do not add up to the stream fails
// here, with what was found.
platform::Status readPacked(std::span<const std::uint8_t> bytes, packedBlock& out);

// Decodes the stream into out, piece by piece, and checks that it has the size the header names:
// what out received counts only when this succeeds. Memory stays small whatever the stream's
// size: LZMA's window (the smaller of the packer's dictionary and the stream) and a piece. Never
// reads past the block's data, whatever it holds. A stream that does not unpack says at which
// byte of the block the decoder stopped and how many bytes it had unpacked by then.
platform::Status unpackStream(const packedBlock& block, const byteSink& out);

// Unpacks the stream and splits it into the table's files, each checked against its CRC before
// its end is told.
platform::Status unpackFiles(const packedBlock& block, const fileSink& out);

}   // namespace engine
