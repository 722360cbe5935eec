#!/usr/bin/env bash
# winget-manifest.sh --id ID --url URL --installer FILE --product-h FILE --out DIR [--exit-codes HPP]
# Writes the three files of a winget manifest (version, installer, default locale; schema 1.6.0)
# for a built setup program into DIR. Version and publisher come from the build's product.h, the
# product's name and record key from installer/engine/names.hpp, the exit codes from
# installer/engine/exitcodes.hpp: the manifest says what the program does.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)/installer/engine
names=$src/names.hpp

# What winget makes of each failing exit code. Every code of exitcodes.hpp but ok needs a line:
# the manifest is not written while one has none. The names are winget's ReturnResponse values.
declare -A winget_response=(
  [failed]=contactSupport
  [badSwitch]=invalidParameter
  [badFolder]=invalidParameter
  [appRunning]=packageInUse
  [foreignUninstaller]=custom
  [foreignFiles]=custom
  [notInstalled]=custom
  [writeFailed]=custom
  [diskFull]=diskFull
  [shortcutFailed]=custom
  [recordFailed]=custom
  [damagedSetup]=contactSupport
  [leftBehind]=custom
)
responses=(packageInUse packageInUseByApplication installInProgress fileInUse missingDependency diskFull
  insufficientMemory invalidParameter noNetwork contactSupport rebootRequiredToFinish rebootRequiredForInstall
  rebootInitiated cancelledByUser alreadyInstalled downgrade blockedByPolicy systemNotSupported custom)

die() { echo "winget manifest: $*" >&2; exit 1; }

id="" url="" installer="" product_h="" out="" exit_codes=$src/exitcodes.hpp
while [ $# -ge 2 ]; do
  case "$1" in
    --id) id=$2 ;; --url) url=$2 ;; --installer) installer=$2 ;; --product-h) product_h=$2 ;; --out) out=$2 ;;
    --exit-codes) exit_codes=$2 ;;   # a test's own list
    *) die "unknown option $1" ;;
  esac
  shift 2
done
[ $# -eq 0 ] && [ -n "$id" ] && [ -n "$url" ] && [ -f "$installer" ] && [ -f "$product_h" ] && [ -n "$out" ] ||
  die "usage: winget-manifest.sh --id ID --url URL --installer FILE --product-h FILE --out DIR"

# A YAML string in double quotes; the values checked here hold no line break or control character.
quote() {
  [[ $1 != *[[:cntrl:]]* ]] || die "a control character in \"$1\""
  local s=${1//\\/\\\\}
  printf '"%s"' "${s//\"/\\\"}"
}
define() {   # the string of `#define NAME "..."` in product.h
  sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$product_h"
}
version=$(define ORVIK_VERSION) publisher=$(define ORVIK_PUBLISHER)
[ -n "$version" ] && [ -n "$publisher" ] || die "no ORVIK_VERSION or ORVIK_PUBLISHER in $product_h"
product_name=$(sed -n 's/.* productName = "\(.*\)";$/\1/p' "$names")
product_code=$(sed -n '/uninstallKeyPath =/,/;/s/.*\\\\\([^\\"]*\)";$/\1/p' "$names")
[ -n "$product_name" ] && [ -n "$product_code" ] || die "no productName or uninstallKeyPath in $names"

# The enumerators of exitCode, one `name = number,` a line; anything else in the list stops the
# release rather than leave a code out.
codes=()
body=$(sed -n '/enum class exitCode/,/};/p' "$exit_codes" | sed '1d;$d' | sed 's@//.*@@' | grep -v '^[[:space:]]*$') ||
  die "no exitCode list in $exit_codes"
while IFS= read -r line; do
  [[ $line =~ ^[[:space:]]*([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*=[[:space:]]*([0-9]+)[[:space:]]*,?[[:space:]]*$ ]] ||
    die "cannot read the exit code \"$line\" in $exit_codes (give each code as: name = number,)"
  name=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]}
  [ "$number" != 0 ] || continue   # success is no return code for winget
  response=${winget_response[$name]-}
  [ -n "$response" ] || die "the exit code $name = $number has no winget response: add it to $0"
  [[ " ${responses[*]} " = *" $response "* ]] || die "$response (for $name) is no winget response"
  codes+=("$number $response")
done <<<"$body"
[ ${#codes[@]} -gt 0 ] || die "no exit code in $exit_codes"

sha=$(sha256sum "$installer" | cut -d' ' -f1) sha=${sha^^}
schema=https://aka.ms/winget-manifest
manifest_start() {   # manifest_start <type>: the schema line and the package's identity
  printf '# Written by tools/dev release for %s.\n' "$(basename "$installer")"
  printf '# yaml-language-server: $schema=%s.%s.1.6.0.schema.json\n\n' "$schema" "$1"
  printf 'PackageIdentifier: %s\nPackageVersion: %s\n' "$(quote "$id")" "$(quote "$version")"
}
manifest_end() { printf 'ManifestType: %s\nManifestVersion: 1.6.0\n' "$1"; }

mkdir -p "$out"
{ manifest_start version; echo 'DefaultLocale: en-US'; manifest_end version; } >"$out/$id.yaml"
{
  manifest_start installer
  cat <<EOF
InstallerType: exe
Scope: user
InstallModes:
  - interactive
  - silent
  - silentWithProgress
InstallerSwitches:
  Silent: --quiet
  SilentWithProgress: --quiet
  InstallLocation: '--dir="<INSTALLPATH>"'
  Log: '--log="<LOGPATH>"'
ExpectedReturnCodes:
EOF
  for c in "${codes[@]}"; do printf '  - InstallerReturnCode: %s\n    ReturnResponse: %s\n' ${c% *} ${c#* }; done
  cat <<EOF
UpgradeBehavior: install
ProductCode: $(quote "$product_code")
AppsAndFeaturesEntries:
  - DisplayName: $(quote "$product_name")
    Publisher: $(quote "$publisher")
    DisplayVersion: $(quote "$version")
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
License: Proprietary
ShortDescription: A small desktop monitor that shows CPU, memory and Cursor model usage.
EOF
  manifest_end defaultLocale
} >"$out/$id.locale.en-US.yaml"
