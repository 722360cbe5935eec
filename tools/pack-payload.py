#!/usr/bin/env python3
"""pack-payload.py [--store] <payload> <out> [xz]: the application as the setup program carries it.

The block (all numbers little-endian), read by installer/engine/packed.cpp:
  0  4  magic "OGPK"
  4  1  method: 0 stored, 1 LZMA behind the x86 branch filter (xz's raw format)
  5  5  LZMA properties (lc/lp/pb byte, dictionary size); zeros when stored
 10  8  the application's size
 18  4  CRC-32 of the application's bytes
 22  4  CRC-32 of the block's other bytes: the 22 before it and the data after it
 26     the data
An empty payload gives an empty block. Random bytes, which LZMA cannot shrink, are stored;
--store stores without trying (the bench's large random payloads: xz would take minutes on them).
The options are pinned and xz runs single-threaded: the same payload gives the same block.
"""
import os
import struct
import subprocess
import sys
import zlib

MAGIC = b"OGPK"
STORED, LZMA_X86 = 0, 1
# preset 9e: lc=3 lp=0 pb=2, dictionary 64 MiB, nice length 273, binary-tree matcher.
XZ_OPTIONS = ["--threads=1", "--format=raw", "--x86", "--lzma1=preset=9e", "--stdout"]
LC, LP, PB, DICT = 3, 0, 2, 64 << 20


def pack(app: bytes, xz: str, store: bool) -> bytes:
    if not app:
        return b""
    packed = app if store else subprocess.run([xz] + XZ_OPTIONS, input=app, stdout=subprocess.PIPE, check=True).stdout
    if len(packed) < len(app):
        method, props, data = LZMA_X86, struct.pack("<BI", (PB * 5 + LP) * 9 + LC, DICT), packed
    else:
        method, props, data = STORED, bytes(5), app
    head = MAGIC + struct.pack("<B5sQI", method, props, len(app), zlib.crc32(app))
    return head + struct.pack("<I", zlib.crc32(data, zlib.crc32(head))) + data


def main() -> int:
    args = sys.argv[1:]
    store = bool(args) and args[0] == "--store"
    if store:
        args = args[1:]
    if len(args) not in (2, 3):
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    with open(args[0], "rb") as f:
        app = f.read()
    block = pack(app, args[2] if len(args) == 3 else "xz", store)
    with open(args[1] + ".tmp", "wb") as f:
        f.write(block)
    os.replace(args[1] + ".tmp", args[1])
    if app:
        how = "stored" if block[4] == STORED else "LZMA + x86 filter"
        print(f"payload {len(app)} bytes, packed {len(block)} bytes ({how}), ratio {len(block) / len(app):.3f}")
    else:
        print("payload empty: an empty block")
    return 0


if __name__ == "__main__":
    sys.exit(main())
