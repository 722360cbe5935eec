#!/usr/bin/env python3
"""check_pack_program.py <packer> <program as linked> <a program without the unpacker>: the packer
of the program's own code packs the program as linked, and refuses, with its reason, each program
it cannot pack safely: a copy of that program changed in one place, and a program that has no
unpacker. Prints one line a case; exits 1 when a case went otherwise."""
import importlib.util
import struct
import sys

spec = importlib.util.spec_from_file_location("pack_program", sys.argv[1])
packer = importlib.util.module_from_spec(spec)
spec.loader.exec_module(packer)
linked = open(sys.argv[2], "rb").read()
foreign = open(sys.argv[3], "rb").read()
img = packer.Image(linked)
text = img.section(".text")


def set_directory(i, rva, size):
    def change(b):
        struct.pack_into("<II", b, img.dirs + 8 * i, rva, size)
    return change


def set_entry(rva):
    def change(b):
        struct.pack_into("<I", b, img.opt + 16, rva)
    return change


def add_relocation(kind):
    """One more relocation block: a 32-bit one (kind 3) in .text."""
    reloc = img.section(".reloc")
    rva, size = img.directory(5)

    def change(b):
        block = struct.pack("<IIHH", text["rva"], 12, kind << 12 | 0x10, 0)
        at = reloc["rptr"] + size
        b[at:at + len(block)] = block
        struct.pack_into("<II", b, img.dirs + 8 * 5, rva, size + len(block))
    return change


def variant(change):
    b = bytearray(linked)
    change(b)
    return bytes(b)


packed = packer.pack(linked)
cases = [
    ("the program packed once more", packed, "packed already"),
    ("a program without the unpacker", foreign, "sections .boot, not one"),
    ("the imports in the code", variant(set_directory(1, text["rva"] + 0x100, 0x28)), "imports lie in the packed range"),
    ("the resources in the code", variant(set_directory(2, text["rva"], 0x10)), "resources lie in the packed range"),
    ("a 32-bit relocation in the code", variant(add_relocation(3)), "relocation of kind 3"),
    ("the start outside .boot", variant(set_entry(text["rva"])), "does not start in .boot"),
    ("bytes after the last section", linked + bytes(512), "bytes after its last section"),
]
bad = 0
unpacked = packer.Image(packed).section(".text")
if unpacked["rsize"] != 0 or len(packed) >= len(linked):
    print("FAIL: the program as linked did not come out packed")
    bad += 1
else:
    print(f"packed: {len(linked)} -> {len(packed)} bytes")
for name, exe, reason in cases:
    try:
        packer.pack(exe)
        print(f"FAIL: {name}: packed")
        bad += 1
    except packer.PackError as e:
        ok = reason in str(e)
        print(f"{'refused' if ok else 'FAIL: refused for another reason'}: {name}: {e}")
        bad += not ok
sys.exit(1 if bad else 0)
