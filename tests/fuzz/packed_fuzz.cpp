// Fuzz target of the payload's decoder (libFuzzer): whatever the bytes, reading and unpacking a
// block ends in success or an error, never in a read or write out of bounds (run under ASan and
// UBSan by tools/dev fuzz). Two ways in: the bytes as a whole block, checked by its CRC as the
// installer checks it; and the bytes behind a header made to fit, so that the LZMA decoder and
// the x86 filters see the damaged data that a CRC would have stopped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/payload/packed.hpp"

namespace {
constexpr std::uint64_t maxSize = 1 << 22;   // what a fuzz input may make the decoder write

void tryUnpack(const engine::packedBlock& b) {
    if (b.size > maxSize) return;
    // Only counted: what the decoder hands out must stay within the size the header names.
    std::uint64_t received = 0;
    auto count = [](void* c, std::span<const std::uint8_t> bytes) -> platform::Status {
        *static_cast<std::uint64_t*>(c) += bytes.size();
        return {};
    };
    (void)engine::unpackStream(b, {&received, count});
    if (received > b.size) __builtin_trap();
}

// A block that passed its checks is split into its table's files too: every file begun is one of
// the table, and no more bytes arrive than the table names.
void tryFiles(const engine::packedBlock& b) {
    if (b.size > maxSize) return;
    struct tally {
        std::size_t files;
        std::uint64_t received = 0;
    } t{b.files.size()};
    auto check = [](void* c, std::size_t file) -> platform::Status {
        if (file >= static_cast<tally*>(c)->files) __builtin_trap();
        return {};
    };
    auto count = [](void* c, std::span<const std::uint8_t> bytes) -> platform::Status {
        static_cast<tally*>(c)->received += bytes.size();
        return {};
    };
    (void)engine::unpackFiles(b, {&t, check, count, check});
    if (t.received > b.size) __builtin_trap();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::packedBlock b;
    if (!engine::readPacked({data, size}, b)) tryFiles(b);
    // The same bytes as the header's fields and the data, taken as they come.
    if (size >= engine::packedHeaderSize) {
        b.method = engine::packMethod(data[4] % 3);
        std::memcpy(b.lzmaProps.data(), data + 5, 5);
        b.size = 0;
        for (int i = 2; i >= 0; --i) b.size = b.size << 8 | data[10 + i];   // up to 16 MiB
        b.data = {data + engine::packedHeaderSize, size - engine::packedHeaderSize};
        tryUnpack(b);
    }
    return 0;
}
