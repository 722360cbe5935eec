#!/usr/bin/env python3
"""check_boot.py <objdump> <object or archive>...: the program's .boot code reaches nothing packed.

The setup program's first code runs from .boot while the rest of the program is still packed
(tools/pack-program.py, installer/main/unpack_win.cpp). Every relocation in a .boot section of the
given objects must therefore point into .boot, into .bss (which the loader zero-fills), at an
import slot (__imp_*) or at the image's header (__ImageBase). A call to a function in .text, a
string in .rdata or a .refptr slot would read zeros and crash before the program starts, perhaps
only on a path that is rarely taken. The C runtime's entry, whose address the unpacker keeps in
its record and calls only once the code is unpacked, is the one exception.
Prints every reach found and exits 1 when there is one.
"""
import re
import subprocess
import sys

CALLED_AFTER_UNPACKING = {"WinMainCRTStartup"}
MEMBER = re.compile(r"^(\S.*?):\s+file format ")
SECTION = re.compile(r"^\s*(\d+)\s+(\S+)\s+[0-9a-f]+\s")
SYMBOL = re.compile(r"^\[\s*\d+\]\(sec\s+(-?\d+)\)\(fl [^)]*\)\(ty\s+[0-9a-f]+\)\(scl\s+(\d+)\) \(nx \d+\) 0x[0-9a-f]+ (\S+)")
RELOCS = re.compile(r"^RELOCATION RECORDS FOR \[(\S+)\]:")
RELOC = re.compile(r"^[0-9a-f]+\s+\S+\s+(\S+?)(?:[+-]0x[0-9a-f]+)?$")


def allowed_section(name: str) -> bool:
    return name.startswith(".boot") or name == ".bss"


def members(objdump: str, path: str):
    """Per object: (name, sections {number: name}, symbols {name: section number}, relocations
    [(section, target)])."""
    out = subprocess.run([objdump, "-h", "-t", "-r", path], check=True, capture_output=True, text=True).stdout
    member = None
    relocs_of = None
    for line in out.splitlines():
        if m := MEMBER.match(line):
            if member:
                yield member
            member = (m.group(1), {}, {}, [])
            relocs_of = None
        elif member is None:
            continue
        elif m := RELOCS.match(line):
            relocs_of = m.group(1)
        elif relocs_of and (m := RELOC.match(line)) and not line.startswith("OFFSET"):
            member[3].append((relocs_of, m.group(1)))
        elif m := SYMBOL.match(line):
            member[2].setdefault(m.group(3), (int(m.group(1)), int(m.group(2))))
        elif m := SECTION.match(line):
            member[1][int(m.group(1)) + 1] = m.group(2)
        elif not line.strip():
            relocs_of = None
    if member:
        yield member


def main() -> int:
    objdump = sys.argv[1]
    paths = [q for p in sys.argv[2:] for q in p.split(";") if q]   # cmake hands object lists joined
    objects = [m for p in paths for m in members(objdump, p)]
    defined = {}   # external symbols: name -> the section they are defined in
    for _, sections, symbols, _ in objects:
        for name, (sec, storage) in symbols.items():
            if sec > 0 and storage == 2:
                defined[name] = sections.get(sec, "?")
    bad = []
    for obj, sections, symbols, relocs in objects:
        for section, target in relocs:
            if not section.startswith(".boot"):
                continue
            if target in sections.values():
                where = target
            elif target in symbols and symbols[target][0] > 0:
                where = sections.get(symbols[target][0], "?")
            elif target in defined:
                where = defined[target]
            elif target.startswith("__imp_") or target == "__ImageBase" or target in CALLED_AFTER_UNPACKING:
                continue
            else:
                where = "(not in these objects)"
            if not allowed_section(where):
                bad.append(f"{obj}: {section} reaches {target} in {where}")
    for line in bad:
        print(line)
    if not objects:
        print("no objects read")
        return 1
    print(f"{len(objects)} objects read, {len(bad)} reaches out of .boot")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
