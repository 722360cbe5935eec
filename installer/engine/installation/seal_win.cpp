#include "engine/installation/seal_win.hpp"

#include <cstdint>

#include "engine/installation/seal.hpp"
#include "engine/product/texts.hpp"
#include "platform/boot_section.hpp"
#include "platform/files_win.hpp"

namespace engine {

namespace {
// The seal in the program's .boot section, which the packing of the program's own code keeps as
// linked: tools/seal.py finds it in the file by its marker and writes the file's CRC and the CRC's
// place. Read through volatile, so that the compiler takes neither value from here: they are the
// file's, not the source's.
struct sealRecord {
    char marker[16];
    std::uint32_t crc;
    std::uint32_t at;   // the CRC's file offset; 0 in a program never sealed
};
ORVIK_BOOT_DATA const volatile sealRecord ownSeal = {
    {'\x7f', 'O', 'r', 'v', 'i', 'k', 'G', 'a', 'u', 'g', 'e', 'S', 'e', 'a', 'l', '\x01'}, 0, 0};

platform::Status take(void* s, std::span<const std::uint8_t> bytes) {
    addToSeal(*static_cast<sealSum*>(s), bytes);
    return {};
}
}   // namespace

platform::Status checkSeal(const std::string& path, bool& unreadable, platform::retryBudget* budget) {
    sealSum sum;
    sum.sealAt = ownSeal.at;
    const std::uint32_t expected = ownSeal.crc;
    unreadable = true;
    if (platform::Status s = platform::readPieces(path, &sum, take, budget)) return s;
    unreadable = false;
    if (const std::uint32_t found = sealCrc(sum); found != expected)
        return platform::fail(texts::payload::crcMismatch(texts::payload::ownFile, expected, found));
    return {};
}

}   // namespace engine
