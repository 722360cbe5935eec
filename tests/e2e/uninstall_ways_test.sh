#!/usr/bin/env bash
# The other two ways to uninstall, by mouse, each after a fresh install: 卸载.exe alone, and a
# copy of the setup program under another name inside the folder, started with --uninstall.
# usage: uninstall_ways_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mouse_steps.sh"

note "1. 卸载.exe alone"
install_via_ui keep
[ -f "$desktop_lnk" ] || fail "no desktop shortcut"
click_btn $FINISH; wait_gone "$installer_title" 10 || true
mkdir -p "$settings_dir"
start_win 'C:\users\'"$user"'\AppData\Local\Programs\Orvik-gauge仪表\卸载.exe'
uninstall_via_ui 09-uninstall-by-name

note "2. a copy of the setup program under another name inside the folder, with --uninstall"
install_via_ui keep
click_btn $FINISH; wait_gone "$installer_title" 10 || true
cp "$setup_exe" "$install_dir/setup-copy.exe"
start_win 'C:\users\'"$user"'\AppData\Local\Programs\Orvik-gauge仪表\setup-copy.exe' --uninstall
uninstall_via_ui 10-uninstall-copy
note "all scenarios passed"
