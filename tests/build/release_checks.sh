#!/usr/bin/env bash
# The release command's checks that need no build: each wrong option is refused with what is wrong
# before anything is installed, built or written, relative paths are the caller's; the winget
# manifest writer refuses an exit code it has no winget response for, and what it writes passes
# the manifest check (the whole release is e2e_release_test).
# usage: release_checks.sh <source folder> <work folder>
set -uo pipefail
src=$1 work=$2
fail=0
rm -rf "$work"; mkdir -p "$work/caller/sub" "$work/notbuild"
cd "$work/caller"
printf 'MZ stand-in' >app.exe
: >empty.exe
printf 'x' >afile
printf 'x' >"$work/notbuild/keep"
mkdir -p "$work/caller/brel" && : >"$work/caller/brel/.orvik-release"
for who in key other-key; do   # a certificate with its key, and a key of another pair
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$who.pem" -out "$who-cert.pem" -days 2 -subj /CN=t 2>/dev/null
done
mv key-cert.pem cert.pem

# expected exit code | expected text (stderr, or stdout for 0) | arguments. Every refused run
# also leaves no dist/ and no build folder behind.
cases=(
  "2|--version needs a value|--payload app.exe --version"
  "2|--version needs a value|--payload app.exe --version ''"
  "2|--payload needs a value|--version 1.0 --payload ''"
  "2|unknown option: --verison|--payload app.exe --verison 1.0"
  "2|--payload: no such file: sub/app.exe|--payload sub/app.exe --version 1.0"
  "2|--payload: $work/caller/empty.exe is empty|--payload empty.exe --version 1.0"
  "2|--payload is missing|--version 1.0"
  "2|--version is missing|--payload app.exe"
  "2|--version 1.2.3.4.5: give 1 to 4 numbers|--payload app.exe --version 1.2.3.4.5"
  "2|--version 01.2: give 1 to 4 numbers|--payload app.exe --version 01.2"
  "2|--version 1.70000: 70000 is above 65535|--payload app.exe --version 1.70000"
  "2|--publisher: no quotes, backslashes or line breaks|--payload app.exe --version 1.0 --publisher 'A\"B'"
  "2|--publisher: no quotes, backslashes or line breaks|--payload app.exe --version 1.0 --publisher 'A\\B'"
  "2|--sign-cert and --sign-key go together|--payload app.exe --version 1.0 --sign-cert afile"
  "2|--sign-key: no such file: missing.pem|--payload app.exe --version 1.0 --sign-cert afile --sign-key missing.pem"
  "2|--sign-payload needs --sign-cert and --sign-key|--payload app.exe --version 1.0 --sign-payload"
  "2|--sign-pass-file and --timestamp need --sign-cert|--payload app.exe --version 1.0 --timestamp http://ts.example"
  "2|--sign-ca: no such file: ca.pem|--payload app.exe --version 1.0 --sign-ca ca.pem"
  "2|--package-id and --url go together|--payload app.exe --version 1.0 --package-id Orvik.Gauge"
  "2|--package-id Gauge: give 2 to 8 parts|--payload app.exe --version 1.0 --package-id Gauge --url https://x.example/a.exe"
  "2|--package-id Orvik.Ga:uge: give 2 to 8 parts|--payload app.exe --version 1.0 --package-id Orvik.Ga:uge --url https://x.example/a.exe"
  "2|--url ftp://x.example/a.exe: give the http(s) address|--payload app.exe --version 1.0 --package-id Orvik.Gauge --url ftp://x.example/a.exe"
  "2|--url https://x.example/a b.exe: give the http(s) address|--payload app.exe --version 1.0 --package-id Orvik.Gauge --url 'https://x.example/a b.exe'"
  "2|--license-url ftp://x.example/l: give an http(s) address|--payload app.exe --version 1.0 --package-id Orvik.Gauge --url https://x.example/a.exe --license-url ftp://x.example/l"
  "2|--short-description must hold 3 to 256 characters|--payload app.exe --version 1.0 --package-id Orvik.Gauge --url https://x.example/a.exe --short-description ab"
  "2|--release-notes is for the manifest: give --package-id|--payload app.exe --version 1.0 --release-notes 'Fixes.'"
  "2|--out: $work/caller/afile is not a folder|--payload app.exe --version 1.0 --out afile"
  "2|--build-dir: $work/notbuild is not a build folder|--payload app.exe --version 1.0 --build-dir ../notbuild"
  "2|--out $work/caller/brel/dist lies in the build folder $work/caller/brel|--payload app.exe --version 1.0 --build-dir brel --out brel/dist"
  "2|--build-dir $work/caller/d/b lies in the release folder $work/caller/d|--payload app.exe --version 1.0 --build-dir d/b --out d"
  "2|--sign-key $work/caller/afile: no private key OpenSSL can read|--payload app.exe --version 1.0 --sign-cert cert.pem --sign-key afile"
  "2|--sign-key $work/caller/other-key.pem is not the key of the certificate $work/caller/cert.pem|--payload app.exe --version 1.0 --sign-cert cert.pem --sign-key other-key.pem"
  "2|--sign-cert $work/caller/afile: no certificate OpenSSL can read|--payload app.exe --version 1.0 --sign-cert afile --sign-key key.pem"
  "0|usage: tools/dev release --payload FILE|--help"
)
for c in "${cases[@]}"; do
  IFS='|' read -r want_rc want_text args <<<"$c"
  # a case let through by mistake builds into the work folder, never into the clone's dist/
  eval "set -- --out '$work/caller/dist' --build-dir '$work/caller/brel' $args"
  out=$("$src/tools/dev" release "$@" 2>&1); rc=$?
  if [ "$rc" != "$want_rc" ] || [[ $out != *"$want_text"* ]]; then
    echo "FAIL: release $args: exit $rc, said: $out (expected $want_rc, \"$want_text\")" >&2; fail=1
  fi
  for left in dist d brel/dist; do
    [ ! -e "$left" ] || { echo "FAIL: release $args left $left" >&2; fail=1; rm -rf "$left"; }
  done
  [ -z "$(ls -A "$work/caller/brel" | grep -vx .orvik-release)" ] || { echo "FAIL: release $args wrote into brel" >&2; fail=1; }
done

# The manifest writer: a stand-in program and build header; the program's exit codes, then lists
# with a code it cannot place.
printf '#define ORVIK_VERSION "2.0.1"\n#define ORVIK_PUBLISHER "Ørvik 北辰 Software"\n' >"$work/product.h"
codes=$src/installer/engine/exitcodes.hpp
write() { "$src/tools/winget-manifest.sh" --id Orvik.Gauge --url https://x.example/s.exe --installer app.exe \
            --product-h "$work/product.h" --out "$work/m-$1" --exit-codes "$2" "${@:3}"; }
check() {   # check <folder> <locale texts as JSON>
  /usr/bin/python3 "$src/tests/build/check_winget_manifest.py" "$work/$1" Orvik.Gauge https://x.example/s.exe \
    app.exe "$work/product.h" "$codes" "$2" || { echo "FAIL: the manifest in $1 does not pass the check" >&2; fail=1; }
}
# The defaults, then every locale text given (notes with lines, quotes and a backslash).
if write good "$codes"; then
  check m-good '{"License": "Proprietary",
                 "ShortDescription": "A small desktop monitor that shows CPU, memory and Cursor model usage."}'
else
  echo "FAIL: no manifest from the program's exit codes" >&2; fail=1
fi
if write texts "$codes" --short-description '仪表 for "Cursor"' --license MIT --license-url https://orvik.example/license \
     --publisher-url https://orvik.example/ --package-url https://orvik.example/gauge \
     --release-notes $'Fixes:\n- a \\ path\n\t- "quoted"'; then
  check m-texts '{"ShortDescription": "仪表 for \"Cursor\"", "License": "MIT",
                  "LicenseUrl": "https://orvik.example/license", "PublisherUrl": "https://orvik.example/",
                  "PackageUrl": "https://orvik.example/gauge", "ReleaseNotes": "Fixes:\n- a \\ path\n\t- \"quoted\""}'
else
  echo "FAIL: no manifest with the locale texts" >&2; fail=1
fi
for bad in "newCause = 99,      // winget: custom|has no winget response" "newCause,|cannot read the exit code" \
           "newCause = 1 << 4,|cannot read the exit code"; do
  line=${bad%%|*} want=${bad#*|}
  sed "/^    ok = 0/a\\    $line" "$codes" >"$work/codes.hpp"
  grep -qF "$line" "$work/codes.hpp" || { echo "FAIL: the fixture lacks $line" >&2; fail=1; }
  said=$(write bad "$work/codes.hpp" 2>&1) && { echo "FAIL: a manifest with \"$line\" in the list" >&2; fail=1; }
  [[ $said = *"$want"* ]] || { echo "FAIL: \"$line\": $said" >&2; fail=1; }
  [ ! -e "$work/m-bad" ] || { echo "FAIL: \"$line\" left $work/m-bad" >&2; fail=1; rm -rf "$work/m-bad"; }
done
# The release workflow in docs/ passes only options the release command knows, and is YAML.
help=$("$src/tools/dev" release --help 2>&1)
used=$(sed -n '/tools\/dev release/,/^ *- name:/p' "$src/docs/release-workflow.yml" | grep -oE -- '--[a-z][a-z-]+' | sort -u)
[ -n "$used" ] || { echo "FAIL: no release options read from docs/release-workflow.yml" >&2; fail=1; }
for opt in $used; do
  grep -qE -- "$opt( |\]|$)" <<<"$help" || { echo "FAIL: docs/release-workflow.yml passes $opt, unknown to tools/dev release" >&2; fail=1; }
done
/usr/bin/python3 -c 'import sys, yaml; yaml.safe_load(open(sys.argv[1]))' "$src/docs/release-workflow.yml" ||
  { echo "FAIL: docs/release-workflow.yml is no YAML" >&2; fail=1; }
[ $fail = 0 ] && echo "release checks passed"
exit $fail
