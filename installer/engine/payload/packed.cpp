#include "engine/payload/packed.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "engine/payload/x64_code.hpp"
#include "engine/payload/x86_filter.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

#include "LzmaDec.h"   // the LZMA SDK's decoder, from Debian's lzma-dev

namespace engine {

namespace {
constexpr std::string_view magic = "OGPK";

std::uint64_t readLe(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void* lzmaAlloc(void*, size_t n) { return std::malloc(n); }
void lzmaFree(void*, void* p) { std::free(p); }

// The CRC's tables, made on first use rather than stored: tables the compiler can work out would
// be 8 KiB of program, so a function fills them at run time.
using crcTables = std::array<std::array<std::uint32_t, 256>, 8>;
crcTables crcTable;

bool fillCrcTables(crcTables& t) {
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return true;
}
}   // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // Eight bytes a step through eight tables (slicing by 8): an install passes over the payload
    // up to three times (the block, the own file's seal, the unpacked application), and a table
    // look-up per byte made those passes most of a large install's time.
    static const bool made = fillCrcTables(crcTable);
    (void)made;
    const crcTables& t = crcTable;
    static_assert(std::endian::native == std::endian::little, "the words below are read little-endian");
    crc = ~crc;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= crc;
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
              t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {
constexpr std::size_t entryHeadSize = 14;   // a table entry before its name: size, CRC, name length

// A name of the table that stays inside the install folder and is none of the setup program's:
// relative, every element a name Windows takes as it is.
bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.back() == '\\' || name.find_first_of(":/") != name.npos ||
        name.find("\\\\") != name.npos || platform::checkNames(name).fault != platform::nameFault::none)
        return false;
    for (std::string_view suffix : {platform::newFileSuffix, platform::oldFileSuffix})
        if (platform::equalFold(platform::extension(name), suffix)) return false;
    if (platform::equalFold(name, uninstallerExe)) return false;
    for (std::size_t at = 0; at <= name.size();) {
        const std::size_t end = std::min(name.find('\\', at), name.size());
        const std::string_view e = name.substr(at, end - at);
        if (e == "." || e == "..") return false;
        at = end + 1;
    }
    return true;
}

platform::Status readTable(std::span<const std::uint8_t> t, packedBlock& b) {
    using namespace texts::payload;
    std::uint64_t sum = 0;
    while (!t.empty()) {
        if (t.size() < entryHeadSize) return platform::fail(badTable(tableCut));
        packedFile f;
        f.size = readLe(t.data(), 8);
        f.crc = std::uint32_t(readLe(t.data() + 8, 4));
        const std::size_t length = std::size_t(readLe(t.data() + 12, 2));
        if (t.size() - entryHeadSize < length) return platform::fail(badTable(tableCut));
        f.name.assign(reinterpret_cast<const char*>(t.data()) + entryHeadSize, length);
        if (!safeName(f.name)) return platform::fail(badTable(tableBadName(f.name)));
        if (b.files.empty() && f.name != productExe) return platform::fail(badTable(tableNoProgram));
        if (f.size > b.size - sum) return platform::fail(badTable(tableSizesApart));
        sum += f.size;
        b.files.push_back(std::move(f));
        t = t.subspan(entryHeadSize + length);
    }
    if (b.files.empty()) return platform::fail(badTable(tableNoProgram));
    if (sum != b.size) return platform::fail(badTable(tableSizesApart));
    return {};
}
}   // namespace

platform::Status readPacked(std::span<const std::uint8_t> bytes, packedBlock& out) {
    if (bytes.size() < packedHeaderSize || std::memcmp(bytes.data(), magic.data(), magic.size()) != 0)
        return platform::fail(texts::payload::unknownFormat(bytes.size()));
    const std::uint8_t* h = bytes.data();
    const std::uint32_t blockCrc = std::uint32_t(readLe(h + 22, 4));
    const std::span<const std::uint8_t> rest = bytes.subspan(packedHeaderSize);
    if (std::uint32_t found = crc32(rest, crc32(bytes.first(22))); found != blockCrc)
        return platform::fail(texts::payload::crcMismatch(texts::payload::block, blockCrc, found));
    packedBlock b;
    b.method = packMethod(h[4]);
    std::memcpy(b.lzmaProps.data(), h + 5, 5);
    b.size = readLe(h + 10, 8);
    const std::uint64_t tableSize = readLe(h + 18, 4);
    if (b.method != packMethod::stored && b.method != packMethod::lzmaX86 && b.method != packMethod::lzmaX64)
        return platform::fail(texts::payload::unknownMethod(h[4]));
    if (b.size > maxFileSize) return platform::fail(texts::payload::impossibleSize(b.size));
    if (tableSize > rest.size()) return platform::fail(texts::payload::badTable(texts::payload::tableCut));
    if (platform::Status s = readTable(rest.first(std::size_t(tableSize)), b)) return s;
    b.data = rest.subspan(std::size_t(tableSize));
    b.dataOffset = packedHeaderSize + tableSize;
    if (b.method == packMethod::stored && b.size != b.data.size())
        return platform::fail(texts::payload::storedSizeMismatch(b.size, b.data.size()));
    out = std::move(b);
    return {};
}

namespace {
// The size of the pieces the application is unpacked and handed on in: a damaged stream is found
// within one piece of where it breaks, and the memory stays small.
constexpr std::size_t pieceSize = 64 << 10;

// The stream's bytes on their way out: (for LZMA) through the x86 filter, whose last few bytes of
// each piece wait in buf for the next one, or through the x86-64 code filter.
struct outlet {
    const byteSink& out;
    x86Filter x86;
    std::vector<std::uint8_t> buf;   // the bytes still to be filtered
    std::size_t held = 0;            // of them, left over from the piece before
    x64Decoder* x64 = nullptr;

    platform::Status put(std::span<const std::uint8_t> bytes) { return out.put(out.context, bytes); }
    // A piece of the LZMA window, filtered: all but the few bytes that wait for the next piece.
    platform::Status putFiltered(std::span<const std::uint8_t> bytes) {
        if (x64) {
            buf.clear();
            if (!x64->put(bytes, buf)) return platform::fail(std::string(texts::payload::codeMismatch));
            return put(buf);
        }
        std::memcpy(buf.data() + held, bytes.data(), bytes.size());
        const std::size_t all = held + bytes.size(), done = x86Unfilter(x86, buf.data(), all);
        if (platform::Status s = put({buf.data(), done})) return s;
        held = all - done;
        std::memmove(buf.data(), buf.data() + done, held);
        return {};
    }
    // What waits at the end of the stream is final as it is.
    platform::Status putHeld() {
        if (x64) {
            buf.clear();
            if (!x64->finish(buf)) return platform::fail(std::string(texts::payload::codeMismatch));
            return put(buf);
        }
        return put({buf.data(), std::exchange(held, 0)});
    }
};

platform::Status unpackStored(const packedBlock& block, outlet& o) {
    if (block.data.size() != block.size) return platform::fail(std::string(texts::payload::storedLengthMismatch));
    for (std::size_t at = 0; at < block.data.size(); at += pieceSize)
        if (platform::Status s = o.put(block.data.subspan(at, std::min(pieceSize, block.data.size() - at)))) return s;
    return {};
}

// The decoder's probabilities, freed however the unpacking ends.
struct lzmaDecoder {
    CLzmaDec dec;
    ISzAlloc alloc{lzmaAlloc, lzmaFree};
    lzmaDecoder() { LzmaDec_Construct(&dec); }
    ~lzmaDecoder() { LzmaDec_FreeProbs(&dec, &alloc); }
    lzmaDecoder(const lzmaDecoder&) = delete;
    lzmaDecoder& operator=(const lzmaDecoder&) = delete;
};

// The decoder over an LZMA stream of the block's data that unpacks to total bytes, a piece at a time.
struct lzmaStream {
    std::span<const std::uint8_t> data;
    std::uint64_t total;
    CLzmaDec& dec;
    std::uint8_t* window;
    SizeT windowSize;
    std::size_t read = 0;      // bytes of data taken
    std::uint64_t done = 0;    // bytes made
    std::uint64_t piece = 0;   // where the piece under way begins

    void restart() {
        LzmaDec_Init(&dec);
        read = 0;
        done = 0;
    }

    // Runs to the end mark (true) or to a failure, handing each piece to o when there is one. The
    // data goes in whole, or, from the piece that begins at byteWiseFrom on, a byte at a time: a
    // failing run of the decoder keeps nothing of what it read, so only then do read and done say
    // to the byte where it broke.
    bool run(outlet* o, std::uint64_t byteWiseFrom, platform::Status& putFailure) {
        for (;;) {
            if (dec.dicPos == windowSize) dec.dicPos = 0;
            const SizeT start = dec.dicPos;
            piece = done;
            const std::uint64_t left = total - done;
            const SizeT step = std::min(windowSize - start, pieceSize);
            // The last piece asks for the end mark, which the packer writes right after the last byte.
            const bool last = left <= step;
            const bool byteWise = done >= byteWiseFrom;
            SizeT got = std::min<SizeT>(data.size() - read, byteWise ? 1 : SIZE_MAX);
            ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
            const SRes r = LzmaDec_DecodeToDic(&dec, start + (last ? SizeT(left) : step), data.data() + read, &got,
                                               last ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
            const SizeT made = dec.dicPos - start;
            done += made;
            if (r != SZ_OK) {
                if (byteWise) ++read;   // the byte that let the failing step be decoded
                return false;
            }
            read += got;
            if (o) {
                putFailure = o->putFiltered({window + start, made});
                if (putFailure) return false;
            }
            if (status == LZMA_STATUS_FINISHED_WITH_MARK) return true;
            // No byte taken and none made: the data ended before the application did.
            if (made == 0 && got == 0) return false;
        }
    }
};

// An LZMA stream of the block's data, which starts base bytes into the block and unpacks to total
// bytes, handed to o piece by piece.
platform::Status unpackLzma(const std::uint8_t* props, std::span<const std::uint8_t> data, std::uint64_t base,
                            std::uint64_t total, outlet& o) {
    auto notUnpacked = [&](std::uint64_t read, std::uint64_t done) {
        return platform::fail(texts::payload::notUnpacked(base + read, done, total));
    };
    lzmaDecoder d;
    if (SRes r = LzmaDec_AllocateProbs(&d.dec, props, LZMA_PROPS_SIZE, &d.alloc); r != SZ_OK)
        return r == SZ_ERROR_MEM ? platform::fail(std::string(texts::payload::outOfMemory)) : notUnpacked(0, 0);
    // The window: matches reach back at most the dictionary, and never before the first byte.
    const auto size = SizeT(std::max<std::uint64_t>(std::min<std::uint64_t>(d.dec.prop.dicSize, total), 1));
    std::unique_ptr<std::uint8_t, void (*)(void*)> window(static_cast<std::uint8_t*>(std::malloc(size)), std::free);
    if (!window) return platform::fail(std::string(texts::payload::outOfMemory));
    d.dec.dic = window.get();
    d.dec.dicBufSize = size;
    o.buf.resize(pieceSize + 4);

    lzmaStream s{data, total, d.dec, window.get(), size};
    s.restart();
    platform::Status putFailure;
    if (s.run(&o, UINT64_MAX, putFailure)) {
        // Fewer bytes than the header names, or data left after the end mark: damage.
        if (s.done != total || s.read != data.size()) return notUnpacked(s.read, s.done);
        return o.putHeld();
    }
    if (putFailure) return putFailure;
    // Where it broke, to the byte: the same way again, the piece that failed a byte at a time.
    const std::uint64_t failed = s.piece;
    s.restart();
    s.run(nullptr, failed, putFailure);
    return notUnpacked(s.read, s.done);
}

// The data of the x86-64 code filter (tools/x64code.py): a header, the side streams (the flags,
// the call targets and the jump targets, one after the other) as one LZMA stream, then the
// code's LZMA stream with the block's properties.
//   0  5  the side stream's LZMA properties
//   5  8  its packed length
//  13  8  the length of the flags, 21 8 of the call targets, 29 8 of the jump targets
constexpr std::size_t x64HeaderSize = 37;

platform::Status unpackX64(const packedBlock& block, outlet& o) {
    const std::span<const std::uint8_t> data = block.data;
    const auto damaged = [] { return platform::fail(std::string(texts::payload::codeMismatch)); };
    if (data.size() < x64HeaderSize) return damaged();
    const std::uint8_t* h = data.data();
    const std::uint64_t packedSides = readLe(h + 5, 8), flags = readLe(h + 13, 8), calls = readLe(h + 21, 8),
                        jumps = readLe(h + 29, 8);
    // Each target stands for four bytes of the stream taken out of the code, each flag for a byte
    // of the code: no side can be longer than the stream.
    if (packedSides > data.size() - x64HeaderSize || calls % 4 || jumps % 4 || calls > block.size ||
        jumps > block.size - calls || flags > block.size - calls - jumps)
        return damaged();
    const std::uint64_t sideSize = flags + calls + jumps;
    std::unique_ptr<std::uint8_t, void (*)(void*)> sides(
        static_cast<std::uint8_t*>(std::malloc(std::max<std::uint64_t>(sideSize, 1))), std::free);
    if (!sides) return platform::fail(std::string(texts::payload::outOfMemory));
    ISzAlloc alloc{lzmaAlloc, lzmaFree};
    SizeT made = SizeT(sideSize), read = SizeT(packedSides);
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes r =
        LzmaDecode(sides.get(), &made, h + x64HeaderSize, &read, h, LZMA_PROPS_SIZE, LZMA_FINISH_END, &status, &alloc);
    if (r == SZ_ERROR_MEM) return platform::fail(std::string(texts::payload::outOfMemory));
    if (r != SZ_OK || made != sideSize || read != packedSides || status != LZMA_STATUS_FINISHED_WITH_MARK)
        return platform::fail(texts::payload::notUnpacked(block.dataOffset + x64HeaderSize + read, made, sideSize));
    const std::uint8_t* s = sides.get();
    x64Decoder code({{s, flags}, {s + flags, calls}, {s + flags + calls, jumps}}, block.size);
    o.x64 = &code;
    const std::uint64_t codeAt = x64HeaderSize + packedSides;
    return unpackLzma(block.lzmaProps.data(), data.subspan(codeAt), block.dataOffset + codeAt,
                      block.size - calls - jumps, o);
}
}   // namespace

platform::Status unpackStream(const packedBlock& block, const byteSink& out) {
    outlet o{out};
    switch (block.method) {
    case packMethod::stored: return unpackStored(block, o);
    case packMethod::lzmaX64: return unpackX64(block, o);
    default: return unpackLzma(block.lzmaProps.data(), block.data, block.dataOffset, block.size, o);
    }
}

namespace {
// The stream cut at the table's sizes: each file begun, its bytes handed on and summed, and ended
// once its CRC matches. Files of no bytes are begun and ended where they stand.
struct splitter {
    const packedBlock& block;
    const fileSink& out;
    std::size_t file = 0;     // the file under way
    std::uint64_t left = 0;   // of its bytes still to come
    std::uint32_t crc = 0;    // of its bytes so far
    bool open = false;

    // Ends the files that are complete and begins the next one, up to one that still wants bytes.
    platform::Status advance() {
        while (file < block.files.size()) {
            if (!open) {
                if (platform::Status s = out.begin(out.context, file)) return s;
                open = true;
                left = block.files[file].size;
                crc = 0;
            }
            if (left > 0) return {};
            const packedFile& f = block.files[file];
            if (crc != f.crc)
                return platform::fail(texts::payload::crcMismatch(texts::payload::unpackedFile(f.name), f.crc, crc));
            if (platform::Status s = out.end(out.context, file)) return s;
            open = false;
            ++file;
        }
        return {};
    }

    static platform::Status put(void* c, std::span<const std::uint8_t> bytes) {
        auto& sp = *static_cast<splitter*>(c);
        while (!bytes.empty()) {
            if (platform::Status s = sp.advance()) return s;
            if (sp.file == sp.block.files.size())
                return platform::fail(texts::payload::badTable(texts::payload::tableSizesApart));
            const std::size_t n = std::size_t(std::min<std::uint64_t>(sp.left, bytes.size()));
            sp.crc = crc32(bytes.first(n), sp.crc);
            sp.left -= n;
            if (platform::Status s = sp.out.put(sp.out.context, bytes.first(n))) return s;
            bytes = bytes.subspan(n);
        }
        return {};
    }
};
}   // namespace

platform::Status unpackFiles(const packedBlock& block, const fileSink& out) {
    splitter sp{block, out};
    if (platform::Status s = unpackStream(block, {&sp, splitter::put})) return s;
    return sp.advance();
}

}   // namespace engine
