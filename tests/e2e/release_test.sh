#!/usr/bin/env bash
# A maintainer's release: `tools/dev release` with another version and publisher, a throwaway
# certificate, the payload signed first, a winget manifest, every path relative to another folder.
# Checks dist/ (names, run bit, checksums, signatures, the manifest against the program), that a
# release whose signature fails leaves dist/ as it was, and that running the release again, signed
# this time by a signing command with the same key, gives the same bytes while other versions'
# files stay. Then checks every place the version and
# publisher show, and installs the signed program under Wine by mouse: the installed 卸载.exe is
# the signed program byte for byte and still verifies, and so does the application.
# usage: release_test.sh <unused: the tests' setup program> <work folder>
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
rel=$2/release
rm -rf "$rel"; mkdir -p "$rel/elsewhere"
version=9.8.7
publisher='Ørvik 北辰 Software'
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "--- throwaway code-signing certificates: ours, and another one"
for c in cert other; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvik release test $c" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$rel/$c-key.pem" -out "$rel/$c.pem" 2>/dev/null
done

echo "--- tools/dev release, from another folder with relative paths"
cd "$rel/elsewhere"
url=https://downloads.example/orvik/OrvikGaugeSetup-$version.exe
common_args=(--payload "$(realpath --relative-to=. "$ORVIK_PAYLOAD_FILE")" --version $version
  --publisher "$publisher" --sign-ca ../cert.pem --sign-payload
  --package-id Orvik.GaugeTest --url "$url" --out ../dist --build-dir ../build
  --license MIT --release-notes $'Faster start.\nSmaller download.')
release_args=("${common_args[@]}" --sign-cert ../cert.pem --sign-key ../cert-key.pem)
"$top/tools/dev" release "${release_args[@]}"
exe=$rel/dist/OrvikGaugeSetup-$version.exe
signed_payload=$rel/build/signed-payload/$(basename "$ORVIK_PAYLOAD_FILE")
manifest=winget/$version/Orvik.GaugeTest
files() { (cd "$rel/dist" && find . -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' '); }
[ "$(files)" = "OrvikGaugeSetup-$version.exe SHA256SUMS $manifest.installer.yaml $manifest.locale.en-US.yaml $manifest.locale.zh-CN.yaml $manifest.yaml " ] ||
  fail "dist holds: $(files)"
[ -x "$exe" ] || fail "the signed program has no run bit: $(stat -c %A "$exe")"
sums_cover_dist() {   # SHA256SUMS checks out and names every other file of dist/
  (cd "$rel/dist" && sha256sum --quiet -c SHA256SUMS) || fail "checksum"
  [ "$(cut -d' ' -f3- "$rel/dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')" = "$(files | sed 's/SHA256SUMS //')" ] ||
    fail "SHA256SUMS covers: $(cut -d' ' -f3- "$rel/dist/SHA256SUMS" | tr '\n' ' '); dist holds $(files)"
}
sums_cover_dist
verify() { osslsigncode verify -CAfile "$rel/cert.pem" -in "$1" >/dev/null 2>&1; }
verify "$exe" || fail "the released program does not verify"
verify "$signed_payload" || fail "the signed payload does not verify"
! verify "$ORVIK_PAYLOAD_FILE" || fail "the unsigned payload verifies"
# the check bites: one changed byte in the middle breaks the signature
cp "$exe" "$rel/tampered.exe"
# (the byte's bits flipped: a fixed byte may be the one that is there already)
mid=$(( $(stat -c %s "$exe") / 2 ))
byte=$(od -An -tu1 -j "$mid" -N1 "$exe" | tr -d ' ')
printf "\\$(printf '%03o' $(( byte ^ 0xFF )))" | dd of="$rel/tampered.exe" bs=1 seek="$mid" conv=notrunc 2>/dev/null
cmp -s "$exe" "$rel/tampered.exe" && fail "the tampered copy is unchanged"
! verify "$rel/tampered.exe" || fail "a changed program still verifies"
/usr/bin/python3 "$top/tests/build/check_winget_manifest.py" "$rel/dist/winget/$version" Orvik.GaugeTest "$url" \
  "$exe" "$rel/build/build/gen/product.h" "$top/installer/engine/product/exitcodes.hpp" "$top/installer/engine/product/texts.hpp" \
  '{"License": "MIT", "ReleaseNotes": "Faster start.\nSmaller download.",
    "ShortDescription": "A small desktop monitor that shows CPU, memory and Cursor model usage."}' ||
  fail "the winget manifest"
cp -a "$rel/dist" "$rel/first"

echo "--- a release whose signature does not verify leaves dist/ as it was"
state() { (cd "$rel/dist" && find . -printf '%P %M %s\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
before=$(state)
if "$top/tools/dev" release --payload "$ORVIK_PAYLOAD_FILE" --version 9.8.8 --sign-cert ../cert.pem \
     --sign-key ../cert-key.pem --sign-ca ../other.pem --package-id Orvik.GaugeTest --url "$url" \
     --out ../dist --build-dir ../build 2>"$rel/failed.log"; then
  fail "a release with a signature that does not verify succeeded"
fi
grep -q "^release: the signature of OrvikGaugeSetup-9.8.8.exe does not verify against $rel/other.pem: " "$rel/failed.log" &&
  [ "$(wc -l <"$rel/failed.log")" = 1 ] || fail "the failed release said: $(cat "$rel/failed.log")"
[ "$(state)" = "$before" ] || fail "the failed release changed dist/: $(diff <(echo "$before") <(state))"

echo "--- the same release again, after the failure, signed by a command with the same key: the same bytes;"
echo "    another version's program stays"
printf 'an older release' >"$rel/dist/OrvikGaugeSetup-1.0.exe"
# The key files' signature as a command: the release's -n, and its time from SOURCE_DATE_EPOCH.
"$top/tools/dev" release "${common_args[@]}" --sign-command 'osslsigncode sign -h sha256 -n "Orvik-gauge仪表" \
  -certs ../cert.pem -key ../cert-key.pem -time "$SOURCE_DATE_EPOCH" -in {in} -out {out}'

for f in "OrvikGaugeSetup-$version.exe" "$manifest.yaml" "$manifest.installer.yaml" "$manifest.locale.en-US.yaml" \
         "$manifest.locale.zh-CN.yaml"; do
  cmp "$rel/first/$f" "$rel/dist/$f" || fail "$f differs from the first release's"
done
[ "$(cat "$rel/dist/OrvikGaugeSetup-1.0.exe")" = 'an older release' ] || fail "the other version's program is gone"
sums_cover_dist
grep -q ' OrvikGaugeSetup-1.0.exe$' "$rel/dist/SHA256SUMS" || fail "SHA256SUMS leaves out the other version"
cd "$top"

echo "--- the version and the publisher in the program's own code (page header, record values)"
# The code travels packed: its texts are read in the program as linked, which the build keeps beside.
linked=$rel/build/build/OrvikGaugeSetup.linked.exe
LC_ALL=C grep -qaF "Orvik-gauge仪表 安装程序  v$version" "$linked" || fail "no page header with v$version"
LC_ALL=C grep -qaF "$publisher" "$linked" || fail "no publisher in UTF-8"
# no trace of the default version, in UTF-8 or UTF-16 (the version resource's strings)
for re in '1\.2\.0' '1,2,0' '1\x00\.\x002\x00\.\x000\x00'; do
  ! LC_ALL=C grep -qaP "$re" "$exe" "$linked" || fail "$re in the program"
done
LC_ALL=C grep -qaP '9\x00\.\x008\x00\.\x007\x00' "$exe" || fail "no 9.8.7 in UTF-16"

# The scenario's prefix; the expected version and publisher come from the release's generated header.
export ORVIK_PRODUCT_H=$rel/build/build/gen/product.h ORVIK_PAYLOAD_FILE=$signed_payload
set -- "$exe" "$2/e2e"
source "$top/tests/e2e/lib.sh"
[ "$version" = 9.8.7 ] && [ "$publisher" = 'Ørvik 北辰 Software' ] || fail "product.h: $version, $publisher"

note "version resource and manifest, as Windows reads them"
info=$(cd "$drive_c" && wine "$ORVIK_BUILD_DIR/verinfo.exe" 'C:\Downloads\OrvikGaugeSetup.exe' 2>/dev/null | tr -d '\r') ||
  fail "verinfo: $info"
for line in numbers=9.8.7.0 CompanyName="$publisher" LegalCopyright="© $publisher" FileVersion=$version \
            ProductVersion=$version 'ProductName=Orvik-gauge仪表' 'FileDescription=Orvik-gauge仪表 安装程序'; do
  grep -qxF -- "$line" <<<"$info" || fail "version resource lacks $line: $info"
done
[ "$(grep -c '^numbers=9.8.7.0$' <<<"$info")" = 2 ] || fail "file and product numbers: $info"
grep -qF 'name="Orvik.GaugeSetup" version="9.8.7.0"' <<<"$info" || fail "manifest version: $info"

note "install the signed program by mouse"
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client '^Orvik-gauge仪表 安装程序$'
expect_page welcome; shot release-01-welcome   # the header reads "... 安装程序  v9.8.7"
click_btn $NEXT; expect_page folder
click_btn $NEXT
expect_page done 60; shot release-02-done
cmp -s "$install_dir/卸载.exe" "$exe" || fail "the installed 卸载.exe is not the signed program"
verify "$install_dir/卸载.exe" || fail "the installed 卸载.exe does not verify"
cmp -s "$install_dir/Orvik-gauge仪表.exe" "$signed_payload" || fail "the installed application is not the signed payload"
verify "$install_dir/Orvik-gauge仪表.exe" || fail "the installed application does not verify"
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(reg_value DisplayVersion)"
[ "$(reg_value Publisher)" = "$publisher" ] || fail "Publisher: $(reg_value Publisher)"
note "signed release installed; 卸载.exe and the application verify"
rm -rf "$rel"
