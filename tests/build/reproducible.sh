#!/usr/bin/env bash
# The same source gives the same bytes in any folder: builds the setup program again in a folder
# of another path, with the main build's settings, and compares the two files byte for byte. The
# PE time stamp is the last commit's time (or SOURCE_DATE_EPOCH), and no build path is inside.
# usage: reproducible.sh <source folder> <main build's OrvikGaugeSetup.exe> <work folder> <cmake -D args...>
set -euo pipefail
src=$1 main_exe=$2 work=$3; shift 3
dir="$work/另一个 build"
rm -rf "$work"; mkdir -p "$dir"
cmake -S "$src" -B "$dir" -G Ninja --toolchain "$src/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel "$@" >/dev/null
cmake --build "$dir" --target OrvikGaugeSetup >/dev/null
other=$dir/OrvikGaugeSetup.exe

pe_time() {   # the COFF header's TimeDateStamp
  local pe; pe=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -t u4 -j $((pe + 8)) -N 4 "$1" | tr -d ' '
}
# as cmake/win64.cmake takes it: SOURCE_DATE_EPOCH, else the last commit, else 0
want=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || true)}
[[ $want =~ ^[0-9]+$ ]] || want=0
fail=0
# the sample application too, which the default payload embeds
for f in "$main_exe" "$other" "$(dirname "$main_exe")/OrvikSampleApp.exe" "$dir/OrvikSampleApp.exe"; do
  [ -f "$f" ] || continue
  [ "$(pe_time "$f")" = "$want" ] || { echo "FAIL: $f is stamped $(pe_time "$f"), not $want"; fail=1; }
  for p in "$src" "$(dirname "$main_exe")" "$dir"; do
    ! LC_ALL=C grep -qaF "$p" "$f" || { echo "FAIL: $f holds the path $p"; fail=1; }
  done
done
if cmp "$main_exe" "$other"; then
  echo "identical: $main_exe and $other ($(stat -c %s "$other") bytes, stamped $want)"
else
  echo "FAIL: the two builds differ ($(cmp -l "$main_exe" "$other" | wc -l) bytes)"; fail=1
fi
[ $fail = 1 ] || rm -rf "$work"
exit $fail
