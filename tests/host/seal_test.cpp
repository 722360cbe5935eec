// The seal's CRC over a program file: damage anywhere is found, what signing changes is not, and
// tools/seal.py (which writes the seal after the link) sums the same bytes as the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/payload/packed.hpp"
#include "engine/installation/seal.hpp"

using bytes = std::vector<std::uint8_t>;

namespace {

// A small PE32+ file as the linker lays it out: the DOS header and stub, the PE headers at 0x80,
// the optional header's checksum and data directories, then "code", a "version resource" and the
// seal record (marker, CRC, place) in the data.
constexpr std::size_t peAt = 0x80, optAt = peAt + 24, checksumAt = optAt + 64, securityAt = optAt + 112 + 32;
constexpr std::size_t codeAt = 0x1000, versionAt = 0x2400, recordAt = 0x2800, sealAt = recordAt + 16;
constexpr std::size_t fileSize = 0x3000;

void putLe(bytes& b, std::size_t at, std::uint32_t v, int n = 4) {
    for (int i = 0; i < n; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

bytes program() {
    bytes b(fileSize);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 7 + (i >> 8));
    b[0] = 'M', b[1] = 'Z';
    putLe(b, 0x3C, peAt);
    putLe(b, peAt, 0x00004550);
    putLe(b, optAt, 0x20B, 2);
    putLe(b, checksumAt, 0x12345);
    putLe(b, optAt + 108, 16);   // NumberOfRvaAndSizes
    putLe(b, securityAt, 0), putLe(b, securityAt + 4, 0);
    const char marker[] = "\x7fOrvikGaugeSeal\x01";
    std::copy(marker, marker + 16, b.begin() + recordAt);
    putLe(b, sealAt, 0), putLe(b, sealAt + 4, 0);
    return b;
}

// The file's seal CRC, its bytes handed over in pieces of the given size.
std::uint32_t sealOf(const bytes& file, std::size_t piece) {
    engine::sealSum s;
    s.sealAt = sealAt;
    for (std::size_t at = 0; at < file.size(); at += piece)
        engine::addToSeal(s, std::span(file).subspan(at, std::min(piece, file.size() - at)));
    return engine::sealCrc(s);
}

// Signing: the checksum and the security directory set, the certificate table appended.
void sign(bytes& b, std::uint8_t fill = 0x30) {
    putLe(b, checksumAt, 0xABCDE);
    putLe(b, securityAt, std::uint32_t(b.size())), putLe(b, securityAt + 4, 0x200);
    b.insert(b.end(), 0x200, fill);
}

bytes readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(f), {});
}

}   // namespace

TEST(Seal, LeavesOutOnlyWhatSigningChanges) {
    const bytes original = program();
    // The bytes summed, written out: everything but the checksum, the security entry and the seal.
    bytes kept;
    for (std::size_t i = 0; i < original.size(); ++i) {
        const bool leftOut = (i >= checksumAt && i < checksumAt + 4) || (i >= securityAt && i < securityAt + 8) ||
                             (i >= sealAt && i < sealAt + 4);
        if (!leftOut) kept.push_back(original[i]);
    }
    ASSERT_EQ(engine::crc32(kept), sealOf(original, original.size()));
    // Any piece size gives the same sum: smaller than the head, across it, across every part left out.
    for (std::size_t piece : {1, 3, 100, 4095, 4096, 4097, 5000})
        EXPECT_EQ(sealOf(original, original.size()), sealOf(original, piece)) << "pieces of " << piece;

    struct Case {
        const char* what;
        std::function<void(bytes&)> change;
        bool found;   // the sum differs from the original's
    };
    const Case cases[] = {
        {"a byte of the version resource", [](bytes& b) { b[versionAt + 5] ^= 1; }, true},
        {"a byte of the code", [](bytes& b) { b[codeAt + 0x123] ^= 0x80; }, true},
        {"a byte of the PE headers (the time stamp)", [](bytes& b) { b[peAt + 8] ^= 1; }, true},
        {"a byte of the DOS stub", [](bytes& b) { b[0x50] ^= 1; }, true},
        {"the seal record's place", [](bytes& b) { b[sealAt + 4] ^= 1; }, true},
        {"the last byte", [](bytes& b) { b.back() ^= 1; }, true},
        {"cut short", [](bytes& b) { b.resize(b.size() - 512); }, true},
        {"bytes appended with no certificate table", [](bytes& b) { b.insert(b.end(), 512, 0); }, true},
        {"signed, then a byte of its code", [](bytes& b) { sign(b), b[codeAt] ^= 1; }, true},
        {"the PE checksum", [](bytes& b) { putLe(b, checksumAt, 0xFFFFFFFF); }, false},
        {"the seal's own CRC", [](bytes& b) { putLe(b, sealAt, 0xDEADBEEF); }, false},
        {"signed: checksum, security directory and an appended certificate table", [](bytes& b) { sign(b); }, false},
        {"signed with another certificate table", [](bytes& b) { sign(b, 0x77); }, false},
    };
    const std::uint32_t whole = sealOf(original, original.size());
    for (const Case& c : cases) {
        bytes b = original;
        c.change(b);
        for (std::size_t piece : {std::size_t(1000), b.size()})
            EXPECT_EQ(c.found, sealOf(b, piece) != whole) << c.what << ", pieces of " << piece;
    }
}

// No PE headers where they belong (a short file, a damaged signature): only the seal is left out,
// so the checksum's and the security entry's bytes count, and a file of a few bytes is summed whole.
TEST(Seal, WithoutPeHeadersOnlyTheSealIsLeftOut) {
    bytes b = program();
    putLe(b, peAt, 0x00004551);   // "PE" no longer
    const std::uint32_t before = sealOf(b, 1000);
    putLe(b, checksumAt, 0xFFFFFFFF);
    EXPECT_NE(before, sealOf(b, 1000));

    const bytes tiny = {'M', 'Z', 1, 2, 3};
    EXPECT_EQ(engine::crc32(tiny), sealOf(tiny, 2));
}

// tools/seal.py writes the CRC and its place into the record; the program's sum agrees, before and
// after the file is signed, and the seal's place is the one the program would read.
TEST(Seal, SealPyAgreesWithTheProgram) {
    const std::string path = ::testing::TempDir() + "seal-test-" + std::to_string(getpid()) + ".exe";
    const bytes original = program();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(original.data()), std::streamsize(original.size()));
    const std::string cmd = "python3 " SEALER " '" + path + "'";
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    bytes sealed = readAll(path);
    std::remove(path.c_str());
    ASSERT_EQ(original.size(), sealed.size());
    auto at = [&](std::size_t i) {
        return std::uint32_t(sealed[i] | sealed[i + 1] << 8 | sealed[i + 2] << 16 | sealed[i + 3] << 24);
    };
    EXPECT_EQ(sealAt, at(sealAt + 4));
    EXPECT_EQ(at(sealAt), sealOf(sealed, 777));
    sign(sealed);
    EXPECT_EQ(at(sealAt), sealOf(sealed, 777));
}
