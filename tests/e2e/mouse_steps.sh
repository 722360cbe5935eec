# Steps of the scenarios that install and uninstall by mouse (install_uninstall_test.sh,
# uninstall_ways_test.sh), after lib.sh.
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
uninstall_via_ui() {   # screenshot prefix [command run while the finished page is open]
  locate_client "$uninstaller_title"
  expect_page confirm; shot "$1-confirm"
  watch_start
  click_btn $UNINSTALL
  shot "$1-removing-or-removed"
  expect_page done 60; shot "$1-removed"
  [ -z "${2-}" ] || "$2"
  sleep 3                         # longer than the delayed removal's pause
  click_btn $FINISH
  wait_gone "$uninstaller_title" 10 || fail "the uninstaller did not close"
  check_removed_within 10
  sleep 3
  watch_stop "uninstall $1"
}

