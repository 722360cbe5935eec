# Shared steps of the end-to-end scenarios: a fresh Wine prefix of their own on a private Xvfb,
# the setup program started from the prefix's C: drive, clicks by xdotool, pages told apart by the
# colours of their buttons.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
setup_exe=$1                      # the built OrvikGaugeSetup.exe
work=$2                           # a folder of this scenario's own
# What the program embeds and shows, as the build set it (ctest passes both).
payload=${ORVIK_PAYLOAD_FILE:?the payload the program embeds}
product_h=${ORVIK_PRODUCT_H:?the generated product.h}
product_fact() { sed -n "s/^#define $1 \"\(.*\)\"$/\1/p" "$product_h"; }
version=$(product_fact ORVIK_VERSION)
publisher=$(product_fact ORVIK_PUBLISHER)
[ -n "$version" ] && [ -n "$publisher" ] || { echo "no version or publisher in $product_h" >&2; exit 1; }
screens=${SCREENS:-$top/build/screens}
mkdir -p "$screens"
rm -rf "$work"; mkdir -p "$work"
export WINEPREFIX=$work/wineprefix
unset DISPLAY                     # always a private Xvfb: never click on someone's desktop
dpi=${ORVIK_WINE_DPI:-96}         # the prefix's display (tools/wine-run.sh); offsets below are at 96
px() { echo $(( ($1 * dpi + 48) / 96 )); }
wine_run() { "$top/tools/wine-run.sh" --prefix="$WINEPREFIX" "$@"; }
wine_run --start
export DISPLAY=$(cut -d' ' -f2 "$WINEPREFIX.xvfb")
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
# A failure while watching must end the watcher too: it holds ctest's output pipe open.
trap 'rm -f "$work/watching"; wine_run --stop >/dev/null 2>&1 || true' EXIT

drive_c=$WINEPREFIX/drive_c
user=$(ls "$drive_c/users" | grep -v -x Public | head -1)
home_c=$drive_c/users/$user
local_appdata=$home_c/AppData/Local
install_dir=$local_appdata/Programs/Orvik-gauge仪表
start_lnk="$home_c/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Orvik-gauge仪表.lnk"
desktop_lnk=$home_c/Desktop/Orvik-gauge仪表.lnk
settings_dir=$home_c/AppData/Roaming/Vistrel
regkey='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvikGaugeUsage'

mkdir -p "$drive_c/Downloads"
cp "$setup_exe" "$drive_c/Downloads/OrvikGaugeSetup.exe"

fail() { echo "FAIL: $*" >&2; shot "failure-$(date +%s)"; exit 1; }
note() { echo "--- $*"; }
shot() { import -window root "$screens/$1.png"; }
shot_window() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screens/$1.png"; }

# Starts a Windows program (C:\ path) in the background, in C:\ as current folder. What Wine
# says and how each start ended go to $work/started.log, which a scenario that waits in vain shows.
start_win() {
  echo "--- $(date +%T) started: $*" >>"$work/started.log"
  (cd "$drive_c" && { rc=0; wine "$@" </dev/null >/dev/null 2>>"$work/started.log" || rc=$?
                      echo "--- $(date +%T) ended ($rc): $1" >>"$work/started.log"; } &)
}

# Waits for a top-level window whose title matches; its X id goes to $win. The bound is the
# machine's, not the program's: a loaded machine took more than 20 s to show a window that comes
# in one, so only a window that never comes (or a program that ended) fails a scenario.
wait_window() {   # title-regex [seconds, default 60]
  local deadline=$((SECONDS + ${2:-60}))
  while :; do
    win=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && return 0
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

# The programs that run in this prefix, by their Windows names: what a scenario that waits in
# vain names, so a failure tells a program that ended from one that is still starting.
prefix_programs() {
  local p
  for p in $(pgrep -f '\.exe'); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    tr '\0' '\n' < "/proc/$p/cmdline" 2>/dev/null | head -1 | sed 's@.*[\\/]@@'
  done | sort | uniq -c | tr '\n' ' '
}
wait_gone() {   # title-regex [seconds]
  local i=0 n=$(( ${2:-20} * 5 ))
  while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -ge $n ] && return 1
    sleep 0.2
  done
}

# Finds the wizard's client area: its top-left pixel is the accent strip of the header.
# (import of the root window writes 16-bit txt colours unless told -depth 8.)
locate_client() {
  wait_window "$1" || fail "no window '$1' within 60 s; running in the prefix: $(prefix_programs);" \
    "the last starts: $(tail -n 6 "$work/started.log" 2>/dev/null | tr '\n' ' ')"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"   # X Y WIDTH HEIGHT
  local pos   # the accent strip: 6 accent pixels (at 96 DPI), then the panel colour of the header band
  pos=$(import -window root -depth 8 -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage txt:- 2>/dev/null |
        awk -F'[,: ]+' -v sw="$(px 6)" '/^[0-9]/ { c[$1","$2] = $0 ~ /#4AD5E5/ ? "a" : ($0 ~ /#052E4F/ ? "p" : "") }
          END { for (y = 0; y < 200; y++) for (x = 0; x < 40; x++)
                  if (c[x","y] == "a" && c[(x+sw-1)","y] == "a" && c[(x+sw)","y] == "p") { print x","y; exit } }')
  [ -n "$pos" ] || fail "cannot find the header of '$1'"
  cx=$((X + ${pos%,*})); cy=$((Y + ${pos#*,}))
  local border=$((cx - X))
  W=$((WIDTH - 2 * border)); H=$((Y + HEIGHT - border - cy))
}

# Clicks at client coordinates of the wizard.
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.4; }

# On the folder page: the path field's text replaced by the text given ("" leaves it empty).
type_folder() {
  click 200 181                                   # into the path field
  xdotool key End shift+Home BackSpace; sleep 0.2
  [ -z "$1" ] || xdotool type --delay 20 "$1"
  sleep 0.3
}

# The colour of a client pixel, as #RRGGBB.
pixel() {
  import -window root -crop "1x1+$((cx + $1))+$((cy + $2))" +repage -depth 8 txt:- 2>/dev/null |
    grep -o -m1 '#[0-9A-F]\{6\}' | head -1
}
accent='#4AD5E5'; secondary='#184A62'; disabled='#082438'

# Buttons: centre x (from the right edge, at 96 DPI) of each button row position.
btn_y() { echo $((H - $(px 28))); }
click_btn() { click $((W - $(px $1))) "$(btn_y)"; }       # W - offset of the button's centre
NEXT=162; CANCEL=64; BACK=260; FINISH=64; STOP=162; UNINSTALL=162; UPDATE=280; OVERWRITE=172

# Tells the page by the faces of its buttons, probed just inside their left edges (away from
# the labels): the right-most slot (W-108), the next (W-206), the third (W-304), and the wide
# row of the existing-installation page (W-324).
expect_page() {   # name [seconds]
  local y; y=$(btn_y)
  local deadline=$((SECONDS + ${2:-30}))
  while :; do
    local a b c d
    a=$(pixel $((W - $(px 102))) "$y"); b=$(pixel $((W - $(px 200))) "$y")
    c=$(pixel $((W - $(px 298))) "$y"); d=$(pixel $((W - $(px 318))) "$y")
    case "$1" in
      welcome|confirm|running) [ "$a" = $secondary ] && [ "$b" = $accent ] && [ "$c" != $secondary ] && [ "$d" != $accent ] && break ;;
      folder)    [ "$a" = $secondary ] && [ "$b" = $accent ] && [ "$c" = $secondary ] && break ;;
      progress)  [ "$a" = $disabled ] && break ;;
      done)      [ "$a" = $accent ] && break ;;
      existing)  [ "$a" = $secondary ] && [ "$d" = $accent ] && break ;;
      *) fail "unknown page $1" ;;
    esac
    [ $SECONDS -ge $deadline ] && fail "expected page $1 (button faces: $a $b $c $d)"
    sleep 0.3
  done
  note "page $1"
}

# Watches for top-level windows that become visible: every one not in the list taken by
# watch_start is logged with its title until watch_stop, which fails the scenario if any came.
# (No window manager: a visible X window is a visible top-level window of Wine.)
watch_start() {
  xdotool search --onlyvisible --name '' 2>/dev/null | sort > "$work/windows.before" || true
  : > "$work/windows.new"; touch "$work/watching"
  (while [ -f "$work/watching" ]; do
     for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
       grep -qx "$id" "$work/windows.before" "$work/windows.seen" 2>/dev/null && continue
       echo "$id" >> "$work/windows.seen"
       echo "$id '$(xdotool getwindowname "$id" 2>/dev/null)'" >> "$work/windows.new"
       import -window root "$screens/unexpected-window-$id.png" 2>/dev/null || true
     done
     sleep 0.1
   done) &
  watcher=$!
}
watch_stop() {   # what-for [title-regex of windows that may come]
  rm -f "$work/watching"; wait "$watcher" 2>/dev/null || true
  rm -f "$work/windows.seen"
  if [ -n "${2-}" ]; then
    local allowed="${2#^}"; allowed=${allowed%\$}
    grep -v -E "^[0-9]+ '$allowed'\$" "$work/windows.new" > "$work/windows.other" || true
    mv "$work/windows.other" "$work/windows.new"
  fi
  [ ! -s "$work/windows.new" ] || fail "$1: other windows became visible: $(tr '\n' ';' < "$work/windows.new")"
  note "$1: no other window became visible"
}

# A value of the registration record, read through an exported .reg file (the console
# would turn the Chinese into question marks).
reg_value() {
  rm -f "$drive_c/record.reg"
  (cd "$drive_c" && wine reg export "$regkey" 'C:\record.reg' /y >/dev/null 2>&1) || return 0
  iconv -f UTF-16LE -t UTF-8 "$drive_c/record.reg" | tr -d '\r' |
    sed -n "s/^\"$1\"=//p" | sed -e 's/^"//' -e 's/"$//' -e 's/\\\\/\\/g' -e 's/\\"/"/g'
}
record_exists() { (cd "$drive_c" && wine reg query "$regkey" >/dev/null 2>&1); }
# The application's processes of this prefix only (other scenarios on the machine run theirs), by
# the program they run, not by a mention of it in another program's arguments. Wine hands
# WINEPREFIX down to every process it starts; an ended process waiting to be reaped has no
# environment left.
app_pids() {
  local p
  for p in $(pgrep -f 'Orvik-gauge仪表\.exe'); do
    case "$(tr '\0' '\n' < "/proc/$p/cmdline" 2>/dev/null | head -1)" in *'Orvik-gauge仪表.exe') ;; *) continue ;; esac
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
  return 0
}
app_running() { [ -n "$(app_pids)" ]; }
