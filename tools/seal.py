#!/usr/bin/env python3
"""seal.py [--check] <program.exe>: writes the CRC-32 of the program's whole file into its seal.

The seal is a record in the program's .boot section (installer/engine/installation/seal_win.cpp), which
the packing of the program's own code (tools/pack-program.py, run before this) keeps as linked; it is
found here by its marker, all numbers little-endian:
  0  16  marker
 16   4  CRC-32 of the file (the seal)
 20   4  the file offset of the seal: 0 until sealed
The CRC leaves out what Authenticode signing changes, so that a program signed after this still
passes: the optional header's checksum, the security directory's entry and the certificate table
(from the offset that entry names to the end of the file); and the seal's own 4 bytes. The
program sums the same bytes (installer/engine/installation/seal.cpp) before an install does anything.
A program that carries another sealed program (a test's fixture) holds its marker too: the
program's own record is the one not sealed yet, or sealed at its own place.
--if-present leaves a program that holds no record of its own as it is (a test program that never
checks its file: the linker dropped the record). --check only checks the seal (exit 1 when it is wrong or missing), and that signing will add no
padding before its table (the file's size a multiple of 8, as the linker's file alignment makes it).
"""
import struct
import sys
import zlib

MARKER = b"\x7fOrvikGaugeSeal\x01"
HEAD = 4096  # the headers are looked for in the first bytes only, as the program looks


def left_out(exe: bytes, seal_at: int):
    """The parts the CRC leaves out, as [from, to) ranges."""
    parts = [(seal_at, seal_at + 4)]
    h = exe[:HEAD]
    if len(h) < 0x40:
        return parts
    pe = struct.unpack_from("<I", h, 0x3C)[0]
    opt = pe + 24
    if opt + 2 > len(h) or h[pe:pe + 4] != b"PE\0\0":
        return parts
    magic = struct.unpack_from("<H", h, opt)[0]
    if magic not in (0x10B, 0x20B):
        return parts
    dirs = opt + (112 if magic == 0x20B else 96)
    security = dirs + 4 * 8
    if security + 8 > len(h) or struct.unpack_from("<I", h, dirs - 4)[0] <= 4:
        return parts
    parts += [(opt + 64, opt + 68), (security, security + 8)]
    certs_at, certs_size = struct.unpack_from("<II", h, security)
    if certs_at and certs_size:
        parts.append((certs_at, len(exe)))
    return parts


def seal_crc(exe: bytes, seal_at: int) -> int:
    kept = bytearray(exe)
    for start, end in sorted(left_out(exe, seal_at), reverse=True):
        del kept[start:end]
    return zlib.crc32(kept)


def own_records(exe: bytes) -> list:
    """The file offsets of the seals that may be the program's own: not sealed yet, or sealed at
    their own place."""
    found = []
    at = exe.find(MARKER)
    while at >= 0:
        seal_at = at + len(MARKER)
        place = struct.unpack_from("<I", exe, seal_at + 4)[0]
        if place in (0, seal_at):
            found.append(seal_at)
        at = exe.find(MARKER, at + 1)
    return found


def find_seal(exe: bytes) -> int:
    """The file offset of the program's own seal (the CRC after its marker)."""
    found = own_records(exe)
    if len(found) != 1:
        sys.exit(f"seal.py: {len(found)} seals of its own in the program, not one (is the engine linked in?)")
    return found[0]


def main() -> None:
    check = sys.argv[1:2] == ["--check"]
    path = sys.argv[-1]
    exe = bytearray(open(path, "rb").read())
    if "--if-present" in sys.argv[1:-1] and not own_records(exe):
        return
    seal_at = find_seal(exe)
    if check:
        crc = seal_crc(exe, seal_at)
        stored, place = struct.unpack_from("<II", exe, seal_at)
        if place != seal_at or stored != crc:
            sys.exit(f"seal.py: {path}: the seal is {stored:08X} at {place}, the file's CRC {crc:08X} at {seal_at}")
        # Signing appends its table at an 8-byte boundary: padding before it would be summed.
        if len(exe) % 8:
            sys.exit(f"seal.py: {path}: {len(exe)} bytes, not a multiple of 8: a signature's padding would break the seal")
        print(f"{path}: sealed, CRC-32 {crc:08X}")
        return
    # The place is summed too: written first, then the CRC over it.
    struct.pack_into("<I", exe, seal_at + 4, seal_at)
    struct.pack_into("<I", exe, seal_at, seal_crc(exe, seal_at))
    with open(path, "wb") as f:
        f.write(exe)


if __name__ == "__main__":
    main()
