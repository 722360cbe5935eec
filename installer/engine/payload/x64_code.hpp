// The inverse of the packer's x86-64 code filter (tools/x64code.py describes it): the code
// stream, with the branch operands the packer took out, is rebuilt from the flags and the two
// streams of targets, then the RIP-relative operands are made relative again. Every decision is
// taken from opcode bytes that neither pass changed, exactly as the packer took it, so the
// inverse is exact whatever the bytes; side streams that do not fit the code are damage.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct x64Sides {
    std::span<const std::uint8_t> flags, calls, jumps;
};

class x64Decoder {
public:
    // size: the rebuilt stream's, as the block's header names it.
    x64Decoder(x64Sides sides, std::uint64_t size) : sides_(sides), size_(size) {}

    // Takes the next piece of the code stream and appends to out the rebuilt bytes that are
    // final; the last few wait for the next piece (an operand may go on in it). False: the side
    // streams do not fit the code.
    bool put(std::span<const std::uint8_t> code, std::vector<std::uint8_t>& out);
    // The end of the code stream: appends what waited, and checks that the rebuilt stream has the
    // size named and that every flag and target was used.
    bool finish(std::vector<std::uint8_t>& out);

private:
    bool rebuild(std::uint8_t c);
    void absoluteToRelative(bool atEnd, std::vector<std::uint8_t>& out);

    x64Sides sides_;
    std::uint64_t size_;
    std::size_t flag_ = 0, call_ = 0, jump_ = 0;   // of each side stream, what was used
    std::uint64_t rebuilt_ = 0;                    // bytes rebuilt so far
    bool afterOF_ = false;                         // the last code byte was 0F
    bool damaged_ = false;
    // Rebuilt bytes whose RIP-relative operands are not yet undone, from offset heldAt_ on.
    std::vector<std::uint8_t> pending_;
    std::uint64_t heldAt_ = 0;
};

}   // namespace engine
