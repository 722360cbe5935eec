#!/usr/bin/env bash
# A person installs, updates with the application running, and uninstalls by the registered
# command, by mouse (uninstall_ways_test.sh has the other two ways to uninstall, side by side).
# usage: install_uninstall_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mouse_steps.sh"

note "1. fresh install, desktop shortcut unticked; Finish starts the application"
t0=$SECONDS
install_via_ui untick
check_installed
[ ! -e "$desktop_lnk" ] || fail "desktop shortcut written although unticked"
click_btn $FINISH
wait_gone "$installer_title" 10 || fail "the wizard did not close on Finish"
for i in $(seq 50); do app_running && break; sleep 0.2; done
app_running || fail "Finish did not start the application"
note "install took $((SECONDS - t0)) s by mouse"

note "2. again, with the application running: existing page, Update, Stop, the update completes"
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$installer_title"
expect_page existing; shot 05-existing
click_btn $UPDATE
expect_page running; shot 06-app-running
click_btn $STOP
expect_page done 60; shot 07-updated
# its window is gone at once; the process itself may take a moment to end under load
for i in $(seq 15); do app_running || break; sleep 0.2; done
app_running && fail "the application still runs after Stop"
check_installed
[ -f "$desktop_lnk" ] || fail "the update (box ticked by default) wrote no desktop shortcut"
click_btn $FINISH
wait_gone "$installer_title" 10 || fail "the wizard did not close"

note "3a. uninstall by the registered UninstallString (the application is running)"
mkdir -p "$settings_dir"; echo cookie > "$settings_dir/settings.json"
app_running || fail "Finish did not start the application again"
uninst=$(reg_value UninstallString)
exe=${uninst#\"}; exe=${exe%%\"*}
t0=$SECONDS
start_win "$exe" --uninstall
uninstall_via_ui 08-uninstall-registered
app_running && fail "the application survived the uninstall"
note "uninstall took $((SECONDS - t0)) s including 3 s on the finished page"

note "all scenarios passed"
