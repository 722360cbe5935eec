#!/usr/bin/env bash
# The pictures of the pages (docs/pages) are what the painter draws today: page_pictures draws
# them in a Wine prefix of the DPI, and each one is compared with the committed picture pixel by
# pixel (decoded pixels: PNG encoders differ in their bytes). Today's drawings are kept as PNGs
# in the output folder. With ORVIK_PICTURES=write (tools/dev pages) every picture whose pixels
# differ, or that is missing, is written into docs/pages instead.
# usage: check_pictures.sh <page_pictures.exe> <wine prefix> <dpi> <docs/pages> <output folder>
set -euo pipefail
exe=$1 prefix=$2 dpi=$3 docs=$4 out=$5
root=$(cd "$(dirname "$0")/../.." && pwd)
regenerate="tools/dev pages"

# Every page at 96 DPI; at the others the folder page, the one with the most kinds of element.
if [ "$dpi" = 96 ]; then
  pages=(install-welcome install-folder install-installing install-done install-existing install-app-running
         uninstall-confirm uninstall-removing uninstall-removed passive-installing passive-failure)
  suffix=""
else
  pages=(install-folder passive-failure)
  suffix=-${dpi}dpi
fi

drawn=$prefix/drive_c/pictures-$dpi
rm -rf "$drawn"
mkdir -p "$drawn" "$out" "$docs"
# Always on the prefix's own screen, sized for the DPI: on a smaller display the path field,
# copied from the screen, would come out cut off (and a picture written so would then pass).
env -u DISPLAY ORVIK_WINE_DPI=$dpi "$root/tools/wine-run.sh" --prefix="$prefix" "$exe" "C:\\pictures-$dpi" "${pages[@]}" ||
  { echo "page_pictures failed at $dpi DPI"; exit 1; }

# differing <a> <b>: the number of pixels that differ ("size" when the sizes do)
differing() {
  [ "$(identify -format '%wx%h' "$1")" = "$(identify -format '%wx%h' "$2")" ] || { echo size; return; }
  local n rc=0
  n=$(compare -metric AE "$1" "$2" null: 2>&1) || rc=$?
  [ $rc -le 1 ] || { echo "compare failed on $1: $n" >&2; exit 1; }
  echo "$n"
}

bad=0
for page in "${pages[@]}"; do
  name=$page$suffix.png
  # A palette when the picture has at most 256 colours, the strongest zlib setting, no dates:
  # small files, and the same bytes for the same pixels on one machine.
  convert "$drawn/$page.bmp" -strip -define png:compression-level=9 "$out/$name"
  committed=$docs/$name
  n=missing
  [ ! -f "$committed" ] || n=$(differing "$committed" "$drawn/$page.bmp")
  [ "$n" != 0 ] || continue
  if [ "${ORVIK_PICTURES-}" = write ]; then
    cp "$out/$name" "$committed"
    echo "written: docs/pages/$name"
  else
    case $n in
      missing) echo "docs/pages/$name is missing." ;;
      size) echo "docs/pages/$name differs from what the painter draws now: its size." ;;
      *) echo "docs/pages/$name differs from what the painter draws now; pixels that differ: $n." ;;
    esac
    echo "  Today's drawing: $out/$name. Regenerate the pictures with: $regenerate"
    bad=1
  fi
done
[ $bad -eq 1 ] || echo "the pictures at $dpi DPI are what the painter draws"
exit $bad
