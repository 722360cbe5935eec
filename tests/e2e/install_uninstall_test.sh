#!/usr/bin/env bash
# A person installs, updates with the application running, and uninstalls three ways, by mouse.
# usage: install_uninstall_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
installer_title='^Orvik-gauge仪表 安装程序$'
uninstaller_title='^Orvik-gauge仪表 卸载程序$'

same_file() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }

# Welcome -> Folder -> Installing -> Done, by clicks; $1 = untick the desktop box.
install_via_ui() {
  start_win 'C:\Downloads\OrvikGaugeSetup.exe'
  locate_client "$installer_title"
  expect_page welcome; shot 01-welcome
  click_btn $NEXT; expect_page folder
  if [ "$1" = untick ]; then
    [ "$(pixel 30 225)" = $accent ] || fail "the desktop box starts unticked"
    click 35 225
    [ "$(pixel 30 225)" != $accent ] || fail "the desktop box did not untick"
  fi
  shot 02-folder
  click_btn $NEXT
  shot 03-installing-or-done      # the install may already be over
  expect_page done 60; shot 04-done
}

check_installed() {
  [ -f "$install_dir/Orvik-gauge仪表.exe" ] || fail "application file missing"
  same_file "$install_dir/Orvik-gauge仪表.exe" "$payload"
  same_file "$install_dir/卸载.exe" "$setup_exe"
  [ -f "$start_lnk" ] || fail "no Start-menu shortcut"
  [ "$(reg_value DisplayName)" = "Orvik-gauge仪表" ] || fail "DisplayName: $(reg_value DisplayName)"
  [ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(reg_value DisplayVersion)"
  [ "$(reg_value Publisher)" = "$publisher" ] || fail "Publisher: $(reg_value Publisher)"
  case "$(reg_value UninstallString)" in
    '"C:\users\'*'\AppData\Local\Programs\Orvik-gauge仪表\卸载.exe" --uninstall') ;;
    *) fail "UninstallString: $(reg_value UninstallString)" ;;
  esac
}

check_removed_within() {   # seconds
  local deadline=$((SECONDS + $1))
  until [ ! -e "$install_dir" ] && [ ! -e "$start_lnk" ] && [ ! -e "$desktop_lnk" ] && [ ! -e "$settings_dir" ] &&
        ! record_exists; do
    [ $SECONDS -ge $deadline ] && fail "left behind: $(ls -A "$install_dir" 2>/dev/null | tr '\n' ' ')" \
      "$( [ -e "$start_lnk" ] && echo start-link) $( [ -e "$desktop_lnk" ] && echo desktop-link)" \
      "$( [ -e "$settings_dir" ] && echo settings)"
    sleep 0.5
  done
  note "everything removed"
}

# Confirm -> Removing -> Removed, a pause on the finished page, then 完成. From the click on 卸载
# until well after the window has closed (the removal starts at its step and again on closing),
# no window but the wizard and the application's already open may become visible: no console.
uninstall_via_ui() {   # screenshot prefix
  locate_client "$uninstaller_title"
  expect_page confirm; shot "$1-confirm"
  watch_start
  click_btn $UNINSTALL
  shot "$1-removing-or-removed"
  expect_page done 60; shot "$1-removed"
  sleep 3                         # longer than the delayed removal's pause
  click_btn $FINISH
  wait_gone "$uninstaller_title" 10 || fail "the uninstaller did not close"
  check_removed_within 10
  sleep 3
  watch_stop "uninstall $1"
}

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

note "3b. 卸载.exe alone"
install_via_ui keep
[ -f "$desktop_lnk" ] || fail "no desktop shortcut"
click_btn $FINISH; wait_gone "$installer_title" 10 || true
mkdir -p "$settings_dir"
start_win 'C:\users\'"$user"'\AppData\Local\Programs\Orvik-gauge仪表\卸载.exe'
uninstall_via_ui 09-uninstall-by-name

note "3c. a copy of the setup program under another name inside the folder, with --uninstall"
install_via_ui keep
click_btn $FINISH; wait_gone "$installer_title" 10 || true
cp "$setup_exe" "$install_dir/setup-copy.exe"
start_win 'C:\users\'"$user"'\AppData\Local\Programs\Orvik-gauge仪表\setup-copy.exe' --uninstall
uninstall_via_ui 10-uninstall-copy
note "all scenarios passed"
