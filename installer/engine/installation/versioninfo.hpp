// The version resource of a program file, read without the system's version library (which
// would be one more DLL to load beside a setup program started from a downloads folder).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

// Whether the block is this setup program's own, by its fixed names (ProductName and
// InternalName), never by its version: an update over another version of ours must work.
bool isOwnVersionBlock(std::span<const std::uint8_t> block);

}   // namespace engine
