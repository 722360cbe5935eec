#!/bin/sh
# The program must start on a bare Windows: it may import system DLLs only (no libstdc++,
# libgcc or winpthread beside it).
# usage: check_imports.sh <objdump> <program.exe>
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "no imports read from $2"; exit 1; }
bad=0
for d in $dlls; do
  case "$d" in
    kernel32.dll|user32.dll|gdi32.dll|shell32.dll|ole32.dll|oleaut32.dll|oleacc.dll|advapi32.dll|msvcrt.dll|comctl32.dll) ;;
    *) echo "not a system DLL: $d"; bad=1 ;;
  esac
done
echo "imports: $(echo $dlls)"
exit $bad
