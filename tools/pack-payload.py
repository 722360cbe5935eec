#!/usr/bin/env python3
"""pack-payload.py [--store | --method=x86 | --method=x64] <payload> <out> [xz]: the application as the setup program carries it.

The block (all numbers little-endian), read by installer/engine/packed.cpp:
  0  4  magic "OGPK"
  4  1  method: 0 stored, 1 LZMA behind the x86 branch filter (xz's raw format), 2 LZMA behind the
         x86-64 code filter (tools/x64code.py; the data's own layout is in installer/engine/packed.cpp)
  5  5  LZMA properties (lc/lp/pb byte, dictionary size); zeros when stored
 10  8  the application's size
 18  4  CRC-32 of the application's bytes
 22  4  CRC-32 of the block's other bytes: the 22 before it and the data after it
 26     the data
An empty payload gives an empty block. The smaller of the two LZMA methods is kept; random bytes,
which LZMA cannot shrink, are stored;
--store stores without trying (the bench's large random payloads: xz would take minutes on them);
--method= tries that LZMA method only (the tests' way to reach each decoder).
The options are pinned and xz runs single-threaded: the same payload gives the same block.
"""
import lzma
import os
import struct
import subprocess
import sys
import zlib

import x64code

MAGIC = b"OGPK"
STORED, LZMA_X86, LZMA_X64 = 0, 1, 2
# preset 9e: lc=3 lp=0 pb=2, dictionary 64 MiB, nice length 273, binary-tree matcher.
XZ_OPTIONS = ["--threads=1", "--format=raw", "--x86", "--lzma1=preset=9e", "--stdout"]
LC, LP, PB, DICT = 3, 0, 2, 64 << 20
# The x86-64 method: the code with xz's options, and the side streams (flags and big-endian
# targets) with no literal context and four-byte positions.
CODE_FILTER = {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "dict_size": DICT, "lc": LC, "lp": LP, "pb": PB}
SIDE_FILTER = {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "lc": 0, "lp": 2, "pb": 2}


def lzma_props(f) -> bytes:
    return struct.pack("<BI", (f["pb"] * 5 + f["lp"]) * 9 + f["lc"], f.get("dict_size", 8 << 20))


def raw_lzma(data: bytes, f) -> bytes:
    return lzma.compress(data, format=lzma.FORMAT_RAW, filters=[f])


def pack_x64(app: bytes) -> bytes:
    code, flags, calls, jumps = x64code.encode(app)
    sides = raw_lzma(flags + calls + jumps, SIDE_FILTER)
    head = lzma_props(SIDE_FILTER) + struct.pack("<QQQQ", len(sides), len(flags), len(calls), len(jumps))
    return head + sides + raw_lzma(code, CODE_FILTER)


def pack(app: bytes, xz: str, methods) -> bytes:
    if not app:
        return b""
    method, props, data = STORED, bytes(5), app
    for m in methods:
        if m == LZMA_X86:
            packed = subprocess.run([xz] + XZ_OPTIONS, input=app, stdout=subprocess.PIPE, check=True).stdout
        else:
            packed = pack_x64(app)
        if len(packed) < len(data):
            method, props, data = m, lzma_props(CODE_FILTER), packed
    head = MAGIC + struct.pack("<B5sQI", method, props, len(app), zlib.crc32(app))
    return head + struct.pack("<I", zlib.crc32(data, zlib.crc32(head))) + data


def main() -> int:
    args = sys.argv[1:]
    choices = {"--store": (), "--method=x86": (LZMA_X86,), "--method=x64": (LZMA_X64,)}
    methods = (LZMA_X86, LZMA_X64)
    if args and args[0] in choices:
        methods = choices[args.pop(0)]
    if len(args) not in (2, 3):
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    with open(args[0], "rb") as f:
        app = f.read()
    block = pack(app, args[2] if len(args) == 3 else "xz", methods)
    with open(args[1] + ".tmp", "wb") as f:
        f.write(block)
    os.replace(args[1] + ".tmp", args[1])
    if app:
        how = {STORED: "stored", LZMA_X86: "LZMA + x86 filter", LZMA_X64: "LZMA + x86-64 code filter"}[block[4]]
        print(f"payload {len(app)} bytes, packed {len(block)} bytes ({how}), ratio {len(block) / len(app):.3f}")
    else:
        print("payload empty: an empty block")
    return 0


if __name__ == "__main__":
    sys.exit(main())
