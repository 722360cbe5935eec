#!/bin/sh
# code-payload.sh <out> <size>: real x86-64 Windows program code as a payload. The mingw-w64
# runtime's DLLs of Debian's gcc-mingw-w64-x86-64-posix-runtime (installed with the cross
# compiler): libstdc++, libgnat and libgfortran, each stripped, joined in that order and cut to
# <size> bytes. The same package version gives the same bytes (printed on stderr).
set -eu
out=$1 size=$2
dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
work=$out.parts
rm -rf "$work" && mkdir -p "$work"
i=0
for f in libstdc++-6.dll adalib/libgnat-12.dll libgfortran-5.dll; do
  i=$((i + 1))
  # strip stamps a PE file with the time unless SOURCE_DATE_EPOCH names one
  SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$work/$i.dll" "$dir/$f"
done
cat "$work"/1.dll "$work"/2.dll "$work"/3.dll | head -c "$size" > "$out.tmp"
rm -rf "$work"
[ "$(stat -c %s "$out.tmp")" -eq "$size" ] || { echo "code-payload.sh: fewer than $size bytes in $dir" >&2; exit 1; }
mv -f "$out.tmp" "$out"
echo "code payload: $size bytes of stripped DLLs of gcc-mingw-w64-x86-64-posix-runtime" \
  "$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime)" >&2
