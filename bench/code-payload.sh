#!/bin/sh
# code-payload.sh <out> <size>: real x86-64 Windows program code as a payload. The 64-bit PE files
# of Debian's libwine package (its x86_64-windows folder), each stripped, in name order, joined and
# cut to <size> bytes: the same bytes for the same package version (printed on stderr).
set -eu
out=$1 size=$2
dir=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
work=$out.parts
rm -rf "$work" && mkdir -p "$work"
for f in $(cd "$dir" && LC_ALL=C ls -- *.dll *.exe); do
  x86_64-w64-mingw32-strip -o "$work/$f" "$dir/$f" 2>/dev/null || continue
  total=$(cat "$work"/* | wc -c)
  [ "$total" -ge "$size" ] && break
done
[ "$total" -ge "$size" ] || { echo "code-payload.sh: only $total bytes of PE files in $dir" >&2; exit 1; }
# The files in the order they were stripped (name order), the first one a program header ("MZ").
(cd "$work" && LC_ALL=C ls -- *) | (cd "$work" && xargs cat 2>/dev/null) | head -c "$size" > "$out.tmp"
mv -f "$out.tmp" "$out"
rm -rf "$work"
echo "code payload: $size bytes of stripped PE files of libwine $(dpkg-query -W -f='${Version}' libwine:amd64)" >&2
