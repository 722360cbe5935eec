// The application's program file, carried as an RCDATA resource of the running program.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A view of the resource in the mapped image: no copy. Empty when the build carries none.
// Looked up on first use.
std::span<const std::uint8_t> appPayload();

// The names of the files that another copy of this program carries (the installed 卸载.exe, a
// byte-for-byte copy of the setup program that installed them): what that version installed,
// from its packed table, checked whole by the block's CRC. Empty when the file carries no block
// this version reads (an older layout, damage): then nothing is known to be left over.
std::vector<std::string> packedNamesOf(const std::string& program);

}   // namespace engine
