#!/usr/bin/env bash
# DLLs planted beside the setup program in a downloads folder are never loaded, from the start
# through the folder page and the folder dialog. Each planted DLL leaves a mark when loaded.
# usage: planted_dll_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
title='^Orvik-gauge仪表 安装程序$'
planted=${ORVIK_BUILD_DIR:?the build folder}/planted.dll
# The names the program, or the system's window, theme, dialog and shell code, load by name. Not
# planted: version (Wine's own advapi32 loads it before any program code runs), shcore and imm32
# (Wine's shell32 and user32 load them as the process starts): all three are mapped from the
# KnownDLLs on Windows, or with advapi32, which is one.
names="oleacc uxtheme dwmapi propsys msimg32 comctl32"
marks=$drive_c/planted-marks
for n in $names; do cp "$planted" "$drive_c/Downloads/$n.dll"; done
# Wine then looks beside the program first, as Windows does for every DLL that is not a KnownDLL.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$(echo $names | tr ' ' ',')=n,b"
visible() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

note "1. a program that does not restrict its search loads the planted uxtheme"
cp "$payload" "$drive_c/Downloads/probe.exe"      # the stand-in application: a plain window
start_win 'C:\Downloads\probe.exe'
wait_window '^Orvik-gauge仪表$' || fail "the probe's window did not appear"
for i in $(seq 25); do [ -e "$marks/uxtheme.dll.loaded" ] && break; sleep 0.2; done
[ -e "$marks/uxtheme.dll.loaded" ] || fail "the planted uxtheme.dll was not loaded by the probe: $(ls "$marks" 2>/dev/null)"
xdotool windowfocus --sync "$win" key alt+F4
wait_gone '^Orvik-gauge仪表$' 10 || fail "the probe did not close"
rm -rf "$marks"

note "2. the setup program loads none, through the folder dialog"
(cd "$drive_c" && WINEDEBUG=+loaddll wine 'C:\Downloads\OrvikGaugeSetup.exe' </dev/null >/dev/null 2>"$work/loaddll.txt" &)
locate_client "$title"
expect_page welcome
click_btn $NEXT; expect_page folder
before=$(visible)
click 512 181                                     # 浏览
for i in $(seq 50); do [ "$(visible)" -gt "$before" ] && break; sleep 0.2; done
[ "$(visible)" -gt "$before" ] || fail "the folder dialog did not open"
sleep 1; shot 13-planted-folder-dialog
xdotool key Escape
for i in $(seq 50); do [ "$(visible)" -le "$before" ] && break; sleep 0.2; done
[ "$(visible)" -le "$before" ] || fail "the folder dialog stayed"
expect_page folder
[ ! -e "$marks" ] || fail "planted DLLs were loaded: $(ls "$marks" | tr '\n' ' ')"
# The loader's own account: nothing from the downloads folder but the program, and the theme and
# the dialog's common controls were loaded (from the system), so the names were asked for.
from_downloads=$(grep -i 'loaddll.*Loaded L"C:\\\\Downloads\\\\' "$work/loaddll.txt" | grep -vi 'OrvikGaugeSetup.exe' || true)
[ -z "$from_downloads" ] || fail "loaded from the downloads folder: $from_downloads"
grep -qi 'Loaded L"C:\\\\windows\\\\system32\\\\uxtheme.dll' "$work/loaddll.txt" || fail "uxtheme was never loaded"
grep -qi 'Loaded L"C:\\\\windows\\\\winsxs\\\\[^"]*comctl32.dll' "$work/loaddll.txt" || fail "the dialog's comctl32 was never loaded"
note "no planted DLL was loaded"
