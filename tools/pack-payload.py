#!/usr/bin/env python3
"""pack-payload.py [--store | --method=x86 | --method=x64] [--check] <payload> <out> [xz]: the application as
the setup program carries it.

The payload is the application's program file, or a folder that holds it at its top under its
name (Orvik-gauge仪表.exe) with whatever else the application needs beside it, subfolders too. A
single file is a set of one: the program file under that name.

The block (all numbers little-endian), read by installer/engine/payload/packed.cpp:
  0  4  magic "OGPK"
  4  1  method: 0 stored, 1 LZMA behind the x86 branch filter (xz's raw format), 2 LZMA behind the
         x86-64 code filter (tools/x64code.py; the data's own layout is in installer/engine/payload/packed.cpp)
  5  5  LZMA properties (lc/lp/pb byte, dictionary size); zeros when stored
 10  8  the stream's size: every file's bytes, one after another in the table's order
 18  4  the table's size in bytes
 22  4  CRC-32 of the block's other bytes: the 22 before it, the table and the data after it
 26     the table, one entry a file, the program file first, the others in sorted order:
          8  the file's size
          4  CRC-32 of the file's bytes
          2  the name's length in bytes
             the name: UTF-8, relative to the install folder, elements joined by "\\"
        the data: the stream, stored or packed as one (solid: what one file shares with
        another packs once)
The sizes add up to the stream's size. An empty payload gives an empty block. The smaller of the
two LZMA methods is kept; a stream that LZMA cannot shrink (random bytes) is stored; --store stores
without trying (the bench's large random payloads: xz would take minutes on them); --method= tries
that LZMA method only (the tests' way to reach each decoder). The options are pinned and xz runs single-threaded: the
same payload gives the same block.

Every name must be one Windows takes as it is and the install may write: relative, no "." or
"..", no reserved device name, no stream, no trailing dot or blank, no two that differ only in
case, no link, none of the setup program's own names. --check only checks the payload (no <out>).
"""
import lzma
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import x64code

MAGIC = b"OGPK"
STORED, LZMA_X86, LZMA_X64 = 0, 1, 2
# preset 9e: lc=3 lp=0 pb=2, dictionary 64 MiB, nice length 273, binary-tree matcher.
XZ_OPTIONS = ["--threads=1", "--format=raw", "--x86", "--lzma1=preset=9e", "--stdout"]
LC, LP, PB, DICT = 3, 0, 2, 64 << 20
# The x86-64 method: the code with xz's properties, packed by 7-Zip's encoder (Debian's 7zip: a
# few kilobytes smaller than liblzma's at the same settings), and the side streams (flags and
# big-endian targets) with no literal context and four-byte positions.
CODE_FILTER = {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "dict_size": DICT, "lc": LC, "lp": LP, "pb": PB}
SIDE_FILTER = {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "lc": 0, "lp": 2, "pb": 2}

PROGRAM = "Orvik-gauge仪表.exe"
UNINSTALLER = "卸载.exe"
# Room a name leaves in a path of 259 UTF-16 units: the install folder's own (with its separator)
# and the ".new" the install writes beside each file first.
MAX_NAME_UNITS = 120
DEVICES = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"} | {f"{d}{n}" for d in ("COM", "LPT") for n in range(1, 10)}
FORBIDDEN = set('<>:"/\\|?*') | {chr(c) for c in range(32)}


class PayloadError(Exception):
    pass


def element_fault(e: str) -> str:
    if e in ("", ".", ".."):
        return "is no name of a file or folder"
    bad = sorted(set(e) & FORBIDDEN)
    if bad:
        return "holds " + ("a stream (':')" if ":" in bad else f"the character {bad[0]!r}, which Windows refuses")
    if e[-1] in ". ":
        return "ends in a dot or a blank, which Windows drops"
    if e.split(".")[0].rstrip(" ").upper() in DEVICES:
        return "is a device's name (CON, NUL, COM1, LPT1 …), with or without an extension"
    return ""


def check_name(rel: str) -> None:
    """rel: the name relative to the folder, elements joined by '/'."""
    for e in rel.split("/"):
        if fault := element_fault(e):
            raise PayloadError(f"{rel}: {e!r} {fault}")
    if rel.lower().endswith((".new", ".old")):
        raise PayloadError(f"{rel}: names ending in .new or .old are the setup program's (its files beside the old ones)")
    if rel.casefold() == UNINSTALLER.casefold():
        raise PayloadError(f"{rel}: the setup program's own name for its uninstaller")
    if len(rel.encode("utf-16-le")) // 2 > MAX_NAME_UNITS:
        raise PayloadError(f"{rel}: longer than {MAX_NAME_UNITS} UTF-16 units, too long a path inside the install folder")


def collect(payload: str) -> list:
    """[(name with '\\', path)], the program file first, the others sorted."""
    if os.path.islink(payload):
        raise PayloadError(f"{payload} is a link")
    if not os.path.isdir(payload):
        return [(PROGRAM, payload)]
    files, seen = [], {}
    for top, dirs, names in os.walk(payload):
        for n in dirs + names:
            path = os.path.join(top, n)
            rel = os.path.relpath(path, payload).replace(os.sep, "/")
            if os.path.islink(path):
                raise PayloadError(f"{rel}: a link (a symbolic link or junction is not carried)")
            check_name(rel)
            key = rel.casefold()
            if key in seen:
                raise PayloadError(f"{rel} and {seen[key]} differ only in case: Windows holds one of them")
            seen[key] = rel
            if n in names:
                if not os.path.isfile(path):
                    raise PayloadError(f"{rel}: not a file")
                files.append((rel.replace("/", "\\"), path))
    program = [f for f in files if f[0] == PROGRAM]
    if not program:
        raise PayloadError(f"{payload} holds no {PROGRAM} at its top: the application's program file")
    return program + sorted(f for f in files if f[0] != PROGRAM)


def check_program(path: str) -> None:
    with open(path, "rb") as f:
        if f.read(2) != b"MZ":
            raise PayloadError(f"{path}: the program file is not a Windows program (it does not start with \"MZ\")")


def lzma_props(f) -> bytes:
    return struct.pack("<BI", (f["pb"] * 5 + f["lp"]) * 9 + f["lc"], f.get("dict_size", 8 << 20))


def raw_lzma(data: bytes, f) -> bytes:
    return lzma.compress(data, format=lzma.FORMAT_RAW, filters=[f])


def raw_lzma_7z(data: bytes) -> bytes:
    """data as a raw LZMA1 stream with an end mark, CODE_FILTER's properties, by 7-Zip: cut out of
    a .7z of one file with a plain header, where the packed stream starts at byte 32 and the
    header follows it (the start header's next-header offset, at 12, is the stream's length)."""
    sevenzip = shutil.which("7zz")
    if not sevenzip:
        raise PayloadError("7zz not found: install Debian's 7zip (tools/dev does)")
    f = CODE_FILTER
    with tempfile.TemporaryDirectory() as tmp:
        src, archive = os.path.join(tmp, "code"), os.path.join(tmp, "code.7z")
        with open(src, "wb") as out:
            out.write(data)
        method = f"-m0=LZMA:d{DICT.bit_length() - 1}:fb273:eos:lc{f['lc']}:lp{f['lp']}:pb{f['pb']}"
        subprocess.run([sevenzip, "a", "-bso0", "-bsp0", "-t7z", "-mhc=off", "-mtm=off", "-mmt=1", method, archive, src],
                       check=True)
        with open(archive, "rb") as a:
            whole = a.read()
    length = struct.unpack_from("<Q", whole, 12)[0]
    return whole[32:32 + length]


def pack_x64(stream: bytes) -> bytes:
    code, flags, calls, jumps = x64code.encode(stream)
    sides = raw_lzma(flags + calls + jumps, SIDE_FILTER)
    head = lzma_props(SIDE_FILTER) + struct.pack("<QQQQ", len(sides), len(flags), len(calls), len(jumps))
    return head + sides + raw_lzma_7z(code)


def pack_stream(stream: bytes, xz: str, methods):
    """The stream as the block carries it: (method, LZMA properties, data), the smallest of methods."""
    method, props, data = STORED, bytes(5), stream
    for m in methods:
        if m == LZMA_X86:
            packed = subprocess.run([xz] + XZ_OPTIONS, input=stream, stdout=subprocess.PIPE, check=True).stdout
        else:
            packed = pack_x64(stream)
        if len(packed) < len(data):
            method, props, data = m, lzma_props(CODE_FILTER), packed
    return method, props, data


def table_of(files: list) -> bytes:
    """files: [(name, bytes)]."""
    out = b""
    for name, content in files:
        raw = name.encode("utf-8")
        out += struct.pack("<QIH", len(content), zlib.crc32(content), len(raw)) + raw
    return out


def block_of(files: list, xz: str, methods) -> bytes:
    stream = b"".join(content for _, content in files)
    if not stream and all(name == PROGRAM for name, _ in files):
        return b""
    method, props, data = pack_stream(stream, xz, methods)
    table = table_of(files)
    head = MAGIC + struct.pack("<B5sQI", method, props, len(stream), len(table))
    return head + struct.pack("<I", zlib.crc32(data, zlib.crc32(table, zlib.crc32(head)))) + table + data


def main() -> int:
    args = sys.argv[1:]
    choices = {"--store": (), "--method=x86": (LZMA_X86,), "--method=x64": (LZMA_X64,)}
    methods, check = (LZMA_X86, LZMA_X64), False
    while args and (args[0] in choices or args[0] == "--check"):
        if args[0] == "--check":
            check = True
        else:
            methods = choices[args[0]]
        args = args[1:]
    if len(args) not in ((1,) if check else (2, 3)):
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    try:
        found = collect(args[0])
        if os.path.isdir(args[0]):   # a single file is checked by the build
            check_program(found[0][1])
    except (PayloadError, OSError) as e:
        print(f"payload: {e}", file=sys.stderr)
        return 1
    if check:
        return 0
    files = []
    for name, path in found:
        with open(path, "rb") as f:
            files.append((name, f.read()))
    try:
        block = block_of(files, args[2] if len(args) == 3 else "xz", methods)
    except PayloadError as e:
        print(f"payload: {e}", file=sys.stderr)
        return 1
    with open(args[1] + ".tmp", "wb") as f:
        f.write(block)
    os.replace(args[1] + ".tmp", args[1])
    size = sum(len(c) for _, c in files)
    if block:
        how = {STORED: "stored", LZMA_X86: "LZMA + x86 filter", LZMA_X64: "LZMA + x86-64 code filter"}[block[4]]
        print(f"payload {len(files)} file(s), {size} bytes, packed {len(block)} bytes ({how}), ratio {len(block) / max(size, 1):.3f}")
    else:
        print("payload empty: an empty block")
    return 0


if __name__ == "__main__":
    sys.exit(main())
