#!/bin/sh
# wine-run.sh --prefix=DIR prog.exe [args] | --start | --stop
# Runs a Windows program in a private Wine prefix that is cut off from the host's files.
# ORVIK_WINE_DPI=144 (or 192...) makes a new prefix's display that many DPI, on an Xvfb screen
# as much larger than 1280 x 800: a prefix keeps the DPI it was made with.
set -u
dpi=${ORVIK_WINE_DPI:-96}
case "${1-}" in --prefix=*) WINEPREFIX=${1#--prefix=}; shift ;; esac
: "${WINEPREFIX:?pass --prefix=DIR or set WINEPREFIX}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"
xf=$WINEPREFIX.xvfb                        # "pid :display" of the Xvfb we started
if [ "${1-}" = --stop ]; then
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  if [ -f "$xf" ]; then read -r pid _ < "$xf"; kill "$pid" 2>/dev/null; rm -f "$xf"; fi
  exit 0
fi
if [ -z "${DISPLAY-}" ]; then              # one Xvfb per prefix, reused until --stop
  DISPLAY=$(flock -o "$xf.lock" sh -c '
    if [ -f "$1" ] && read -r pid d < "$1" && kill -0 "$pid" 2>/dev/null; then echo "$d"; exit; fi
    fd=$(mktemp); setsid Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$fd" </dev/null >/dev/null 2>&1 &
    pid=$!; i=0; while [ ! -s "$fd" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
    d=:$(cat "$fd"); rm -f "$fd"; echo "$pid $d" > "$1"; echo "$d"' sh "$xf" \
    "$((1280 * dpi / 96))x$((800 * dpi / 96))x24")
  export DISPLAY
fi
init_prefix() {                            # ~18 s, once per prefix
  wineboot -u && wineserver -w || return
  # Cut the prefix off from the host: Wine links Desktop, Documents, Downloads... to $HOME
  # and maps Z: to /. A faulty recursive delete under test must never reach them.
  for d in "$WINEPREFIX"/drive_c/users/*/*; do [ -L "$d" ] && rm "$d" && mkdir "$d"; done
  rm -f "$WINEPREFIX/dosdevices/z:"        # test programs still start by their host path
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  # no window manager on Xvfb: without this Wine waits 2 s for one whenever a framed window goes
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
  # CJK glyphs in GDI text. The program asks for the face 宋体 (SimSun): let it resolve to an
  # installed CJK font, Micro Hei first, since Zen Hei's embedded bitmaps come out of Wine at 13 px
  # with strokes missing (一 vanishes). System dialogs reach the same font through FontLink.
  cjk='WenQuanYi Zen Hei' cjkfile=wqy-zenhei.ttc
  fc-list 2>/dev/null | grep -q 'WenQuanYi Micro Hei' && cjk='WenQuanYi Micro Hei' cjkfile=wqy-microhei.ttc
  for f in Tahoma 'DejaVu Sans' 'MS Shell Dlg' 'MS Shell Dlg 2'; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$f" /t REG_MULTI_SZ /d "$cjkfile,$cjk" /f
  done
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' /t REG_SZ /d "$cjk" /f
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'SimSun' /t REG_SZ /d "$cjk" /f
  if [ "$dpi" != 96 ]; then                # read when the server starts: this one ends below
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    wine reg add 'HKEY_CURRENT_CONFIG\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f
  fi
  wineserver -w && touch "$WINEPREFIX/.ready"
}
if [ ! -f "$WINEPREFIX/.ready" ]; then
  exec 8>"$WINEPREFIX.lock"; flock 8       # ctest -j: one builds, the others wait
  [ -f "$WINEPREFIX/.ready" ] || init_prefix </dev/null >/dev/null 2>&1 8>&-
  exec 8>&-
fi
# no server up (exit 0; 2 = running)? start one lingering 30 s, helpers on /dev/null
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
fi
[ "${1-}" = --start ] && exit 0
# A program given by its host path runs from a copy on the prefix's C: drive, in that folder:
# with Z: gone it could neither read its own file nor work in a host folder.
if [ -f "${1-}" ]; then
  run="$WINEPREFIX/drive_c/run"; mkdir -p "$run"
  name=$(basename "$1"); cp -f "$1" "$run/$name.tmp$$" && mv -f "$run/$name.tmp$$" "$run/$name" || exit 1
  shift; cd "$run" || exit 1
  exec wine "C:\\run\\$name" "$@"
fi
exec wine "$@"
