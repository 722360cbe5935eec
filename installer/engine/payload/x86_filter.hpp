// The inverse of the x86 branch filter (xz's --x86, BCJ), for the payload's stream and for the
// program's own packed code, which the program unpacks before its code is there: so it lives in
// the .boot section and uses nothing else.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/boot_section.hpp"

namespace engine {

// The filter's state between pieces of one stream.
struct x86Filter {
    std::uint64_t at = 0;   // the stream's offset of the piece's first byte
    std::uint32_t mask = 0;
    std::uint64_t prev = 0;    // offset of the last E8/E9 seen
    bool seenBefore = false;   // the first one has nothing within reach before it
};

// Converts buf[0, size) up to its last four bytes, which may begin an operand that goes on in the
// next piece; returns how many bytes are final.
ORVIK_BOOT std::size_t x86Unfilter(x86Filter& f, std::uint8_t* buf, std::size_t size);

}   // namespace engine
