#!/usr/bin/env bash
# The release command's checks that need no build: each wrong option is refused with what is wrong
# before anything is installed, built or written, relative paths are the caller's; the signing
# path with a stand-in cmake on PATH (it "builds" a small real program in a blink): the signing
# command gets each path as one argument whatever it holds, the README's test certificate recipe
# signs a release whose checksums and manifest name the signed program, and every signing failure
# ends in one release: line with dist/ as it was; the winget manifest writer refuses an exit code
# it has no winget response for, what it writes passes the manifest check, and the check refuses
# what the community repository refuses (the whole release, with the real build, is
# e2e_release_test).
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
# Payload folders, each the program file and one name the install folder could not take as it is.
hostile() {   # hostile <folder> <path of the bad entry, made as a file; a trailing / makes a folder>
  mkdir -p "$1"; printf 'MZ stand-in' >"$1/Orvik-gauge仪表.exe"
  mkdir -p "$(dirname "$1/$2")"; case $2 in */) mkdir -p "$1/$2" ;; *) printf 'x' >"$1/$2" ;; esac
}
hostile h-device data/nul.txt
hostile h-device-bare 'COM1'
hostile h-stream 'notes.txt:hidden'
hostile h-dot 'readme.'
hostile h-blank 'lib/x.dll '
hostile h-case lib/A.dll; printf 'x' >h-case/lib/a.dll
hostile h-uninstaller '卸载.exe'
hostile h-new 'helper.dll.new'
hostile h-old 'data/old/cache.OLD'
hostile h-long "$(printf 'd%.0s' {1..100})/$(printf 'f%.0s' {1..30}).dat"
hostile h-link data/a.txt; ln -s /etc h-link/data/etc
hostile h-link-file data/a.txt; ln -s ../Orvik-gauge仪表.exe h-link-file/data/again.exe
mkdir -p h-noprogram/sub; printf 'MZ' >h-noprogram/sub/Orvik-gauge仪表.exe
mkdir -p h-notprogram; printf 'PK' >h-notprogram/Orvik-gauge仪表.exe

# expected exit code | expected text (stderr, or stdout for 0) | arguments. Every refused run
# also leaves no dist/ and no build folder behind.
cases=(
  "2|--version needs a value|--payload app.exe --version"
  "2|--version needs a value|--payload app.exe --version ''"
  "2|--payload needs a value|--version 1.0 --payload ''"
  "2|unknown option: --verison|--payload app.exe --verison 1.0"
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
  "2|--sign-payload needs --sign-cert and --sign-key, or --sign-command|--payload app.exe --version 1.0 --sign-payload"
  "2|--sign-pass-file and --timestamp need --sign-cert|--payload app.exe --version 1.0 --timestamp http://ts.example"
  "2|--sign-ca: no such file: ca.pem|--payload app.exe --version 1.0 --sign-ca ca.pem"
  "2|--sign-ca checks signatures: give --sign-cert and --sign-key, or --sign-command|--payload app.exe --version 1.0 --sign-ca cert.pem"
  "2|--sign-command needs a value|--payload app.exe --version 1.0 --sign-command ''"
  "2|--sign-command signs by itself: leave out --sign-cert|--payload app.exe --version 1.0 --sign-command 'x {in} {out}' --sign-cert cert.pem --sign-key key.pem"
  "2|--sign-command signs by itself: leave out --sign-cert|--payload app.exe --version 1.0 --sign-command 'x {in} {out}' --timestamp http://ts.example"
  "2|--sign-command needs {in} (the file to sign) and {out}|--payload app.exe --version 1.0 --sign-command 'signtool sign {in}'"
  "2|--sign-command needs {in} (the file to sign) and {out}|--payload app.exe --version 1.0 --sign-command 'x -out {out}'"
  "2|--sign-command: {in} and {out} cannot stand in single quotes|--payload app.exe --version 1.0 --sign-command \"x '{in}' {out}\""
  "2|--sign-command: bash cannot read it: line 1: unexpected EOF|--payload app.exe --version 1.0 --sign-command 'x {in} {out} \"'"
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
  "2|--payload data/nul.txt: 'nul.txt' is a device's name|--payload h-device --version 1.0"
  "2|--payload COM1: 'COM1' is a device's name|--payload h-device-bare --version 1.0"
  "2|--payload notes.txt:hidden: 'notes.txt:hidden' holds a stream (':')|--payload h-stream --version 1.0"
  "2|--payload readme.: 'readme.' ends in a dot or a blank|--payload h-dot --version 1.0"
  "2|--payload lib/x.dll : 'x.dll ' ends in a dot or a blank|--payload h-blank --version 1.0"
  "2|differ only in case: Windows holds one of them|--payload h-case --version 1.0"
  "2|--payload 卸载.exe: the setup program's own name for its uninstaller|--payload h-uninstaller --version 1.0"
  "2|--payload helper.dll.new: names ending in .new or .old are the setup program's|--payload h-new --version 1.0"
  "2|--payload data/old/cache.OLD: names ending in .new or .old|--payload h-old --version 1.0"
  "2|longer than 120 UTF-16 units|--payload h-long --version 1.0"
  "2|--payload data/etc: a link|--payload h-link --version 1.0"
  "2|--payload data/again.exe: a link|--payload h-link-file --version 1.0"
  "2|--payload $work/caller/h-noprogram holds no Orvik-gauge仪表.exe at its top|--payload h-noprogram --version 1.0"
  "2|the program file is not a Windows program|--payload h-notprogram --version 1.0"
  "2|--payload: no such file or folder: sub/app.exe|--payload sub/app.exe --version 1.0"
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

# ---- The signing path, without the build. A stand-in cmake first on PATH: configuring writes the
# build's product.h and notes the payload it was given, building writes a small real program.
stand_ins=$work/bin
mkdir -p "$stand_ins"
x86_64-w64-mingw32-gcc-posix -Os -s -x c -o "$work/prog.exe" - <<<'int main(void) { return 0; }' ||
  { echo "FAIL: no small program from x86_64-w64-mingw32-gcc-posix" >&2; fail=1; }
cat >"$stand_ins/cmake" <<'EOF'
#!/usr/bin/env bash
set -eu
if [ "$1" = --build ]; then cp "$RELEASE_CHECKS_PROGRAM" "$2/OrvikGaugeSetup.exe"; exit; fi
while [ $# -gt 0 ]; do
  case $1 in
    -B) build=$2; shift ;;
    -DORVIK_PAYLOAD=*) payload=${1#*=} ;;
    -DORVIK_VERSION=*) version=${1#*=} ;;
    -DORVIK_PUBLISHER=*) publisher=${1#*=} ;;
  esac
  shift
done
mkdir -p "$build/gen/payload"
printf '#define ORVIK_VERSION "%s"\n#define ORVIK_PUBLISHER "%s"\n' "$version" "$publisher" >"$build/gen/product.h"
cp "$payload" "$build/gen/payload/payload.bin"
printf '%s' "$payload" >"$build/configured-payload"
EOF
# A signing command's stand-in: writes its arguments, one a line, then does what the first says.
cat >"$stand_ins/sign-stand-in" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$@" >>"$RELEASE_CHECKS_ARGS"
case $1 in
  copy) cp "$2" "$3" ;;   # no signature
  fail) echo "token: opening slot 0"; echo "token: the PIN was refused" >&2; exit 7 ;;
  nothing) ;;
  payload-only)   # signs the payload, then fails on the setup program
    [ "${2##*/}" != OrvikGaugeSetup.exe ] || { echo "cloud: quota exceeded" >&2; exit 5; }
    osslsigncode sign -h sha256 -certs test-signer.pem -key test-signer-key.pem -in "$2" -out "$3" >/dev/null ;;
esac
EOF
chmod +x "$stand_ins/cmake" "$stand_ins/sign-stand-in"
export PATH="$stand_ins:$PATH" RELEASE_CHECKS_PROGRAM=$work/prog.exe RELEASE_CHECKS_ARGS=$work/sign-args.log

# The README's test certificates (a root and a code-signing certificate it issued) and its sign
# command, run as written there.
readme_block() {   # readme_block <n>: the n-th sh block after the README's dry-run paragraph
  awk -v n="$1" '/^\*\*A dry run with a certificate of your own\*\*/ { on = 1 }
    on && /^```/ { if (inside) { inside = 0; if (++seen == n) exit } else inside = 1; next }
    on && inside && seen == n - 1' "$src/README.md"
}
mkdir -p "$work/signing"
cd "$work/signing" || exit 1
bash -euo pipefail -c "$(readme_block 1)" >recipe.log 2>&1 ||
  { echo "FAIL: the README's certificate recipe: $(tail -3 recipe.log)" >&2; fail=1; }
documented=$(readme_block 2 | grep -oP -- "--sign-command '\K[^']+")
[ -n "$documented" ] || { echo "FAIL: no --sign-command in the README's dry run" >&2; fail=1; }

# Every path the signing command gets holds blanks, quotes and a $, and the build folder's name
# a command substitution that would leave a file "pwned" if any path were read as shell text.
odd="$work/odd 'q' \"d\" \$HOME"
payload="$odd/my app \$PATH.exe" bdir="$odd/build \$(touch pwned)" dist="$odd/dist"
mkdir -p "$dist"
cp "$work/prog.exe" "$payload"
printf 'an older release' >"$dist/OrvikGaugeSetup-0.9.exe"
failed_in_one_line() {   # failed_in_one_line <what> <start of the line>: exit 2, the last line the
  # only one that is not a signature gone well
  local others; others=$(grep -vc '^Signed and verified: ' <<<"$said")
  if [ $rc != 2 ] || [[ $(tail -1 <<<"$said") != "release: $2"* ]] || [ "$others" != 1 ]; then
    echo "FAIL: $1: exit $rc, said: $said (expected 2, one line: release: $2)" >&2; fail=1
  fi
}
state() { (cd "$dist" && find . -printf '%P %M %s\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
release() { said=$("$src/tools/dev" release --payload "$payload" --build-dir "$bdir" --out "$dist" "$@" 2>&1); rc=$?; }
signer_time() { osslsigncode verify -CAfile test-root.pem -in "$1" 2>/dev/null | sed -n 's/^[[:space:]]*Signing time: //p'; }

# The whole path, signed by the README's command: the payload's copy signed before the build, the
# program after it, both verified against the test root, then hashed.
SOURCE_DATE_EPOCH=1700000000 release --version 3.1.4 --publisher 'Ørvik 北辰' --sign-payload \
  --sign-ca test-root.pem --sign-command "$documented" --package-id Orvik.Gauge --url https://x.example/s.exe
exe=$dist/OrvikGaugeSetup-3.1.4.exe
if [ $rc != 0 ]; then
  echo "FAIL: the release signed by the README's command: exit $rc, said: $said" >&2; fail=1
else
  osslsigncode verify -CAfile test-root.pem -in "$exe" >/dev/null 2>&1 || { echo "FAIL: $exe does not verify" >&2; fail=1; }
  built_with=$(cat "$bdir/build/configured-payload")
  [ "$built_with" = "$bdir/signed-payload/my app \$PATH.exe" ] || { echo "FAIL: the build embedded $built_with" >&2; fail=1; }
  osslsigncode verify -CAfile test-root.pem -in "$built_with" >/dev/null 2>&1 ||
    { echo "FAIL: the embedded payload is not signed" >&2; fail=1; }
  # the command ran with the release's time, as the README's -time "$SOURCE_DATE_EPOCH" asks
  [ "$(signer_time "$exe")" = "Nov 14 22:13:20 2023 GMT" ] || { echo "FAIL: signing time $(signer_time "$exe")" >&2; fail=1; }
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || { echo "FAIL: SHA256SUMS does not match dist/" >&2; fail=1; }
  [ "$(cut -d' ' -f3- "$dist/SHA256SUMS" | tr '\n' ' ')" = "OrvikGaugeSetup-0.9.exe OrvikGaugeSetup-3.1.4.exe $(
      printf 'winget/3.1.4/Orvik.Gauge.%s ' installer.yaml locale.en-US.yaml locale.zh-CN.yaml yaml)" ] ||
    { echo "FAIL: SHA256SUMS lists $(cut -d' ' -f3- "$dist/SHA256SUMS" | tr '\n' ' ')" >&2; fail=1; }
  /usr/bin/python3 "$src/tests/build/check_winget_manifest.py" "$dist/winget/3.1.4" Orvik.Gauge https://x.example/s.exe \
    "$exe" "$bdir/build/gen/product.h" "$src/installer/engine/product/exitcodes.hpp" "$src/installer/engine/product/texts.hpp" \
    '{"License": "Proprietary", "ShortDescription": "A small desktop monitor that shows CPU, memory and Cursor model usage."}' ||
    { echo "FAIL: the manifest of the signed release" >&2; fail=1; }
fi

# Each failure: exit 2, one release: line that says what failed (after what went well before it),
# dist/ as it was.
# command mode | the line says | the stand-in's arguments (after the mode), or - for no check
before=$(state)
stand_in_cases=(
  "copy|the signature of my app \$PATH.exe does not verify against $work/signing/test-root.pem: No signature found|$payload
$bdir/signed-payload/my app \$PATH.exe"
  "fail|the signing command failed on my app \$PATH.exe (exit 7): token: the PIN was refused (all it said: $bdir/logs/|-"
  "nothing|the signing command wrote nothing to {out} for my app \$PATH.exe|-"
  "payload-only|the signing command failed on OrvikGaugeSetup.exe (exit 5): cloud: quota exceeded|$payload
$bdir/signed-payload/my app \$PATH.exe
payload-only
$bdir/build/OrvikGaugeSetup.exe
$bdir/stage/OrvikGaugeSetup-3.1.5.exe"
)
for c in "${stand_in_cases[@]}"; do
  IFS='|' read -r -d '' mode want args <<<"$c"
  args=${args%$'\n'}
  rm -f "$RELEASE_CHECKS_ARGS"
  release --version 3.1.5 --sign-payload --sign-ca test-root.pem --sign-command "sign-stand-in $mode {in} {out}"
  failed_in_one_line "a signing command that does \"$mode\"" "$want"
  [ "$args" = - ] || [ "$(cat "$RELEASE_CHECKS_ARGS")" = "$mode"$'\n'"$args" ] ||
    { echo "FAIL: the signing command \"$mode\" got: $(cat "$RELEASE_CHECKS_ARGS")" >&2; fail=1; }
  [ "$(state)" = "$before" ] || { echo "FAIL: the failed \"$mode\" release changed dist/" >&2; fail=1; }
  if [ "$mode" = fail ]; then   # all the command said is kept where the line says
    log=${said##*all it said: } log=${log%)}
    [ "$(cat "$log" 2>&1)" = $'token: opening slot 0\ntoken: the PIN was refused' ] ||
      { echo "FAIL: the failed command's log $log holds: $(cat "$log" 2>&1)" >&2; fail=1; }
  fi
done
# The key files' path, with a certificate no system root issued: said in one line too.
release --version 3.1.5 --sign-payload --sign-cert test-signer.pem --sign-key test-signer-key.pem
failed_in_one_line "a signature no system root vouches for" \
  "the signature of my app \$PATH.exe does not verify against /etc/ssl/certs/ca-certificates.crt: unable to get local issuer certificate"
[ "$(state)" = "$before" ] || { echo "FAIL: the release without --sign-ca changed dist/" >&2; fail=1; }
[ -z "$(find "$work" -name pwned)" ] || { echo "FAIL: a path was run as shell text: $(find "$work" -name pwned)" >&2; fail=1; }
cd "$work/caller" || exit 1

# The manifest writer: a stand-in program and build header; the program's exit codes, then lists
# with a code it cannot place.
printf '#define ORVIK_VERSION "2.0.1"\n#define ORVIK_PUBLISHER "Ørvik 北辰 Software"\n' >"$work/product.h"
codes=$src/installer/engine/product/exitcodes.hpp
write() { "$src/tools/winget-manifest.sh" --id Orvik.Gauge --url https://x.example/s.exe --installer app.exe \
            --product-h "$work/product.h" --out "$work/m-$1" --exit-codes "$2" "${@:3}"; }
check() {   # check <folder> <en-US texts as JSON>
  /usr/bin/python3 "$src/tests/build/check_winget_manifest.py" "$work/$1" Orvik.Gauge https://x.example/s.exe \
    app.exe "$work/product.h" "$codes" "$src/installer/engine/product/texts.hpp" "$2"
}
defaults='{"License": "Proprietary", "ShortDescription": "A small desktop monitor that shows CPU, memory and Cursor model usage."}'
# The defaults, then every locale text given (notes with lines, quotes and a backslash).
if write good "$codes"; then
  check m-good "$defaults" || { echo "FAIL: the manifest in m-good does not pass the check" >&2; fail=1; }
  grep -qx 'ShortDescription: "本程序在桌面显示 CPU、内存和 Cursor 模型用量，并提供顶栏与桌面监控面板。"' \
    "$work/m-good/Orvik.Gauge.locale.zh-CN.yaml" || { echo "FAIL: zh-CN lacks the welcome page's description" >&2; fail=1; }
else
  echo "FAIL: no manifest from the program's exit codes" >&2; fail=1
fi
if write texts "$codes" --short-description '仪表 for "Cursor"' --license MIT --license-url https://orvik.example/license \
     --publisher-url https://orvik.example/ --package-url https://orvik.example/gauge \
     --release-notes $'Fixes:\n- a \\ path\n\t- "quoted"'; then
  check m-texts '{"ShortDescription": "仪表 for \"Cursor\"", "License": "MIT",
                  "LicenseUrl": "https://orvik.example/license", "PublisherUrl": "https://orvik.example/",
                  "PackageUrl": "https://orvik.example/gauge", "ReleaseNotes": "Fixes:\n- a \\ path\n\t- \"quoted\""}' ||
    { echo "FAIL: the manifest in m-texts does not pass the check" >&2; fail=1; }
else
  echo "FAIL: no manifest with the locale texts" >&2; fail=1
fi
# The check refuses what the community repository's moderators refuse: an apps-and-features entry
# that repeats the package's values, no or another oldest Windows, a zh-CN file that repeats en-US
# or is missing. file | python that spoils the parsed file d | what the check says
spoils=(
  "installer|d['AppsAndFeaturesEntries'] = [{'DisplayName': 'Orvik-gauge仪表', 'DisplayVersion': '2.0.1'}]|AppsAndFeaturesEntries repeats the package's DisplayVersion '2.0.1'"
  "installer|d['AppsAndFeaturesEntries'] = [{}]|an empty AppsAndFeaturesEntries entry"
  "installer|del d['MinimumOSVersion']|MinimumOSVersion: None, expected '10.0.14393.0'"
  "installer|d['MinimumOSVersion'] = '10.0.70000.0'|MinimumOSVersion '10.0.70000.0' is no version winget takes"
  "locale.zh-CN|d['License'] = 'Proprietary'|zh-CN keys"
  "locale.zh-CN|d['ShortDescription'] = 'A small desktop monitor'|zh-CN ShortDescription"
  "locale.zh-CN|d['PackageLocale'] = 'zh_CN'|PackageLocale 'zh_CN' is no locale tag"
  "locale.zh-CN|d = None|files:"
)
for c in "${spoils[@]}"; do
  IFS='|' read -r file spoil want <<<"$c"
  rm -rf "$work/m-spoilt"; cp -r "$work/m-good" "$work/m-spoilt"
  /usr/bin/python3 - "$work/m-spoilt/Orvik.Gauge.$file.yaml" "$spoil" <<'EOF'
import os, sys, yaml
path, spoil = sys.argv[1:]
text = open(path, encoding="utf-8").read()
d = yaml.safe_load(text)
exec(spoil)
if d is None:
    os.remove(path)
else:   # the comment lines (the schema's) stay
    comments = "".join(line + "\n" for line in text.splitlines() if line.startswith("#"))
    open(path, "w", encoding="utf-8").write(comments + yaml.safe_dump(d, allow_unicode=True))
EOF
  said=$(check m-spoilt "$defaults" 2>&1) && { echo "FAIL: the check passes a manifest after $spoil" >&2; fail=1; }
  [[ $said = *"$want"* ]] || { echo "FAIL: the check of a manifest after $spoil said: $said" >&2; fail=1; }
done
for bad in "newCause = 99,      // a cause without its response|has no winget response" \
           "newCause = 99,      // winget: packageGone|packageGone (for newCause) is no winget response" \
           "newCause,|cannot read the exit code" "newCause = 1 << 4,|cannot read the exit code"; do
  line=${bad%%|*} want=${bad#*|}
  sed "/^    ok = 0/a\\    $line" "$codes" >"$work/codes.hpp"
  grep -qF "$line" "$work/codes.hpp" || { echo "FAIL: the fixture lacks $line" >&2; fail=1; }
  said=$(write bad "$work/codes.hpp" 2>&1) && { echo "FAIL: a manifest with \"$line\" in the list" >&2; fail=1; }
  [[ $said = *"$want"* ]] || { echo "FAIL: \"$line\": $said" >&2; fail=1; }
  [ ! -e "$work/m-bad" ] || { echo "FAIL: \"$line\" left $work/m-bad" >&2; fail=1; rm -rf "$work/m-bad"; }
done
# A new code needs only its line: its winget response comes from its comment.
sed "/^    ok = 0/a\\    newCause = 99,   // a cause of its own   winget: installInProgress" "$codes" >"$work/codes.hpp"
if write new "$work/codes.hpp" >/dev/null 2>&1; then
  grep -A1 -x '  - InstallerReturnCode: 99' "$work/m-new/Orvik.Gauge.installer.yaml" | grep -qx '    ReturnResponse: installInProgress' ||
    { echo "FAIL: the new code 99 is not listed as installInProgress" >&2; fail=1; }
else
  echo "FAIL: no manifest with a new code and its response" >&2; fail=1
fi
# The release workflow in docs/: YAML; the step that runs the release passes only options the
# release command knows; no ${{ }} in a script (a value pasted into it is read as shell: a quote
# breaks the step, a $( ) runs), values come in through env:.
workflow=$src/docs/release-workflow.yml
runs=$(/usr/bin/python3 - "$workflow" <<'EOF'
import sys, yaml
pasted = 0
for job in yaml.safe_load(open(sys.argv[1], encoding="utf-8"))["jobs"].values():
    for step in job["steps"]:
        if "${{" in step.get("run", ""):
            print(f"FAIL: docs/release-workflow.yml pastes ${{{{ }}}} into the script of {step.get('name')!r}", file=sys.stderr)
            pasted = 1
        if "tools/dev release" in step.get("run", ""):
            print(step["run"])
sys.exit(pasted)
EOF
) || fail=1
help=$("$src/tools/dev" release --help 2>&1)
used=$(grep -oE -- '--[a-z][a-z-]+' <<<"$runs" | sort -u)
[ -n "$used" ] || { echo "FAIL: no release options read from docs/release-workflow.yml" >&2; fail=1; }
for opt in $used; do
  grep -qE -- "$opt( |\]|$)" <<<"$help" || { echo "FAIL: docs/release-workflow.yml passes $opt, unknown to tools/dev release" >&2; fail=1; }
done
[ $fail = 0 ] && echo "release checks passed"
exit $fail
