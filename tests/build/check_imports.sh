#!/bin/sh
# The program may import only DLLs that Windows maps from its KnownDLLs list (HKLM\SYSTEM\
# CurrentControlSet\Control\Session Manager\KnownDLLs on Windows 10 and 11). The loader looks for
# any other import in the program's own folder first, before the program's first line can
# restrict the search: a setup program in a downloads folder would load a DLL planted beside it.
# Other system DLLs are loaded at run time from System32 (installer/platform/syslib_win.hpp).
# usage: check_imports.sh <objdump> <program.exe>
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "no imports read from $2"; exit 1; }
bad=0
for d in $dlls; do
  case "$d" in
    advapi32.dll|clbcatq.dll|combase.dll|comdlg32.dll|coml2.dll|difxapi.dll|gdi32.dll|gdiplus.dll|\
    imagehlp.dll|imm32.dll|kernel32.dll|msctf.dll|msvcrt.dll|normaliz.dll|nsi.dll|ole32.dll|\
    oleaut32.dll|psapi.dll|rpcrt4.dll|sechost.dll|setupapi.dll|shcore.dll|shell32.dll|shlwapi.dll|\
    user32.dll|wldap32.dll|ws2_32.dll) ;;
    *) echo "not a KnownDLL: $d"; bad=1 ;;
  esac
done
echo "imports: $(echo $dlls)"
exit $bad
