"""The x86-64 code filter of the packer (method 2 of pack-payload.py), undone by
installer/engine/payload/x64_code.cpp. Two passes, each decided from opcode bytes alone, which neither
pass changes, so the decoder takes the same decisions on the same bytes:

1. RIP-relative operands made absolute: the 4-byte displacement of FF 15/FF 25 (call or jump
   through an import slot), of 8B/8D/89 and of REX 3B/39/63 with a RIP-relative memory operand
   (ModRM & C7 == 05) gets the offset of the byte after it added (mod 2^32), so every use of one
   global or import slot gives the same bytes.
2. Branch targets split off: the 4-byte operand of each E8 (call), E9 (jump) and 0F 80..8F
   (conditional jump) whose target lies within the stream is taken out of the code and written,
   made absolute and big-endian, to a stream of call targets (E8) or of jump targets; a flag byte
   per such opcode says whether its operand was taken (1) or left in place (0).

encode(data) -> (code, flags, calls, jumps): code is the data without the operands taken.
"""
import re
import struct

_RIP = re.compile(
    rb"\xff[\x15\x25]|[\x8b\x8d\x89][\x05\x0d\x15\x1d\x25\x2d\x35\x3d]"
    rb"|[\x48-\x4f][\x3b\x39\x63][\x05\x0d\x15\x1d\x25\x2d\x35\x3d]")
_BRANCH = re.compile(rb"[\xe8\xe9]|\x0f[\x80-\x8f]")


def _absolute_rip(data: bytes) -> bytearray:
    out = bytearray(data)
    n, at = len(out), 0
    while (m := _RIP.search(out, at)) is not None:
        p = m.end()   # the displacement
        if p + 4 > n:
            break
        struct.pack_into("<I", out, p, (struct.unpack_from("<I", out, p)[0] + p + 4) & 0xFFFFFFFF)
        at = p + 4
    return out


def _split_branches(data: bytes):
    code, flags, calls, jumps = bytearray(), bytearray(), bytearray(), bytearray()
    n, at = len(data), 0
    limit = min(n, 1 << 32)   # a target kept must fit in 4 bytes
    while (m := _BRANCH.search(data, at)) is not None:
        p = m.end()   # the operand
        if p + 4 > n:
            break
        code += data[at:p]
        target = struct.unpack_from("<i", data, p)[0] + p + 4
        if 0 <= target < limit:
            flags.append(1)
            (calls if m.end() - m.start() == 1 and data[m.start()] == 0xE8 else jumps).extend(struct.pack(">I", target))
            at = p + 4
        else:
            flags.append(0)
            at = p
    code += data[at:]
    return bytes(code), bytes(flags), bytes(calls), bytes(jumps)


def encode(data: bytes):
    return _split_branches(bytes(_absolute_rip(data)))
