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

# The application's processes that run the installed file, and those of the portable copy.
installed_pids() { for p in $(app_pids); do tr '\0' '\n' < "/proc/$p/cmdline" | head -1 | grep -qv 'Portable' && echo "$p"; done; return 0; }
portable_pids() { for p in $(app_pids); do tr '\0' '\n' < "/proc/$p/cmdline" | head -1 | grep -q 'Portable' && echo "$p"; done; return 0; }

note "2. again, the application running and a portable copy of it too: existing page, Update, Stop"
note "   ends the installed copy alone, the update completes"
mkdir -p "$drive_c/Portable"; cp "$payload" "$drive_c/Portable/Orvik-gauge仪表.exe"
start_win 'C:\Portable\Orvik-gauge仪表.exe'
for i in $(seq 50); do [ -n "$(portable_pids)" ] && break; sleep 0.2; done
portable=$(portable_pids)
[ -n "$portable" ] || fail "the portable copy did not start"
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$installer_title"
expect_page existing; shot 05-existing
click_btn $UPDATE
expect_page running; shot 06-app-running
click_btn $STOP
expect_page done 60; shot 07-updated
# its window is gone at once; the process itself may take a moment to end under load
for i in $(seq 15); do [ -z "$(installed_pids)" ] && break; sleep 0.2; done
[ -z "$(installed_pids)" ] || fail "the installed application still runs after Stop"
[ "$(portable_pids)" = "$portable" ] || fail "Stop ended the portable copy too"
check_installed
[ -f "$desktop_lnk" ] || fail "the update (box ticked by default) wrote no desktop shortcut"
click_btn $FINISH
wait_gone "$installer_title" 10 || fail "the wizard did not close"

# While the uninstaller's finished page is open, a quiet install into the folder it is to remove
# stops at once and says to close that page; it does not wait for a person.
install_while_page_open() {
  local rc=0 t0=$SECONDS
  (cd "$drive_c" && wine 'C:\Downloads\OrvikGaugeSetup.exe' /S '--log=C:\page-open.log' </dev/null >/dev/null 2>&1) || rc=$?
  [ "$rc" = 8 ] || fail "a quiet install while the finished page was open: exit code $rc, expected 8"
  [ $((SECONDS - t0)) -lt 10 ] || fail "a quiet install while the finished page was open took $((SECONDS - t0)) s"
  grep -qF "卸载程序的窗口仍然打开" "$drive_c/page-open.log" || fail "the page-open text is not in the log"
  note "a quiet install while the finished page was open: exit code 8 in $((SECONDS - t0)) s"
}

note "3a. uninstall by the registered UninstallString (the application is running, the portable copy too)"
mkdir -p "$settings_dir"; echo cookie > "$settings_dir/settings.json"
[ -n "$(installed_pids)" ] || fail "Finish did not start the application again"
uninst=$(reg_value UninstallString)
exe=${uninst#\"}; exe=${exe%%\"*}
t0=$SECONDS
start_win "$exe" --uninstall
uninstall_via_ui 08-uninstall-registered install_while_page_open
[ -z "$(installed_pids)" ] || fail "the application survived the uninstall"
[ "$(portable_pids)" = "$portable" ] || fail "the uninstall ended the portable copy"
kill $portable
note "uninstall took $((SECONDS - t0)) s including 3 s on the finished page"

note "all scenarios passed"
