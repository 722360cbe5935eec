#!/usr/bin/env python3
"""pack-program.py <program.exe>: packs the setup program's own code and data, in place, right
after the link (the seal comes after it).

The linker's .text, .data, .rdata, .pdata and .xdata, which lie one after another in the image,
become one stream: their bytes as the image holds them (zeros between them), through the x86
branch filter and LZMA (raw, with an end mark). The sections keep their place and size in the
image but carry no bytes in the file, so the loader maps zeros there; the stream goes into a new
last section, .packed. The relocations that fall in the packed range leave the table the loader
reads (it would write into pages that are zeros and not writable: Wine's loader faults there) and
follow the stream in .packed, as blocks of the same form, for the unpacker. The program's first code, unpackEntry in .boot
(installer/main/unpack_win.cpp), unpacks the stream in place before the C runtime starts. This
script fills in its record (found by its marker):
  16  8  bootTls, as linked (the linker's)       48  4  packedAt: the first section's place
  24  8  the C runtime's entry (the linker's)    52  4  packedSize: up to the last one's end
  32  8  unpackImage (the linker's)             56  4  streamAt: .packed's place in the image
  40  8  linkedAt: the image base of the link    60  4  streamSize
                                                 64  4  streamCrc: CRC-32 of the stream
                                                 68  4  relocAt: the packed range's relocations
                                                 72  4  relocSize
                                                 76  4  linkedTls: the linked TLS directory's place
                                                 80  5  the LZMA properties
and the TLS directory the loader reads meanwhile (bootTls): the linked one's fields, with
forwardTls as its callback, which calls the linked callbacks once the code is there.

It refuses a program it cannot pack safely: what the loader reads before the first code runs
(the imports, the resources, the relocations, the load configuration, the TLS data and index)
must not lie in the packed range, nor may the relocations there be of any kind but 64-bit.
The same program gives the same bytes.
"""
import lzma
import struct
import sys
import zlib

PACKED = (".text", ".data", ".rdata", ".pdata", ".xdata")
MARKER = b"\x7fOrvikUnpack\x01\0\0\0"
RECORD = struct.Struct("<16sQQQQIIIIIIII5s")
# The unpacker's probabilities are sized for lc + lp <= 2 (unpack_win.cpp).
LC, LP, PB, DICT = 0, 2, 2, 1 << 20
FILTERS = [{"id": lzma.FILTER_X86},
           {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "lc": LC, "lp": LP, "pb": PB, "dict_size": DICT}]
# Data directories the loader reads before the first code runs: none may point into the packed range.
LOADER_READS = {0: "exports", 1: "imports", 2: "resources", 5: "relocations", 10: "load configuration",
                11: "bound imports", 12: "import address table", 13: "delayed imports"}
IMAGE_REL_BASED_ABSOLUTE, IMAGE_REL_BASED_DIR64 = 0, 10


class PackError(Exception):
    pass


def align(n, a):
    return (n + a - 1) // a * a


class Image:
    def __init__(self, exe: bytes):
        self.exe = exe
        if exe[:2] != b"MZ":
            raise PackError("not a Windows program")
        self.pe = struct.unpack_from("<I", exe, 0x3C)[0]
        if exe[self.pe:self.pe + 4] != b"PE\0\0":
            raise PackError("not a Windows program")
        self.nsec, = struct.unpack_from("<H", exe, self.pe + 6)
        opt_size, = struct.unpack_from("<H", exe, self.pe + 20)
        self.opt = self.pe + 24
        if struct.unpack_from("<H", exe, self.opt)[0] != 0x20B:
            raise PackError("not a 64-bit program")
        self.entry, = struct.unpack_from("<I", exe, self.opt + 16)
        self.base, self.sec_align, self.file_align = struct.unpack_from("<QII", exe, self.opt + 24)
        self.size_of_headers, = struct.unpack_from("<I", exe, self.opt + 60)
        self.ndirs, = struct.unpack_from("<I", exe, self.opt + 108)
        self.dirs = self.opt + 112
        self.table = self.opt + opt_size
        self.sections = []
        for i in range(self.nsec):
            name, vsize, rva, rsize, rptr = struct.unpack_from("<8sIIII", exe, self.table + 40 * i)
            chars, = struct.unpack_from("<I", exe, self.table + 40 * i + 36)
            self.sections.append({"name": name.rstrip(b"\0").decode("latin-1"), "vsize": vsize, "rva": rva,
                                  "rsize": rsize, "rptr": rptr, "chars": chars, "header": exe[self.table + 40 * i:self.table + 40 * (i + 1)]})

    def directory(self, i):
        return struct.unpack_from("<II", self.exe, self.dirs + 8 * i) if i < self.ndirs else (0, 0)

    def section(self, name):
        found = [s for s in self.sections if s["name"] == name]
        if len(found) != 1:
            raise PackError(f"{len(found)} sections {name}, not one")
        return found[0]

    def read(self, rva, n):
        """n bytes at rva, from the section that holds them."""
        for s in self.sections:
            if s["rva"] <= rva and rva + n <= s["rva"] + max(s["vsize"], s["rsize"]):
                at = rva - s["rva"]
                raw = self.exe[s["rptr"] + at:s["rptr"] + min(at + n, s["rsize"])] if at < s["rsize"] else b""
                return raw + bytes(n - len(raw))
        raise PackError(f"nothing at {rva:#x}")

    def relocations(self):
        """(rva, kind) of every relocation."""
        rva, size = self.directory(5)
        data, out, at = self.read(rva, size) if size else b"", [], 0
        while at + 8 <= len(data):
            page, block = struct.unpack_from("<II", data, at)
            if block < 8:
                break
            for k in range(8, block, 2):
                e, = struct.unpack_from("<H", data, at + k)
                out.append((page + (e & 0xFFF), e >> 12))
            at += block
        return out


def relocation_blocks(relocations) -> bytes:
    """[(rva, kind)] as the blocks of a relocation table: a block a page, each padded to four
    bytes with an entry of kind 0, which moves nothing."""
    pages = {}
    for rva, kind in sorted(relocations):
        pages.setdefault(rva & ~0xFFF, []).append(kind << 12 | rva & 0xFFF)
    out = b""
    for page, entries in sorted(pages.items()):
        entries += [0] * (len(entries) % 2)
        out += struct.pack(f"<II{len(entries)}H", page, 8 + 2 * len(entries), *entries)
    return out


def packed_range(img: Image):
    chosen = [img.section(n) for n in PACKED]
    order = sorted(chosen, key=lambda s: s["rva"])
    for a, b in zip(order, order[1:]):
        if align(a["rva"] + a["vsize"], img.sec_align) != b["rva"]:
            raise PackError(f"{a['name']} and {b['name']} do not lie one after the other")
    return order, order[0]["rva"], order[-1]["rva"] + order[-1]["vsize"]


def check_loader_reads(img: Image, lo: int, hi: int, c_entry: int, tls: tuple):
    inside = lambda rva, n=1: rva < hi and rva + n > lo
    for i, what in LOADER_READS.items():
        rva, size = img.directory(i)
        if size and inside(rva, size):
            raise PackError(f"the {what} lie in the packed range")
    if not lo <= c_entry < hi:
        raise PackError("the C runtime's entry is not in the packed code")
    start, end, index = tls
    for what, va, n in (("TLS data", start, max(end - start, 1)), ("TLS index", index, 4)):
        if va and inside(va - img.base, n):
            raise PackError(f"the {what} lie in the packed range")
    for rva, kind in img.relocations():
        if inside(rva) and kind not in (IMAGE_REL_BASED_ABSOLUTE, IMAGE_REL_BASED_DIR64):
            raise PackError(f"a relocation of kind {kind} in the packed range, at {rva:#x}")


def pack(exe: bytes) -> bytes:
    img = Image(exe)
    boot = img.section(".boot")
    raw_boot = exe[boot["rptr"]:boot["rptr"] + boot["rsize"]]
    at = raw_boot.find(MARKER)
    if at < 0 or raw_boot.find(MARKER, at + 1) >= 0:
        raise PackError("the unpacker's record is not in .boot once (is installer/main/unpack_win.cpp linked?)")
    record_at = boot["rptr"] + at
    fields = RECORD.unpack_from(exe, record_at)
    boot_tls_va, entry_va, unpack_va, linked_at, packed_size = fields[1], fields[2], fields[3], fields[4], fields[6]
    if packed_size or linked_at:
        raise PackError("the program is packed already")
    if not boot["rva"] <= img.entry < boot["rva"] + boot["vsize"]:
        raise PackError("the program does not start in .boot (link it with -Wl,--entry=unpackEntry)")
    sections, lo, hi = packed_range(img)
    tls_rva, tls_size = img.directory(9)
    tls = struct.unpack_from("<QQQQII", img.read(tls_rva, 40)) if tls_size else (0,) * 6
    check_loader_reads(img, lo, hi, entry_va - img.base, tls[:3])

    relocations = [r for r in img.relocations() if r[1] != IMAGE_REL_BASED_ABSOLUTE]
    moved = relocation_blocks([r for r in relocations if lo <= r[0] < hi])
    kept = relocation_blocks([r for r in relocations if not lo <= r[0] < hi])
    reloc_rva, reloc_size = img.directory(5)
    reloc = img.section(".reloc")
    if reloc_rva != reloc["rva"] or len(kept) > reloc_size:
        raise PackError("the relocations are not the whole of .reloc")

    image = bytearray(hi - lo)
    for s in sections:
        n = min(s["vsize"], s["rsize"])
        image[s["rva"] - lo:s["rva"] - lo + n] = exe[s["rptr"]:s["rptr"] + n]
    filters = [dict(FILTERS[0], start_offset=lo), FILTERS[1]]
    stream = lzma.compress(bytes(image), format=lzma.FORMAT_RAW, filters=filters)
    if len(image) > DICT:
        raise PackError("the code is larger than the LZMA dictionary")
    props = struct.pack("<BI", (PB * 5 + LP) * 9 + LC, DICT)

    # The new file: the headers, the sections that keep their bytes, in their order, then .packed.
    out = bytearray(exe[:img.size_of_headers])
    table_end = img.table + 40 * (img.nsec + 1)
    first_raw = min(s["rptr"] for s in img.sections if s["rsize"])
    if table_end > img.size_of_headers or table_end > first_raw:
        raise PackError("no room for one more section header")
    last = max(img.sections, key=lambda s: s["rva"])
    end_of_raw = max(s["rptr"] + s["rsize"] for s in img.sections)
    if end_of_raw != len(exe):
        raise PackError("the program carries bytes after its last section")
    where = {}
    for s in sorted(img.sections, key=lambda s: s["rptr"]):
        if s in sections or not s["rsize"]:
            continue
        where[s["name"]] = len(out)
        raw = exe[s["rptr"]:s["rptr"] + s["rsize"]]
        if s is reloc:
            raw = kept + bytes(len(raw) - len(kept))
        out += raw + bytes(align(len(out) + len(raw), img.file_align) - len(out) - len(raw))
    stream_rva = align(last["rva"] + max(last["vsize"], last["rsize"]), img.sec_align)
    stream_at = len(out)
    moved_at = align(len(stream), 4)
    contents = stream + bytes(moved_at - len(stream)) + moved
    out += contents + bytes(align(len(contents), img.file_align) - len(contents))

    for i, s in enumerate(img.sections):
        h = bytearray(s["header"])
        if s in sections:
            struct.pack_into("<II", h, 16, 0, 0)
        elif s["rsize"]:
            struct.pack_into("<I", h, 20, where[s["name"]])
        out[img.table + 40 * i:img.table + 40 * (i + 1)] = h
    # IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_READ
    packed_header = struct.pack("<8sIIIIIIHHI", b".packed", len(contents), stream_rva,
                                align(len(contents), img.file_align), stream_at, 0, 0, 0, 0, 0x40000040)
    out[img.table + 40 * img.nsec:table_end] = packed_header
    struct.pack_into("<H", out, img.pe + 6, img.nsec + 1)
    struct.pack_into("<I", out, img.opt + 56, align(stream_rva + len(contents), img.sec_align))   # SizeOfImage
    struct.pack_into("<II", out, img.dirs + 8 * 5, reloc_rva, len(kept))
    struct.pack_into("<I", out, img.opt + 64, 0)   # the checksum: signing or nobody sets it
    boot_tls_rva = boot_tls_va - img.base
    if tls_size:
        struct.pack_into("<II", out, img.dirs + 8 * 9, boot_tls_rva, 40)
        boot_tls_at = where[".boot"] + boot_tls_rva - boot["rva"]
        struct.pack_into("<QQQ", out, boot_tls_at, *tls[:3])
        struct.pack_into("<II", out, boot_tls_at + 32, *tls[4:])
    new_record_at = where[".boot"] + record_at - boot["rptr"]
    RECORD.pack_into(out, new_record_at, MARKER, boot_tls_va, entry_va, unpack_va, img.base, lo, hi - lo, stream_rva,
                     len(stream), zlib.crc32(stream), stream_rva + moved_at, len(moved), tls_rva if tls_size else 0, props)
    return bytes(out)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.split("\n")[0], file=sys.stderr)
        return 2
    path = sys.argv[1]
    exe = open(path, "rb").read()
    try:
        packed = pack(exe)
    except PackError as e:
        print(f"pack-program.py: {path}: {e}", file=sys.stderr)
        return 1
    with open(path, "wb") as f:
        f.write(packed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
