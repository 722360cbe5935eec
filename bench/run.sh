#!/usr/bin/env bash
# The benchmark: our setup program against a reference installer made with NSIS, side by side under
# Wine, in one run. Called by `tools/dev bench` (which installs the packages first).
#
#   bench/run.sh                      payload: 6,581,248 bytes of real program code (code-payload.sh),
#                                     and a second program's code for the download's size only
#   ORVIK_PAYLOAD=<file> bench/run.sh payload: that file
#   ORVIK_BENCH_ROUNDS=<n>            rounds after the warm-up (default 5)
#
# Builds in build/bench, runs in the prefix build/bench/wineprefix (cut off from the host like the
# tests' prefix), writes the raw measurements to build/bench/raw-*.txt and prints the table of
# medians, which it also keeps in build/bench/table.txt. Nothing here asserts a time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/bench
prefix=$out/wineprefix
wine=("$root/tools/wine-run.sh" "--prefix=$prefix")
rounds=${ORVIK_BENCH_ROUNDS:-5}
payload_size=6581248
mib=$((1024 * 1024))
mkdir -p "$out/payloads"
unset DISPLAY   # always the prefix's own Xvfb: no windows on the user's screen, same conditions each run

started=$(date +%s)
say() { echo "[bench $(($(date +%s) - started)) s] $*" >&2; }

# --- payloads -------------------------------------------------------------------------------------
# The main one is real program code (bench/code-payload.sh: the mingw-w64 runtime's DLLs,
# stripped). The worst case, random bytes that nothing compresses, follows a do-nothing program so
# the file still starts; the scaling payloads are made the same way.
stub=$out/payloads/stub.exe
x86_64-w64-mingw32-gcc-posix -Os -s -o "$stub.tmp" bench/noop.c && mv -f "$stub.tmp" "$stub"
make_payload() {   # make_payload <file> <size>
  local file=$1 size=$2
  [ -f "$file" ] && [ "$(stat -c %s "$file")" -eq "$size" ] && return 0
  { cat "$stub"; head -c $((size - $(stat -c %s "$stub"))) /dev/urandom; } > "$file.tmp"
  mv -f "$file.tmp" "$file"
}
if [ -n "${ORVIK_PAYLOAD-}" ]; then
  payload=$(realpath "$ORVIK_PAYLOAD")
  payload_size=$(stat -c %s "$payload")
else
  payload=$out/payloads/code-$payload_size.exe
  sh bench/code-payload.sh runtime "$payload" $payload_size
fi
# A second real program, other code than the first (gdbserver and the GnuPG libraries): for the
# download's size against NSIS only.
tools_payload=$out/payloads/tools.exe
sh bench/code-payload.sh tools "$tools_payload" 
random_payload=$out/payloads/random-$payload_size.exe
make_payload "$random_payload" $payload_size
make_payload "$out/payloads/scale-64m.exe" $((64 * mib))
make_payload "$out/payloads/scale-256m.exe" $((256 * mib))
say "payload $payload ($payload_size bytes)"

# --- build: the setup program and the bench programs, in a build folder of their own -------------
cmake -S "$root" -B "$out/build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DORVIK_PAYLOAD="$payload" \
  -DORVIK_BENCH_SCALE_PAYLOADS="64m=$out/payloads/scale-64m.exe;256m=$out/payloads/scale-256m.exe" >/dev/null
cmake --build "$out/build" -j2 --target bench_programs
bin=$out/build/bench-bin
# The setup program, and the same program as linked, before its own code was packed (for the cost
# of unpacking at its start).
cp -f "$out/build/OrvikGaugeSetup.exe" "$out/build/OrvikGaugeSetup.linked.exe" "$bin/"
# The worst case: the same program carrying the random bytes (stored), for its size only.
cmake -S "$root" -B "$out/build-random" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DORVIK_PAYLOAD="$random_payload" >/dev/null
cmake --build "$out/build-random" -j2 --target OrvikGaugeSetup >/dev/null

# The second program: ours carrying it, for its size.
cmake -S "$root" -B "$out/build-tools" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DORVIK_PAYLOAD="$tools_payload" >/dev/null
cmake --build "$out/build-tools" -j2 --target OrvikGaugeSetup >/dev/null

# --- the reference installers: stored and solid LZMA, and solid LZMA of the second program --------
nsis() {   # nsis <payload> <out> [-DLZMA]
  makensis -V2 -INPUTCHARSET UTF8 "${@:3}" -DPAYLOAD="$1" -DPAYLOAD_KIB=$((($(stat -c %s "$1") + 1023) / 1024)) \
    -DOUTFILE="$2" "$root/bench/reference.nsi" >/dev/null
}
nsis "$payload" "$bin/reference.exe"
nsis "$payload" "$bin/reference-lzma.exe" -DLZMA
nsis "$tools_payload" "$out/reference-tools-lzma.exe" -DLZMA
nsis_version=$(makensis -VERSION)
say "built: OrvikGaugeSetup.exe $(stat -c %s "$bin/OrvikGaugeSetup.exe") bytes, reference.exe $(stat -c %s "$bin/reference.exe") bytes, reference-lzma.exe $(stat -c %s "$bin/reference-lzma.exe") bytes"

# --- run under Wine ---------------------------------------------------------------------------------
stop_wine() { "${wine[@]}" --stop >/dev/null 2>&1 || true; }
trap stop_wine EXIT
"${wine[@]}" --start
cdir=$prefix/drive_c/bench
rm -rf "$cdir"
mkdir -p "$cdir"
cp -f "$bin"/*.exe "$cdir/"
cd "$cdir"   # the programs run from C:\bench, never from the build folder
say "main run: $rounds rounds after a warm-up"
"${wine[@]}" 'C:\bench\bench_driver.exe' main "$rounds" | tr -d '\r' > "$out/raw-main.txt"
for tag in 64m 256m; do
  say "scaling run, payload $tag"
  "${wine[@]}" 'C:\bench\bench_driver.exe' scale "$rounds" "s$tag" "orvik_bench_$tag.exe" | tr -d '\r' \
    > "$out/raw-scale-$tag.txt"
done
cd "$root"
stop_wine
trap - EXIT
rm -rf "$cdir"

# --- the table ----------------------------------------------------------------------------------------
ours_size=$(stat -c %s "$bin/OrvikGaugeSetup.exe")
ref_size=$(stat -c %s "$bin/reference.exe")
ref_lzma_size=$(stat -c %s "$bin/reference-lzma.exe")
block_size=$(stat -c %s "$out/build/gen/payload/payload.bin")
random_size=$(stat -c %s "$out/build-random/OrvikGaugeSetup.exe")
tools_size=$(stat -c %s "$out/build-tools/OrvikGaugeSetup.exe")
tools_block=$(stat -c %s "$out/build-tools/gen/payload/payload.bin")
tools_ref=$(stat -c %s "$out/reference-tools-lzma.exe")
tools_payload_size=$(stat -c %s "$tools_payload")
bench_size=$(stat -c %s "$bin/orvik_bench.exe")
cat "$out"/raw-main.txt "$out"/raw-scale-*.txt | awk \
  -v payload="$payload_size" -v ours_size="$ours_size" -v ref_size="$ref_size" -v bench_size="$bench_size" \
  -v ref_lzma_size="$ref_lzma_size" -v block_size="$block_size" -v random_size="$random_size" \
  -v tools_payload="$tools_payload_size" -v tools_size="$tools_size" -v tools_block="$tools_block" -v tools_ref="$tools_ref" \
  -v rounds="$rounds" -v nsis="$nsis_version" -f "$root/bench/table.awk" | tee "$out/table.txt"
say "done; raw measurements in $out/raw-*.txt"
