// The payload's packed block: made by the real packer (tools/pack-payload.py, which runs xz),
// read and unpacked by the program's decoder; damage anywhere is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/payload/packed.hpp"
#include "packed_block.hpp"

using bytes = std::vector<std::uint8_t>;

namespace {

bytes readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(f), {});
}

// The block the build would carry for these bytes; option: the packer's, to try one method only.
bytes packed(const bytes& app, const std::string& option = "") {
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "packed-test-" + std::to_string(getpid()) + ".bin", out = in + ".block";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(app.data()), std::streamsize(app.size()));
    const std::string cmd = "python3 " PACKER " " + option + " '" + in + "' '" + out + "' >/dev/null";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    bytes block = readAll(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return block;
}

// What the installer does with a block: read and check it, then unpack it piece by piece (here
// into a buffer); largest: the largest piece handed on.
platform::Status unpacked(const bytes& block, bytes& app, std::size_t* largest = nullptr) {
    engine::packedBlock b;
    if (platform::Status s = engine::readPacked(block, b)) return s;
    app.clear();
    struct into {
        bytes& app;
        std::size_t largest = 0;
    } to{app};
    auto put = [](void* c, std::span<const std::uint8_t> piece) -> platform::Status {
        auto& t = *static_cast<into*>(c);
        t.app.insert(t.app.end(), piece.begin(), piece.end());
        t.largest = std::max(t.largest, piece.size());
        return {};
    };
    auto none = [](void*, std::size_t) -> platform::Status { return {}; };
    platform::Status s = engine::unpackFiles(b, {&to, none, put, none});
    if (largest) *largest = to.largest;
    return s;
}

// A header's size field and the program file's entry in the table, set together: the table
// still adds up, so the decoder is what meets the wrong size.
void setSize(bytes& b, std::uint64_t size) {
    for (int i = 0; i < 8; ++i) b[10 + i] = b[engine::packedHeaderSize + i] = std::uint8_t(size >> (8 * i));
}
std::uint64_t sizeIn(const bytes& b) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[10 + i];
    return v;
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
    using enum engine::packMethod;
    struct {
        const char* what;
        bytes app;
        const char* option;
        engine::packMethod method;
    } cases[] = {
        {"one byte", {0xE8}, "", stored},
        {"a CALL at the very end", {0x90, 0x90, 0xE8, 0x10, 0x00, 0x00, 0x00}, "", stored},
        {"incompressible", randomBytes(300'000, 1), "", stored},
        {"real code, x86 filter", firstBytes(ownCode(), 4 << 20), "--method=x86", lzmaX86},
        {"real code, x86-64 filter", firstBytes(ownCode(), 4 << 20), "--method=x64", lzmaX64},
        {"a size no buffer divides", firstBytes(ownCode(), 1'000'003), "--method=x86", lzmaX86},
        {"a size no buffer divides, x86-64", firstBytes(ownCode(), 1'000'003), "--method=x64", lzmaX64},
        {"64 MiB", large, "--method=x86", lzmaX86},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bytes block = packed(c.app, c.option);
        ASSERT_GE(block.size(), engine::packedHeaderSize);
        EXPECT_EQ(c.method, engine::packMethod(block[4]));
        // never more than the header and the table beyond the application itself
        EXPECT_LE(block.size(), c.app.size() + packedfixture::oneFileHeadSize);
        bytes out;
        std::size_t largest = 0;
        platform::Status s = unpacked(block, out, &largest);
        ASSERT_FALSE(s) << s->message;
        EXPECT_TRUE(out == c.app) << "the unpacked bytes differ";
        // handed on in pieces, never as one buffer of the whole application
        EXPECT_LE(largest, std::size_t(1) << 20);
    }
    // An empty payload gives an empty block, which the installer refuses with its own text.
    EXPECT_TRUE(packed({}).empty());
}

// The x86-64 code filter undoes exactly what the packer did, on real Windows code and on bytes
// made of nothing but the opcodes it looks at (operands cut off by the end, targets inside and
// outside the stream, runs across the decoder's pieces); on Windows code it beats the x86 filter.
TEST(PackedBlock, TheX64FilterRoundTripsAnyBytes) {
    const bytes pe = readAll(PE_SAMPLE);
    ASSERT_GT(pe.size(), 1u << 20) << PE_SAMPLE;
    const bytes chosen = packed(pe);
    ASSERT_GE(chosen.size(), engine::packedHeaderSize);
    EXPECT_EQ(engine::packMethod::lzmaX64, engine::packMethod(chosen[4]));
    EXPECT_LT(chosen.size(), packed(pe, "--method=x86").size());
    std::vector<std::pair<std::string, bytes>> apps{{"a runtime DLL", pe}};
    // Opcode bytes and the bytes that complete them, in random order.
    const std::uint8_t alphabet[] = {0xE8, 0xE9, 0x0F, 0x80, 0x85, 0x8F, 0xFF, 0x15, 0x25, 0x8B, 0x8D,
                                     0x89, 0x05, 0x3D, 0x48, 0x4F, 0x3B, 0x39, 0x63, 0x00, 0x01, 0xFE};
    for (std::size_t n : {std::size_t(65'531), std::size_t(65'536), std::size_t(200'003)}) {
        for (unsigned seed : {1u, 2u}) {
            bytes b = randomBytes(n, seed * 7919 + unsigned(n));
            for (auto& x : b) x = alphabet[x % sizeof alphabet];
            apps.emplace_back("opcodes " + std::to_string(n) + "/" + std::to_string(seed), b);
        }
    }
    // Calls to the next byte (all kept as targets), and ones far outside (all left in place).
    bytes near, far;
    for (int i = 0; i < 20'000; ++i) {
        near.insert(near.end(), {0xE8, 0, 0, 0, 0, 0x0F, 0x84, 0, 0, 0, 0});
        far.insert(far.end(), {0xE9, 0, 0, 0, 0x80, 0xFF, 0x15, 0xFF, 0xFF, 0xFF, 0x7F});
    }
    apps.emplace_back("targets inside", near);
    apps.emplace_back("targets outside", far);
    for (const auto& [what, app] : apps) {
        SCOPED_TRACE(what);
        const bytes block = packed(app, "--method=x64");
        ASSERT_EQ(engine::packMethod::lzmaX64, engine::packMethod(block[4]));
        bytes out;
        platform::Status s = unpacked(block, out);
        ASSERT_FALSE(s) << s->message;
        EXPECT_TRUE(out == app) << "the unpacked bytes differ";
    }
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
        {"the table's size", 19, "程序数据校验不符"},
        {"the block's CRC", 23, "程序数据校验不符"},
        {"the table's first byte", engine::packedHeaderSize, "程序数据校验不符"},
        {"a name in the table", engine::packedHeaderSize + 16, "程序数据校验不符"},
        {"the first data byte", packedfixture::oneFileHeadSize, "程序数据校验不符"},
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
    const bytes good = packed(app, "--method=x86"), good64 = packed(app, "--method=x64");
    // A good block changed, its CRC made to fit again.
    auto changed = [](bytes b, auto change) {
        change(b);
        packedfixture::reseal(b);
        return b;
    };
    // The x86-64 data's header, after the table: the side stream's packed length at 5, the side
    // lengths at 13, 21, 29.
    const std::size_t x64At = packedfixture::oneFileHeadSize;
    auto sideField = [&](std::size_t field) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | good64[x64At + field + i];
        return v;
    };
    auto side = [&](std::size_t field, std::uint64_t v) {
        return changed(good64, [&](bytes& b) {
            for (int i = 0; i < 8; ++i) b[x64At + field + i] = std::uint8_t(v >> (8 * i));
        });
    };
    constexpr std::uint64_t huge = std::uint64_t(1) << 62;
    struct {
        const char* what;
        bytes block;
        const char* found;
    } cases[] = {
        {"a data byte changed", changed(good, [](bytes& b) { b[b.size() / 2] ^= 0x40; }), ""},
        {"the data cut short", changed(good, [](bytes& b) { b.resize(b.size() - 100); }), "程序数据无法解压"},
        {"data after the end mark", changed(good, [](bytes& b) { b.push_back(0); }), "程序数据无法解压"},
        {"a size too large", changed(good, [](bytes& b) { setSize(b, sizeIn(b) + 1); }), "程序数据无法解压"},
        {"a size too small", changed(good, [](bytes& b) { setSize(b, sizeIn(b) - 1); }), "程序数据无法解压"},
        {"the application's CRC wrong", changed(good, [](bytes& b) { b[engine::packedHeaderSize + 8] ^= 1; }),
         "解压后的文件“Orvik-gauge仪表.exe”校验不符"},
        {"an unknown method", changed(good, [](bytes& b) { b[4] = 7; }), "压缩方式未知"},
        {"impossible properties", changed(good, [](bytes& b) { b[5] = 225; }), "程序数据无法解压"},
        {"stored, size and data apart", changed(good, [](bytes& b) { b[4] = 0; }), "程序数据长度不符"},
        {"x86-64: a code byte changed", changed(good64, [](bytes& b) { b[b.size() / 2] ^= 0x40; }), ""},
        {"x86-64: the size one more", changed(good64, [](bytes& b) { setSize(b, sizeIn(b) + 1); }), ""},
        {"x86-64: the side stream longer than the data", side(5, huge), "代码与跳转目标不符"},
        {"x86-64: the side stream one byte short", side(5, sideField(5) - 1), "程序数据无法解压"},
        {"x86-64: more flags than bytes", side(13, app.size() + 1), "代码与跳转目标不符"},
        {"x86-64: call targets not in fours", side(21, 3), "代码与跳转目标不符"},
        {"x86-64: jump targets beyond any size", side(29, huge), "代码与跳转目标不符"},
        {"x86-64: the header cut", changed(good64, [](bytes& b) { b.resize(packedfixture::oneFileHeadSize + 20); }),
         "代码与跳转目标不符"},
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

// Eight bytes go at a time: every start and length around the step, and a carried-over CRC,
// against the definition taken bit by bit.
TEST(PackedBlock, Crc32OfAnyStartAndLengthIsTheBitwiseOne) {
    auto bitwise = [](std::span<const std::uint8_t> in, std::uint32_t crc) {
        crc = ~crc;
        for (std::uint8_t b : in) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        return ~crc;
    };
    const bytes b = randomBytes(64, 11);
    for (std::size_t from = 0; from < 8; ++from)
        for (std::size_t n = 0; n <= 40; ++n) {
            const auto piece = std::span(b).subspan(from, n);
            ASSERT_EQ(bitwise(piece, 0), engine::crc32(piece)) << "from " << from << ", " << n << " bytes";
            ASSERT_EQ(bitwise(piece, 0x12345678u), engine::crc32(piece, 0x12345678u)) << "from " << from;
        }
}

// A header that names more bytes than any file can hold is damage, whatever room a disk has:
// found by the header's check, before anything is unpacked.
TEST(PackedBlock, ASizeNoFileCanHaveIsDamage) {
    const bytes good = packed(firstBytes(ownCode(), 100'000));
    auto withSize = [&](std::uint64_t size) {
        bytes b = good;
        setSize(b, size);
        packedfixture::reseal(b);
        return b;
    };
    struct {
        std::uint64_t size;
        const char* found;   // "" when the header passes
    } cases[] = {
        {std::uint64_t(1) << 63, "程序数据中的程序文件大小不可能（9223372036854775808 字节）。"},
        {~std::uint64_t(0), "程序数据中的程序文件大小不可能（18446744073709551615 字节）。"},
        {engine::maxFileSize, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        engine::packedBlock b;
        platform::Status s = engine::readPacked(withSize(c.size), b);
        if (*c.found) {
            ASSERT_TRUE(s);
            EXPECT_EQ(c.found, s->message);
        } else {
            EXPECT_FALSE(s);
            EXPECT_EQ(c.size, b.size);
        }
    }
}

// A stream that breaks says where: the byte of the block at which the decoder stopped (never
// before the damage; LZMA may decode garbage for a while before it can tell), and how much it had
// unpacked by then, which the bytes handed on agree with.
TEST(PackedBlock, ABrokenStreamSaysWhereTheDecoderStopped) {
    const bytes app = firstBytes(ownCode(), 1'500'000);
    for (const char* method : {"--method=x86", "--method=x64"}) {
        const bytes good = packed(app, method);
        ASSERT_NE(0, good[4]) << "LZMA";
        const std::size_t head = packedfixture::oneFileHeadSize, data = good.size() - head;
        // The x86-64 filter's code stream lacks the targets it took out (the sizes at 21 and 29 of its data).
        std::uint64_t expectedTotal = app.size();
        if (good[4] == 2)
            for (std::size_t field : {21, 29})
                for (int i = 0; i < 8; ++i) expectedTotal -= std::uint64_t(good[head + field + i]) << (8 * i);
        for (std::size_t at : {data / 5, data / 2, data * 4 / 5}) {
            SCOPED_TRACE(std::string(method) + ": damage at data byte " + std::to_string(at));
            bytes b = good;
            // A run of bytes no encoder writes in a row: the range coder breaks down within it.
            for (std::size_t i = 0; i < 64; ++i) b[head + at + i] = 0xFF;
            packedfixture::reseal(b);
            bytes out;
            platform::Status s = unpacked(b, out);
            ASSERT_TRUE(s);
            unsigned long long stopped = 0, done = 0, total = 0;
            ASSERT_EQ(3, std::sscanf(s->message.c_str(),
                                     "程序数据无法解压：在第 %llu 字节处出错（已解出 %llu 字节，共 %llu 字节）",
                                     &stopped, &done, &total))
                << s->message;
            EXPECT_EQ(expectedTotal, total);
            // the first damaged byte is the block's byte number head + at + 1
            EXPECT_GT(stopped, head + at) << s->message;
            // what it made is the application up to the damage, and what it handed on is part of it;
            // the message counts the stream's bytes, and the x86-64 filter hands on the targets it
            // took out besides
            EXPECT_GT(done, 0u);
            EXPECT_LT(done, total);
            EXPECT_LE(out.size(), done + (app.size() - expectedTotal));
            EXPECT_GT(out.size() + (64 << 10), done) << "handed on less than a piece short of what it made";
            const std::size_t correct = std::min<std::size_t>(out.size(), 100);
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::ptrdiff_t(correct), app.begin()));
        }
    }
}

namespace {
// What unpackFiles handed on: each file by its table name, with the order of begin and end.
struct filesOut {
    const engine::packedBlock& block;
    std::vector<std::pair<std::string, bytes>> files;
    std::vector<std::string> ended;

    engine::fileSink sink() {
        return {this,
                [](void* c, std::size_t i) -> platform::Status {
                    auto& o = *static_cast<filesOut*>(c);
                    o.files.push_back({o.block.files[i].name, {}});
                    return {};
                },
                [](void* c, std::span<const std::uint8_t> piece) -> platform::Status {
                    auto& o = *static_cast<filesOut*>(c);
                    o.files.back().second.insert(o.files.back().second.end(), piece.begin(), piece.end());
                    return {};
                },
                [](void* c, std::size_t i) -> platform::Status {
                    auto& o = *static_cast<filesOut*>(c);
                    o.ended.push_back(o.block.files[i].name);
                    return {};
                }};
    }
};

void writeFile(const std::string& path, const bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
}   // namespace

// A folder goes through the real packer as one stream and comes back file by file: the program
// file first, the rest in sorted order with subfolders, an empty file where it stands, each
// ended only once whole.
TEST(PackedBlock, AFolderRoundTripsFileByFile) {
    const std::string dir = ::testing::TempDir() + "packed-folder-" + std::to_string(getpid());
    bytes program = firstBytes(ownCode(), 300'000);
    program[0] = 'M', program[1] = 'Z';   // the packer takes only a Windows program as the program file
    bytes program2 = program;
    program2[1000] ^= 1;   // a DLL much like the program: solid packing shares what they have in common
    ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "/data/sub'").c_str()));
    writeFile(dir + "/Orvik-gauge仪表.exe", program);
    writeFile(dir + "/helper.dll", program2);
    writeFile(dir + "/data/empty.txt", {});
    writeFile(dir + "/data/sub/table.bin", randomBytes(5000, 3));
    const std::string out = dir + ".block";
    ASSERT_EQ(0, std::system(("python3 " PACKER " '" + dir + "' '" + out + "' >/dev/null").c_str()));
    const bytes block = readAll(out);
    std::remove(out.c_str());
    engine::packedBlock b;
    platform::Status s = engine::readPacked(block, b);
    ASSERT_FALSE(s) << s->message;
    filesOut o{b};
    s = engine::unpackFiles(b, o.sink());
    ASSERT_FALSE(s) << s->message;
    const std::vector<std::pair<std::string, bytes>> expected = {
        {"Orvik-gauge仪表.exe", program},
        {"data\\empty.txt", {}},
        {"data\\sub\\table.bin", randomBytes(5000, 3)},
        {"helper.dll", program2},
    };
    EXPECT_TRUE(o.files == expected);
    EXPECT_EQ(4u, o.ended.size());
    // One stream: the near copy of the code costs a small part of what it costs packed alone
    // (beside the random bytes, which do not shrink).
    const std::size_t alone = packed(program).size();
    EXPECT_LT(block.size(), alone + 5000 + alone / 4);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A table that passes the block's check (a packer fault, or a forged block) but names a file
// outside the folder, one of the setup program's own, or sizes that do not add up: refused
// before anything is unpacked, as a damaged setup program.
TEST(PackedBlock, ABadTableIsRefusedBeforeUnpacking) {
    const bytes app = {'M', 'Z', 1, 2, 3};
    using files = std::vector<packedfixture::file>;
    auto withSecond = [&](std::string name) { return files{{"Orvik-gauge仪表.exe", app}, {std::move(name), {7}}}; };
    struct {
        const char* what;
        bytes block;
        const char* found;
    } cases[] = {
        {"up and out", packedfixture::storedBlock(withSecond("..\\evil.dll")), "“..\\evil.dll”不可用"},
        {"up and out inside", packedfixture::storedBlock(withSecond("data\\..\\..\\evil.dll")), "不可用"},
        {"an absolute path", packedfixture::storedBlock(withSecond("C:\\evil.dll")), "不可用"},
        {"from the drive's root", packedfixture::storedBlock(withSecond("\\evil.dll")), "不可用"},
        {"a forward slash", packedfixture::storedBlock(withSecond("data/../x")), "不可用"},
        {"a stream", packedfixture::storedBlock(withSecond("a.txt:hidden")), "不可用"},
        {"a device", packedfixture::storedBlock(withSecond("data\\nul.txt")), "不可用"},
        {"a trailing dot", packedfixture::storedBlock(withSecond("readme.")), "不可用"},
        {"an empty element", packedfixture::storedBlock(withSecond("data\\\\x")), "不可用"},
        {"the uninstaller's name", packedfixture::storedBlock(withSecond("卸载.EXE")), "不可用"},
        {"a new copy's name", packedfixture::storedBlock(withSecond("helper.dll.new")), "不可用"},
        {"an empty name", packedfixture::storedBlock(withSecond("")), "不可用"},
        {"no program file first", packedfixture::storedBlock(files{{"helper.dll", app}}), "第一个文件不是程序文件"},
        {"no file at all", packedfixture::storedBlock(files{}), "第一个文件不是程序文件"},
        {"sizes beyond the stream",
         [&] {
             bytes b = packedfixture::storedBlock(withSecond("a.dll"));
             b[10] -= 1;   // the header's stream size one less than the table's sum
             packedfixture::reseal(b);
             return b;
         }(),
         "各文件大小之和与数据不符"},
        {"a table cut",
         [&] {
             bytes b = packedfixture::storedBlock(withSecond("a.dll"));
             b[18] += 2;   // the table claims two bytes of the data
             packedfixture::reseal(b);
             return b;
         }(),
         "文件表不完整"},
        {"a table longer than the block",
         [&] {
             bytes b = packedfixture::storedBlock(withSecond("a.dll"));
             b[21] = 0x7F;
             packedfixture::reseal(b);
             return b;
         }(),
         "文件表不完整"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::packedBlock b;
        platform::Status s = engine::readPacked(c.block, b);
        ASSERT_TRUE(s);
        EXPECT_NE(std::string::npos, s->message.find("程序数据的文件表损坏：")) << s->message;
        EXPECT_NE(std::string::npos, s->message.find(c.found)) << s->message;
    }
    // A good one of the same making passes: the cases fail for what they changed.
    engine::packedBlock b;
    EXPECT_FALSE(engine::readPacked(packedfixture::storedBlock(withSecond("data\\a.dll")), b));
}

// One file's bytes wrong behind a good block check: the files before it are whole and ended, the
// damaged one is named and never ended.
TEST(PackedBlock, EachFileIsCheckedAsItIsUnpacked) {
    bytes block = packedfixture::storedBlock(std::vector<packedfixture::file>{
        {"Orvik-gauge仪表.exe", {'M', 'Z', 9}}, {"lib\\a.dll", {1, 2, 3, 4}}, {"z.dat", {5}}});
    block.end()[-2] ^= 0x20;   // the last byte of lib\a.dll
    packedfixture::reseal(block);
    engine::packedBlock b;
    ASSERT_FALSE(engine::readPacked(block, b));
    filesOut o{b};
    platform::Status s = engine::unpackFiles(b, o.sink());
    ASSERT_TRUE(s);
    EXPECT_NE(std::string::npos, s->message.find("解压后的文件“lib\\a.dll”校验不符")) << s->message;
    EXPECT_EQ(std::vector<std::string>{"Orvik-gauge仪表.exe"}, o.ended);
}
