// Blocks of the payload's packed format made in a test, for bytes a test makes itself: stored, as
// tools/pack-payload.py writes bytes that LZMA cannot shrink.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/packed.hpp"

namespace packedfixture {

// Writes the header of a stored block into its first engine::packedHeaderSize bytes, the
// application's bytes standing after it already.
inline void writeStoredHeader(std::span<std::uint8_t> block) {
    auto put = [&](std::size_t at, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) block[at + i] = std::uint8_t(v >> (8 * i));
    };
    const auto app = block.subspan(engine::packedHeaderSize);
    std::memcpy(block.data(), "OGPK", 4);
    put(4, 0, 1);   // stored
    put(5, 0, 5);   // no LZMA properties
    put(10, app.size(), 8);
    put(18, engine::crc32(app), 4);
    put(22, engine::crc32(app, engine::crc32(block.first(22))), 4);
}

// The block's CRC made to fit its bytes again: damage that the block's check lets through, for
// the checks behind it.
inline void reseal(std::span<std::uint8_t> block) {
    const std::uint32_t crc = engine::crc32(block.subspan(engine::packedHeaderSize), engine::crc32(block.first(22)));
    for (int i = 0; i < 4; ++i) block[22 + i] = std::uint8_t(crc >> (8 * i));
}

// Where a test unpacks to: the bytes appended to a buffer.
inline engine::byteSink appendingTo(std::vector<std::uint8_t>& bytes) {
    return {&bytes, [](void* c, std::span<const std::uint8_t> piece) -> platform::Status {
                auto& all = *static_cast<std::vector<std::uint8_t>*>(c);
                all.insert(all.end(), piece.begin(), piece.end());
                return {};
            }};
}

inline std::vector<std::uint8_t> storedBlock(std::span<const std::uint8_t> app) {
    std::vector<std::uint8_t> block(engine::packedHeaderSize + app.size());
    if (!app.empty()) std::memcpy(block.data() + engine::packedHeaderSize, app.data(), app.size());
    writeStoredHeader(block);
    return block;
}

}   // namespace packedfixture
