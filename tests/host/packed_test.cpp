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
        {"a size too large", changed([](bytes& b) { setSize(b, sizeIn(b) + 1); }), "程序数据无法解压"},
        {"a size too small", changed([](bytes& b) { setSize(b, sizeIn(b) - 1); }), "程序数据无法解压"},
        {"the application's CRC wrong", changed([](bytes& b) { b[engine::packedHeaderSize + 8] ^= 1; }),
         "解压后的文件“Orvik-gauge仪表.exe”校验不符"},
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
    const bytes good = packed(app);
    ASSERT_EQ(1, good[4]) << "LZMA";
    const std::size_t head = packedfixture::oneFileHeadSize, data = good.size() - head;
    for (std::size_t at : {data / 5, data / 2, data * 4 / 5}) {
        SCOPED_TRACE("damage at data byte " + std::to_string(at));
        bytes b = good;
        // A run of bytes no encoder writes in a row: the range coder breaks down within it.
        for (std::size_t i = 0; i < 64; ++i) b[head + at + i] = 0xFF;
        packedfixture::reseal(b);
        bytes out;
        platform::Status s = unpacked(b, out);
        ASSERT_TRUE(s);
        unsigned long long stopped = 0, done = 0, total = 0;
        ASSERT_EQ(3, std::sscanf(s->message.c_str(),
                                 "程序数据无法解压：在第 %llu 字节处出错（已解出 %llu 字节，共 %llu 字节）", &stopped,
                                 &done, &total))
            << s->message;
        EXPECT_EQ(app.size(), total);
        // the first damaged byte is the block's byte number head + at + 1
        EXPECT_GT(stopped, head + at) << s->message;
        // what it made is the application up to the damage, and what it handed on is part of it
        EXPECT_GT(done, 0u);
        EXPECT_LT(done, total);
        EXPECT_LE(out.size(), done);
        EXPECT_GT(out.size() + (64 << 10), done) << "handed on less than a piece short of what it made";
        const std::size_t correct = std::min<std::size_t>(out.size(), 100);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::ptrdiff_t(correct), app.begin()));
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
