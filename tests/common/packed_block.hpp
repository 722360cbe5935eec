// Blocks of the payload's packed format made in a test, for bytes a test makes itself: stored, as
// tools/pack-payload.py writes bytes that LZMA cannot shrink.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/product/names.hpp"
#include "engine/payload/packed.hpp"

namespace packedfixture {

// The header and a table of one entry, the program file: what stands before the application's
// bytes in a block of that one file.
inline constexpr std::size_t oneFileHeadSize = engine::packedHeaderSize + 14 + engine::productExe.size();

// Writes the header and table of a stored block of the program file alone into its first
// oneFileHeadSize bytes, the application's bytes standing after them already.
inline void writeStoredHeader(std::span<std::uint8_t> block) {
    auto put = [&](std::size_t at, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) block[at + i] = std::uint8_t(v >> (8 * i));
    };
    const auto app = block.subspan(oneFileHeadSize);
    std::memcpy(block.data(), "OGPK", 4);
    put(4, 0, 1);   // stored
    put(5, 0, 5);   // no LZMA properties
    put(10, app.size(), 8);
    put(18, 14 + engine::productExe.size(), 4);
    put(26, app.size(), 8);
    put(34, engine::crc32(app), 4);
    put(38, engine::productExe.size(), 2);
    std::memcpy(block.data() + 40, engine::productExe.data(), engine::productExe.size());
    put(22, engine::crc32(block.subspan(engine::packedHeaderSize), engine::crc32(block.first(22))), 4);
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

// A stored block of these files, in this order, as the packer would lay them out (it also keeps
// names to its rules, which a test may break here on purpose).
struct file {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
inline std::vector<std::uint8_t> storedBlock(const std::vector<file>& files) {
    std::vector<std::uint8_t> table, data;
    auto put = [&](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) table.push_back(std::uint8_t(v >> (8 * i)));
    };
    for (const file& f : files) {
        put(f.bytes.size(), 8);
        put(engine::crc32(f.bytes), 4);
        put(f.name.size(), 2);
        table.insert(table.end(), f.name.begin(), f.name.end());
        data.insert(data.end(), f.bytes.begin(), f.bytes.end());
    }
    std::vector<std::uint8_t> block(engine::packedHeaderSize);
    std::memcpy(block.data(), "OGPK", 4);
    for (int i = 0; i < 8; ++i) block[10 + i] = std::uint8_t(std::uint64_t(data.size()) >> (8 * i));
    for (int i = 0; i < 4; ++i) block[18 + i] = std::uint8_t(table.size() >> (8 * i));
    block.insert(block.end(), table.begin(), table.end());
    block.insert(block.end(), data.begin(), data.end());
    reseal(block);
    return block;
}

inline std::vector<std::uint8_t> storedBlock(std::span<const std::uint8_t> app) {
    std::vector<std::uint8_t> block(oneFileHeadSize + app.size());
    if (!app.empty()) std::memcpy(block.data() + oneFileHeadSize, app.data(), app.size());
    writeStoredHeader(block);
    return block;
}

}   // namespace packedfixture
