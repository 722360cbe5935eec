#!/usr/bin/env bash
# winget-manifest.sh --id ID --url URL --installer FILE --product-h FILE --out DIR [--exit-codes HPP]
#                    [locale options]
# winget-manifest.sh --check [locale options]      only checks the locale options
# Writes the four files of a winget manifest (version; installer; the default locale en-US and the
# locale zh-CN; schema 1.12.0, the version winget's community repository takes) for a built setup
# program into DIR. Version and publisher come from the build's product.h, the product's name and
# record key from installer/engine/product/names.hpp, the exit codes from
# installer/engine/product/exitcodes.hpp, the Chinese description from the welcome page
# (installer/engine/product/texts.hpp): the manifest says what the program does.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)/installer/engine/product
names=$src/names.hpp texts=$src/texts.hpp

# winget's ReturnResponse values. What winget makes of each failing exit code is the
# "winget: RESPONSE" at the end of its line in exitcodes.hpp: the manifest is not written while a
# code has none.
responses=(packageInUse packageInUseByApplication installInProgress fileInUse missingDependency diskFull
  insufficientMemory invalidParameter noNetwork contactSupport rebootRequiredToFinish rebootRequiredForInstall
  rebootInitiated cancelledByUser alreadyInstalled downgrade blockedByPolicy systemNotSupported custom)

die() { echo "winget manifest: $*" >&2; exit 1; }

# The locale file's texts: what the package is, its license, its pages and this release's notes.
# Empty URLs and notes are left out of the file.
short_description="A small desktop monitor that shows CPU, memory and Cursor model usage."
license=Proprietary license_url="" publisher_url="" package_url="" release_notes=""

id="" url="" installer="" product_h="" out="" exit_codes=$src/exitcodes.hpp check_only=0
[ "${1-}" != --check ] || { check_only=1; shift; }
while [ $# -ge 2 ]; do
  case "$1" in
    --id) id=$2 ;; --url) url=$2 ;; --installer) installer=$2 ;; --product-h) product_h=$2 ;; --out) out=$2 ;;
    --exit-codes) exit_codes=$2 ;;   # a test's own list
    --short-description) short_description=$2 ;; --license) license=$2 ;; --license-url) license_url=$2 ;;
    --publisher-url) publisher_url=$2 ;; --package-url) package_url=$2 ;; --release-notes) release_notes=$2 ;;
    *) die "unknown option $1" ;;
  esac
  shift 2
done
[ $# -eq 0 ] || die "$1 needs a value"

# winget's limits for the locale's texts: a manifest past them is refused.
length_ok() {   # length_ok <option> <text> <min> <max>
  local n; n=$(printf '%s' "$2" | wc -m)
  [ "$n" -ge "$3" ] && [ "$n" -le "$4" ] || die "$1 must hold $3 to $4 characters (it holds $n)"
}
length_ok --short-description "$short_description" 3 256
length_ok --license "$license" 3 512
[ -z "$release_notes" ] || length_ok --release-notes "$release_notes" 1 10000
for u in "--license-url=$license_url" "--publisher-url=$publisher_url" "--package-url=$package_url"; do
  v=${u#*=}
  [ -z "$v" ] || { [[ $v =~ ^[Hh][Tt][Tt][Pp][Ss]?://[^[:space:][:cntrl:]]+$ ]] && [ ${#v} -le 2048 ]; } ||
    die "${u%%=*} $v: give an http(s) address"
done
for t in "$short_description" "$license"; do
  [[ $t != *[[:cntrl:]]* ]] || die "a line break or control character in \"$t\" (only the release notes take lines)"
done

# The zh-CN locale's description is the program's own: the paragraph of the welcome page after its
# greeting, one literal line of pages::welcomeText (en-US keeps --short-description, the default
# locale: a user of any other language reads that one).
zh_description=$(sed -n '/welcomeText =/,/;/p' "$texts" | sed -n '/"欢迎安装 /{n;s/^ *"\([^"\\]*\)\\n\\n"$/\1/p;q}')
[ -n "$zh_description" ] ||
  die "no description in $texts: pages::welcomeText's line after the greeting must be the paragraph \"...\\n\\n\""
length_ok "the welcome page's description (zh-CN)" "$zh_description" 3 256
[ $check_only = 0 ] || exit 0

[ -n "$id" ] && [ -n "$url" ] && [ -f "$installer" ] && [ -f "$product_h" ] && [ -n "$out" ] ||
  die "usage: winget-manifest.sh --id ID --url URL --installer FILE --product-h FILE --out DIR"

# A YAML string in double quotes. Line breaks and tabs become escapes (release notes have lines);
# no other control character is taken.
quote() {
  local s=${1//$'\r'/} plain=${1//[$'\r\n\t']/}
  [[ $plain != *[[:cntrl:]]* ]] || die "a control character in \"$1\""
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//$'\n'/\\n}
  s=${s//$'\t'/\\t}
  printf '"%s"' "$s"
}
optional() {   # optional <key> <value>: the line only when there is a value
  [ -z "$2" ] || printf '%s: %s\n' "$1" "$(quote "$2")"
}
define() {   # the string of `#define NAME "..."` in product.h
  sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$product_h"
}
version=$(define ORVIK_VERSION) publisher=$(define ORVIK_PUBLISHER)
[ -n "$version" ] && [ -n "$publisher" ] || die "no ORVIK_VERSION or ORVIK_PUBLISHER in $product_h"
product_name=$(sed -n 's/^#define ORVIK_PRODUCT_NAME "\(.*\)"$/\1/p' "$names")
product_code=$(sed -n '/uninstallKeyPath =/,/;/s/.*\\\\\([^\\"]*\)";$/\1/p' "$names")
[ -n "$product_name" ] && [ -n "$product_code" ] || die "no ORVIK_PRODUCT_NAME or uninstallKeyPath in $names"

# The enumerators of exitCode, one `name = number,` a line with its comment; anything else in the
# list stops the release rather than leave a code out.
codes=()
body=$(sed -n '/enum class exitCode/,/};/p' "$exit_codes" | sed '1d;$d' | grep -v '^[[:space:]]*\(//.*\)\?$') ||
  die "no exitCode list in $exit_codes"
while IFS= read -r line; do
  code=${line%%//*} comment=${line#"$code"}
  [[ $code =~ ^[[:space:]]*([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*=[[:space:]]*([0-9]+)[[:space:]]*,?[[:space:]]*$ ]] ||
    die "cannot read the exit code \"$line\" in $exit_codes (give each code as: name = number,)"
  name=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]}
  [ "$number" != 0 ] || continue   # success is no return code for winget
  response=$(sed -n 's/.*winget:[[:space:]]*\([A-Za-z]*\).*/\1/p' <<<"$comment")
  [ -n "$response" ] || die "the exit code $name = $number has no winget response: end its line with // ... winget: RESPONSE"
  [[ " ${responses[*]} " = *" $response "* ]] || die "$response (for $name) is no winget response"
  codes+=("$number $response")
done <<<"$body"
[ ${#codes[@]} -gt 0 ] || die "no exit code in $exit_codes"

sha=$(sha256sum "$installer" | cut -d' ' -f1) sha=${sha^^}
schema=https://aka.ms/winget-manifest
manifest_start() {   # manifest_start <type>: the schema line and the package's identity
  printf '# Written by tools/dev release for %s.\n' "$(basename "$installer")"
  printf '# yaml-language-server: $schema=%s.%s.1.12.0.schema.json\n\n' "$schema" "$1"
  printf 'PackageIdentifier: %s\nPackageVersion: %s\n' "$(quote "$id")" "$(quote "$version")"
}
manifest_end() { printf 'ManifestType: %s\nManifestVersion: 1.12.0\n' "$1"; }

mkdir -p "$out"
{ manifest_start version; echo 'DefaultLocale: en-US'; manifest_end version; } >"$out/$id.yaml"
# No AppsAndFeaturesEntries: the record's DisplayName, Publisher and DisplayVersion are the
# package's own name, publisher and version, and its key is the ProductCode below. An entry that
# repeats them tells winget nothing, and a DisplayVersion in it makes a version mapping, which the
# community repository's moderators ask to leave out.
{
  manifest_start installer
  cat <<EOF
MinimumOSVersion: 10.0.14393.0
InstallerType: exe
Scope: user
InstallModes:
  - interactive
  - silent
  - silentWithProgress
InstallerSwitches:
  Silent: --quiet
  SilentWithProgress: --passive
  InstallLocation: '--dir="<INSTALLPATH>"'
  Log: '--log="<LOGPATH>"'
ExpectedReturnCodes:
EOF
  for c in "${codes[@]}"; do printf '  - InstallerReturnCode: %s\n    ReturnResponse: %s\n' ${c% *} ${c#* }; done
  cat <<EOF
UpgradeBehavior: install
ProductCode: $(quote "$product_code")
Installers:
  - Architecture: x64
    InstallerUrl: $(quote "$url")
    InstallerSha256: $(quote "$sha")
EOF
  manifest_end installer
} >"$out/$id.installer.yaml"
{
  manifest_start defaultLocale
  cat <<EOF
PackageLocale: en-US
Publisher: $(quote "$publisher")
PackageName: $(quote "$product_name")
EOF
  optional PublisherUrl "$publisher_url"
  optional PackageUrl "$package_url"
  optional License "$license"
  optional LicenseUrl "$license_url"
  optional ShortDescription "$short_description"
  optional ReleaseNotes "$release_notes"
  manifest_end defaultLocale
} >"$out/$id.locale.en-US.yaml"
{   # only what differs from en-US: winget takes the rest from the default locale
  manifest_start locale
  echo 'PackageLocale: zh-CN'
  optional ShortDescription "$zh_description"
  manifest_end locale
} >"$out/$id.locale.zh-CN.yaml"
