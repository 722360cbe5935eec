#!/usr/bin/env bash
# A person installs with the keyboard alone: no click anywhere, the pointer away from the window.
# usage: keyboard_install_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
title='^Orvik-gauge仪表 安装程序$'
key() { xdotool key "$@"; sleep 0.4; }

xdotool mousemove 0 0             # keys must reach the window because it has the focus, not the pointer
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$title"
expect_page welcome
key Return                        # the primary button, with no mark yet
expect_page folder
[ "$(pixel 25 181)" != $accent ] || fail "a focus ring before any Tab"
key Tab                           # the path field
[ "$(pixel 25 181)" = $accent ] || fail "no ring around the path field"
key End shift+Home BackSpace
xdotool type --delay 60 'C:\kbd\app'; sleep 0.4
key Tab Tab                       # Browse, then the tick box
[ "$(pixel 21 225)" = $accent ] || fail "no ring around the tick box"
[ "$(pixel 30 225)" = $accent ] || fail "the desktop box starts unticked"
key space
[ "$(pixel 30 225)" != $accent ] || fail "Space did not untick the desktop box"
shot 12-keyboard-folder
key shift+Tab shift+Tab           # back to the path field, where Enter means Next
[ "$(pixel 25 181)" = $accent ] || fail "Shift+Tab did not come back to the path field"
key Return
expect_page done 60; shot 13-keyboard-done
key Return                        # Finish: starts the application and closes
wait_gone "$title" 10 || fail "Finish by Enter did not close the wizard"

dir=$drive_c/kbd/app
cmp -s "$dir/Orvik-gauge仪表.exe" "$payload" || fail "application file missing or different in C:\\kbd\\app"
cmp -s "$dir/卸载.exe" "$setup_exe" || fail "uninstaller missing"
[ -f "$start_lnk" ] || fail "no Start-menu shortcut"
[ ! -e "$desktop_lnk" ] || fail "desktop shortcut written although unticked by Space"
[ "$(reg_value InstallLocation)" = 'C:\kbd\app' ] || fail "InstallLocation: $(reg_value InstallLocation)"
for i in $(seq 50); do app_running && break; sleep 0.2; done
app_running || fail "Finish by Enter did not start the application"
note "installed by keyboard"

# Again: the existing installation's page; Esc is its Cancel and closes without a change.
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$title"
expect_page existing
key Escape
wait_gone "$title" 10 || fail "Esc did not cancel"
cmp -s "$dir/Orvik-gauge仪表.exe" "$payload" || fail "Esc changed the installation"
note "keyboard scenario passed"
