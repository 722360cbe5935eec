#!/usr/bin/env bash
# A maintainer's release: `tools/dev release` with another version and publisher, a throwaway
# certificate, the payload signed first. Checks dist/ (name, checksum, signature), every place the
# version and publisher show, then installs the signed program under Wine by mouse: the installed
# 卸载.exe is the signed program byte for byte and still verifies, and so does the application.
# usage: release_test.sh <unused: the tests' setup program> <work folder>
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
rel=$2/release
rm -rf "$rel"; mkdir -p "$rel"
version=9.8.7
publisher='Ørvik 北辰 Software'
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "--- a throwaway code-signing certificate"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvik release test" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$rel/key.pem" -out "$rel/cert.pem" 2>/dev/null

echo "--- tools/dev release"
"$top/tools/dev" release --payload "$ORVIK_PAYLOAD_FILE" --version $version --publisher "$publisher" \
  --sign-cert "$rel/cert.pem" --sign-key "$rel/key.pem" --sign-ca "$rel/cert.pem" --sign-payload \
  --out "$rel/dist" --build-dir "$rel/build"
exe=$rel/dist/OrvikGaugeSetup-$version.exe
signed_payload=$rel/build/signed-payload/$(basename "$ORVIK_PAYLOAD_FILE")
[ "$(ls "$rel/dist" | tr '\n' ' ')" = "OrvikGaugeSetup-$version.exe SHA256SUMS " ] || fail "dist holds: $(ls "$rel/dist")"
(cd "$rel/dist" && sha256sum --quiet -c SHA256SUMS) || fail "checksum"
verify() { osslsigncode verify -CAfile "$rel/cert.pem" -in "$1" >/dev/null 2>&1; }
verify "$exe" || fail "the released program does not verify"
verify "$signed_payload" || fail "the signed payload does not verify"
! verify "$ORVIK_PAYLOAD_FILE" || fail "the unsigned payload verifies"
# the check bites: one changed byte in the middle breaks the signature
cp "$exe" "$rel/tampered.exe"
printf 'X' | dd of="$rel/tampered.exe" bs=1 seek=$(( $(stat -c %s "$exe") / 2 )) conv=notrunc 2>/dev/null
! verify "$rel/tampered.exe" || fail "a changed program still verifies"

echo "--- the version and the publisher in the program's own code (page header, record values)"
LC_ALL=C grep -qaF "Orvik-gauge仪表 安装程序  v$version" "$exe" || fail "no page header with v$version"
LC_ALL=C grep -qaF "$publisher" "$exe" || fail "no publisher in UTF-8"
# no trace of the default version, in UTF-8 or UTF-16 (the version resource's strings)
for re in '1\.2\.0' '1,2,0' '1\x00\.\x002\x00\.\x000\x00'; do
  ! LC_ALL=C grep -qaP "$re" "$exe" || fail "$re in the program"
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
