#!/bin/sh
# code-payload.sh runtime|tools <out> [size]: real x86-64 Windows program code as a payload, each
# file stripped (SOURCE_DATE_EPOCH pins strip's stamp) and joined in a fixed order. The same
# package versions give the same bytes (printed on stderr).
#   runtime  the mingw-w64 runtime's DLLs of gcc-mingw-w64-x86-64-posix-runtime (installed with the
#            cross compiler): libstdc++, libgnat and libgfortran, cut to <size> bytes
#   tools    another code base: gdbserver and gdbreplay of gdb-mingw-w64-target, and the programs
#            and DLLs of the GnuPG libraries' -mingw-w64-dev packages, whole
set -eu
kind=$1 out=$2 size=${3-}
work=$out.parts
rm -rf "$work" && mkdir -p "$work"
case $kind in
  runtime)
    dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    files="$dir/libstdc++-6.dll $dir/adalib/libgnat-12.dll $dir/libgfortran-5.dll"
    packages=gcc-mingw-w64-x86-64-posix-runtime ;;
  tools)
    bin=/usr/x86_64-w64-mingw32/bin
    files="/usr/share/win64/gdbserver.exe /usr/share/win64/gdbreplay.exe $bin/libgpg-error-0.dll $bin/gpg-error.exe
      $bin/libgcrypt-20.dll $bin/dumpsexp.exe $bin/hmac256.exe $bin/mpicalc.exe $bin/libassuan-0.dll
      $bin/libksba-8.dll $bin/libnpth-0.dll"
    packages="gdb-mingw-w64-target libgpg-error-mingw-w64-dev libgcrypt-mingw-w64-dev libassuan-mingw-w64-dev
      libksba-mingw-w64-dev libnpth-mingw-w64-dev" ;;
  *) echo "code-payload.sh: runtime or tools, not $kind" >&2; exit 2 ;;
esac
i=0
for f in $files; do
  i=$((i + 1))
  SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$work/$(printf %02d $i)" "$f"
done
cat "$work"/* > "$out.tmp"
rm -rf "$work"
if [ -n "$size" ]; then
  [ "$(stat -c %s "$out.tmp")" -ge "$size" ] || { echo "code-payload.sh: fewer than $size bytes of $kind code" >&2; exit 1; }
  head -c "$size" "$out.tmp" > "$out.cut" && mv -f "$out.cut" "$out.tmp"
fi
mv -f "$out.tmp" "$out"
echo "code payload ($kind): $(stat -c %s "$out") bytes of stripped programs and DLLs of" \
  $(for p in $packages; do dpkg-query -W -f='${Package} ${Version}, ' "$p"; done) >&2
