#!/usr/bin/env bash
# The build settings are checked when the build is configured, with a message that names the fault:
# the payload (missing, a folder, not a program, empty) and the version and publisher.
# usage: configure_checks.sh <source folder> <work folder>
set -uo pipefail
src=$1 work=$2
rm -rf "$work"; mkdir -p "$work/a folder"
printf 'MZ\x90\x00 a program, as far as the check can tell' > "$work/prog.exe"
printf 'PK\x03\x04 a zip file' > "$work/not-a-program.exe"
failed=0
run() {   # run <expect: ok|fail> <text the output must hold> <cmake -D args...>
  local expect=$1 text=$2; shift 2
  local out rc
  out=$(cd "$work" && cmake -S "$src" -B "$work/build" -G Ninja --toolchain "$src/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel "$@" 2>&1); rc=$?
  local got=ok; [ $rc -eq 0 ] || got=fail
  # cmake wraps long messages: compare with the lines joined
  if [ $got != "$expect" ] || ! tr -s ' \n' '  ' <<<"$out" | grep -qF -- "$text"; then
    echo "FAIL: $* -> $got (expected $expect with \"$text\"):"; echo "$out" | grep -v '^-- ' | head -20
    failed=1
  else
    echo "ok:   $* -> $got: $text"
  fi
}
defaults=(-DORVIK_VERSION=1.2.0 -DORVIK_PUBLISHER=Orvik)

run fail "ORVIK_PAYLOAD: no such file: $work/missing.exe" "${defaults[@]}" -DORVIK_PAYLOAD="$work/missing.exe"
run fail "ORVIK_PAYLOAD: payload: $work/a folder holds no Orvik-gauge仪表.exe at its top" "${defaults[@]}" -DORVIK_PAYLOAD="$work/a folder"
run fail "is not a Windows program (it does not start with \"MZ\")" "${defaults[@]}" -DORVIK_PAYLOAD="$work/not-a-program.exe"
# a relative path is taken from the repository root, not from the folder cmake runs in
run fail "ORVIK_PAYLOAD: $src/README.md is not a Windows program" "${defaults[@]}" -DORVIK_PAYLOAD=README.md
run ok "ORVIK_PAYLOAD is empty: the setup program embeds no application" "${defaults[@]}" -DORVIK_PAYLOAD=
run ok "-- Payload: $work/prog.exe" "${defaults[@]}" -DORVIK_PAYLOAD="$work/prog.exe"
# a folder: the program file by its name at the top, what lies beside it, subfolders too
mkdir -p "$work/app folder/data"; cp "$work/prog.exe" "$work/app folder/Orvik-gauge仪表.exe"; echo x >"$work/app folder/data/a.txt"
run ok "-- Payload: $work/app folder" "${defaults[@]}" -DORVIK_PAYLOAD="$work/app folder"
echo x >"$work/app folder/data/NUL.txt"
run fail "payload: data/NUL.txt: 'NUL.txt' is a device's name" "${defaults[@]}" -DORVIK_PAYLOAD="$work/app folder"
run ok "-- Payload: the sample application" "${defaults[@]}" -UORVIK_PAYLOAD

for v in 1.2.x 01.2 1.2. .1 1..2 1.2.3.4.5 65536 1.100000 "1.2 beta" ""; do
  run fail "ORVIK_VERSION=\"$v\"" -DORVIK_VERSION="$v" -DORVIK_PUBLISHER=Orvik
done
for p in 'Orvik "Labs"' 'Orvik\Labs' ""; do
  run fail "ORVIK_PUBLISHER=\"$p\"" -DORVIK_VERSION=1.2.0 -DORVIK_PUBLISHER="$p"
done

# A good setting goes into the header, the manifest and the version numbers.
run ok "-- Version: 65535.0.7, publisher: Nørd 北辰 & Co." -DORVIK_VERSION=65535.0.7 -DORVIK_PUBLISHER="Nørd 北辰 & Co."
expect_line() {   # file line
  grep -qxF -- "$2" "$1" || { echo "FAIL: $1 lacks: $2"; failed=1; }
}
expect_line "$work/build/gen/product.h" '#define ORVIK_VERSION "65535.0.7"'
expect_line "$work/build/gen/product.h" '#define ORVIK_VERSION_NUMBERS 65535,0,7,0'
expect_line "$work/build/gen/product.h" '#define ORVIK_PUBLISHER "Nørd 北辰 & Co."'
expect_line "$work/build/gen/product.h" '#define ORVIK_COPYRIGHT "© Nørd 北辰 & Co."'
grep -qF 'name="Orvik.GaugeSetup" version="65535.0.7.0"' "$work/build/gen/app.manifest" ||
  { echo "FAIL: manifest version"; failed=1; }
run ok "-- Version: 3, publisher: Orvik" -DORVIK_VERSION=3 -DORVIK_PUBLISHER=Orvik
expect_line "$work/build/gen/product.h" '#define ORVIK_VERSION_NUMBERS 3,0,0,0'

rm -rf "$work"
exit $failed
