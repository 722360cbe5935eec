// The payload's packed block: made by the real packer (tools/pack-payload.py, which runs xz),
// read and unpacked by the program's decoder; damage anywhere is found.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/packed.hpp"
#include "packed_block.hpp"

using bytes = std::vector<std::uint8_t>;

namespace {

bytes readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(f), {});
}

// The block the build would carry for these bytes.
bytes packed(const bytes& app) {
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "packed-test-" + std::to_string(getpid()) + ".bin", out = in + ".block";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(app.data()), std::streamsize(app.size()));
    const std::string cmd = "python3 " PACKER " '" + in + "' '" + out + "' >/dev/null";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    bytes block = readAll(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return block;
}

// What the installer does with a block: read and check it, then unpack into a buffer of the
// application's size.
platform::Status unpacked(const bytes& block, bytes& app) {
    engine::packedBlock b;
    if (platform::Status s = engine::readPacked(block, b)) return s;
    app.assign(b.size, 0xCD);
    return engine::unpack(b, app);
}

bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    bytes b(n);
    for (auto& x : b) x = std::uint8_t(rng());
    return b;
}

// Real x86-64 machine code, full of CALL and JMP instructions: this test program itself.
const bytes& ownCode() {
    static const bytes code = readAll("/proc/self/exe");
    return code;
}

bytes firstBytes(const bytes& b, std::size_t n) {
    return bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

}   // namespace

TEST(PackedBlock, RoundTripsThroughTheRealPacker) {
    ASSERT_GT(ownCode().size(), 4u << 20);
    // 64 MiB: each MiB another 64 KiB of the code, then zeros (xz packs that in seconds).
    bytes large;
    for (std::size_t at = 0; large.size() < (64u << 20); at = (at + 65536) % (ownCode().size() - 65536)) {
        large.insert(large.end(), ownCode().begin() + std::ptrdiff_t(at),
                     ownCode().begin() + std::ptrdiff_t(at + 65536));
        large.resize(large.size() + (1 << 20) - 65536);
    }
    large.resize(64u << 20);
    struct {
        const char* what;
        bytes app;
        engine::packMethod method;
    } cases[] = {
        {"one byte", {0xE8}, engine::packMethod::stored},
        {"a CALL at the very end", {0x90, 0x90, 0xE8, 0x10, 0x00, 0x00, 0x00}, engine::packMethod::stored},
        {"incompressible", randomBytes(300'000, 1), engine::packMethod::stored},
        {"real code", firstBytes(ownCode(), 4 << 20), engine::packMethod::lzmaX86},
        {"a size no buffer divides", firstBytes(ownCode(), 1'000'003), engine::packMethod::lzmaX86},
        {"64 MiB", large, engine::packMethod::lzmaX86},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bytes block = packed(c.app);
        ASSERT_GE(block.size(), engine::packedHeaderSize);
        EXPECT_EQ(c.method, engine::packMethod(block[4]));
        // never more than the header beyond the application itself
        EXPECT_LE(block.size(), c.app.size() + engine::packedHeaderSize);
        bytes out;
        platform::Status s = unpacked(block, out);
        ASSERT_FALSE(s) << s->message;
        EXPECT_TRUE(out == c.app) << "the unpacked bytes differ";
    }
    // An empty payload gives an empty block, which the installer refuses with its own text.
    EXPECT_TRUE(packed({}).empty());
}

// A block damaged anywhere, at its ends or in its middle, in the header or in the data, is found
// before anything is unpacked, and the text says what was found.
TEST(PackedBlock, DamageAnywhereIsFoundBeforeUnpacking) {
    const bytes good = packed(firstBytes(ownCode(), 200'000));
    ASSERT_GT(good.size(), 1000u);
    const std::size_t mid = good.size() / 2, last = good.size() - 1;
    struct {
        const char* what;
        std::size_t at;   // the byte changed
        const char* found;
    } flips[] = {
        {"the magic", 0, "程序数据的格式无法识别"},
        {"the method", 4, "程序数据校验不符"},
        {"the LZMA properties", 6, "程序数据校验不符"},
        {"the size", 12, "程序数据校验不符"},
        {"the application's CRC", 19, "程序数据校验不符"},
        {"the block's CRC", 23, "程序数据校验不符"},
        {"the first data byte", engine::packedHeaderSize, "程序数据校验不符"},
        {"the middle", mid, "程序数据校验不符"},
        {"the last byte", last, "程序数据校验不符"},
    };
    for (const auto& f : flips) {
        SCOPED_TRACE(f.what);
        bytes b = good;
        b[f.at] ^= 0x01;
        engine::packedBlock read;
        platform::Status s = engine::readPacked(b, read);
        ASSERT_TRUE(s);
        EXPECT_NE(std::string::npos, s->message.find(f.found)) << s->message;
    }
    for (std::size_t keep : {std::size_t(0), std::size_t(10), engine::packedHeaderSize, mid, last}) {
        SCOPED_TRACE("cut to " + std::to_string(keep));
        engine::packedBlock read;
        EXPECT_TRUE(engine::readPacked(firstBytes(good, keep), read));
    }
    bytes longer = good;
    longer.push_back(0);
    engine::packedBlock read;
    EXPECT_TRUE(engine::readPacked(longer, read)) << "a byte more";
}

// Data the block's CRC vouches for but that does not unpack (a packer fault, or damage that the
// CRC missed): an error, never a read or write past the buffers (the sanitizers watch).
TEST(PackedBlock, BadDataBehindAGoodCrcFailsWithoutHarm) {
    const bytes app = firstBytes(ownCode(), 100'000);
    const bytes good = packed(app);
    // The good block changed, its CRC made to fit again.
    auto changed = [&](void (*change)(bytes&)) {
        bytes b = good;
        change(b);
        packedfixture::reseal(b);
        return b;
    };
    struct {
        const char* what;
        bytes block;
        const char* found;
    } cases[] = {
        {"a data byte changed", changed([](bytes& b) { b[b.size() / 2] ^= 0x40; }), ""},
        {"the data cut short", changed([](bytes& b) { b.resize(b.size() - 100); }), "程序数据无法解压"},
        {"data after the end mark", changed([](bytes& b) { b.push_back(0); }), "程序数据无法解压"},
        {"a size too large", changed([](bytes& b) { b[10] += 1; }), "程序数据无法解压"},
        {"a size too small", changed([](bytes& b) { b[10] -= 1; }), "程序数据无法解压"},
        {"the application's CRC wrong", changed([](bytes& b) { b[18] ^= 1; }), "解压后的程序文件校验不符"},
        {"an unknown method", changed([](bytes& b) { b[4] = 7; }), "压缩方式未知"},
        {"impossible properties", changed([](bytes& b) { b[5] = 225; }), "程序数据无法解压"},
        {"stored, size and data apart", changed([](bytes& b) { b[4] = 0; }), "程序数据长度不符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bytes out;
        platform::Status s = unpacked(c.block, out);
        ASSERT_TRUE(s);
        EXPECT_NE(std::string::npos, s->message.find(c.found)) << s->message;
    }
}

TEST(PackedBlock, Crc32IsTheCommonOne) {
    const std::string_view check = "123456789";   // the standard check value of CRC-32
    EXPECT_EQ(0xCBF43926u, engine::crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}));
    EXPECT_EQ(0u, engine::crc32({}));
    const bytes b = randomBytes(1000, 7);
    EXPECT_EQ(engine::crc32(b), engine::crc32(std::span(b).subspan(400), engine::crc32(std::span(b).first(400))));
}
