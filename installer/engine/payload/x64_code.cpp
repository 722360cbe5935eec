#include "engine/payload/x64_code.hpp"

#include <cstring>

namespace engine {

namespace {
std::uint32_t readLe32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
void writeLe32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(v >> (8 * k));
}
bool isRipModRm(std::uint8_t m) { return (m & 0xC7) == 0x05; }

// The opcode bytes before a RIP-relative displacement at p[0..]: 2 or 3, or 0 for none.
int ripOpcodeLength(const std::uint8_t* p) {
    if (p[0] == 0xFF && (p[1] == 0x15 || p[1] == 0x25)) return 2;
    if ((p[0] == 0x8B || p[0] == 0x8D || p[0] == 0x89) && isRipModRm(p[1])) return 2;
    if (p[0] >= 0x48 && p[0] <= 0x4F && (p[1] == 0x3B || p[1] == 0x39 || p[1] == 0x63) && isRipModRm(p[2])) return 3;
    return 0;
}
}   // namespace

// One code byte: it and, when its flag says so, the operand taken out after it.
bool x64Decoder::rebuild(std::uint8_t c) {
    const bool conditional = afterOF_ && c >= 0x80 && c <= 0x8F;
    const bool branch = conditional || c == 0xE8 || c == 0xE9;
    afterOF_ = c == 0x0F && !conditional;
    pending_.push_back(c);
    ++rebuilt_;
    // An opcode whose operand would run past the end was left alone by the packer.
    if (!branch || rebuilt_ + 4 > size_) return true;
    if (flag_ == sides_.flags.size()) return false;
    const std::uint8_t flag = sides_.flags[flag_++];
    if (flag == 0) return true;
    if (flag != 1) return false;
    std::span<const std::uint8_t> targets = c == 0xE8 ? sides_.calls : sides_.jumps;
    std::size_t& used = c == 0xE8 ? call_ : jump_;
    if (targets.size() - used < 4) return false;
    const std::uint8_t* t = targets.data() + used;
    used += 4;
    const std::uint32_t target = std::uint32_t(t[0]) << 24 | t[1] << 16 | t[2] << 8 | t[3];
    const std::size_t at = pending_.size();
    pending_.resize(at + 4);
    writeLe32(&pending_[at], target - std::uint32_t(rebuilt_ + 4));
    rebuilt_ += 4;
    return true;
}

// Undoes the RIP-relative pass over what is pending, up to the bytes that still need the next
// piece to be decided (all of them at the end), and hands the final bytes on.
void x64Decoder::absoluteToRelative(bool atEnd, std::vector<std::uint8_t>& out) {
    constexpr std::size_t longest = 7;   // REX, opcode, ModRM and the displacement
    std::size_t i = 0;
    const std::size_t n = pending_.size();
    while (i < n && (atEnd || n - i >= longest)) {
        const std::size_t left = n - i;
        // Fewer than six bytes hold no operand; the packer left such an end alone.
        const int k = left >= 6 ? ripOpcodeLength(&pending_[i]) : 0;
        if (k == 0 || left < std::size_t(k) + 4) {
            ++i;
            continue;
        }
        std::uint8_t* d = &pending_[i + k];
        writeLe32(d, readLe32(d) - std::uint32_t(heldAt_ + i + k + 4));
        i += k + 4;
    }
    out.insert(out.end(), pending_.begin(), pending_.begin() + std::ptrdiff_t(i));
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(i));
    heldAt_ += i;
}

bool x64Decoder::put(std::span<const std::uint8_t> code, std::vector<std::uint8_t>& out) {
    for (std::uint8_t c : code)
        if (damaged_ || rebuilt_ >= size_ || !rebuild(c)) return !(damaged_ = true);
    absoluteToRelative(false, out);
    return true;
}

bool x64Decoder::finish(std::vector<std::uint8_t>& out) {
    if (damaged_ || rebuilt_ != size_ || flag_ != sides_.flags.size() || call_ != sides_.calls.size() ||
        jump_ != sides_.jumps.size())
        return false;
    absoluteToRelative(true, out);
    return true;
}

}   // namespace engine
