// The seal: a CRC-32 of the program's whole file, written into the file right after the link
// (tools/seal.py), so that a download damaged anywhere (the code, the version resource, the
// headers), not only in the packed application, is refused before the install does anything.
// Left out are only what Authenticode signing changes, so that a program signed after its build
// still passes: the PE checksum, the security directory's entry and the certificate table (from
// the offset that entry names to the end of the file); and the seal's own four bytes.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The PE headers are looked for in the file's first bytes (the linker puts them in the first 1 KiB).
inline constexpr std::size_t sealHeadSize = 4096;

// The CRC of a file's bytes, taken in pieces, as tools/seal.py computes it.
struct sealSum {
    struct range {
        std::uint64_t from = 0, to = 0;   // [from, to); empty when equal
    };
    std::uint64_t sealAt = 0;         // the file offset of the seal's own CRC
    std::vector<std::uint8_t> head;   // the first bytes, kept until the headers are read
    std::array<range, 4> left{};      // what the CRC leaves out, once the headers are read
    std::uint64_t taken = 0;          // bytes summed so far (the head's counted once read)
    std::uint32_t crc = 0;
};

// Adds the file's next bytes.
void addToSeal(sealSum& s, std::span<const std::uint8_t> bytes);
// The CRC of all the bytes added; a file shorter than the head is summed whole here.
std::uint32_t sealCrc(sealSum& s);

}   // namespace engine
