// The application's program file, carried as an RCDATA resource of the running program.
#pragma once
#include <cstdint>
#include <span>

namespace engine {

// A view of the resource in the mapped image: no copy. Empty when the build carries none.
// Looked up on first use.
std::span<const std::uint8_t> appPayload();

}   // namespace engine
