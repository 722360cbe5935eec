#!/usr/bin/env bash
# Folders as machines in the field have them: an empty path is refused with a box and the page
# stays; another program's 卸载.exe in the chosen folder is
# kept (the install stops before writing anything), and a desktop redirected by the shell (as
# folder redirection or cloud backup do) gets the shortcut, from where the uninstaller removes it
# together with one that an earlier installation left under USERPROFILE\Desktop.
# usage: field_folders_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
installer_title='^Orvik-gauge仪表 安装程序$'
uninstaller_title='^Orvik-gauge仪表 卸载程序$'

# Next shows the wizard's error box and the page stays once the box is closed. Keys go to the
# focused window, the box: a key sent to the box's X window by id is a synthetic event, and on
# some runs the X server refuses it (BadWindow) and ends the script.
next_refused() {   # screenshot-name
  click_btn $NEXT
  for i in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name "$installer_title" | wc -l)" -ge 2 ] && break; sleep 0.2
  done
  [ "$(xdotool search --onlyvisible --name "$installer_title" | wc -l)" -ge 2 ] || fail "$1: no error box"
  sleep 0.5; shot "$1"
  for i in 1 2 3; do                            # the box has the focus: Return is its OK
    xdotool key Return; sleep 0.5
    [ "$(xdotool search --onlyvisible --name "$installer_title" | wc -l)" -eq 1 ] && break
  done
  [ "$(xdotool search --onlyvisible --name "$installer_title" | wc -l)" -eq 1 ] || fail "$1: the error box stayed"
  expect_page folder
}

note "1. an empty path, then a folder that holds another program's 卸载.exe"
tools=$drive_c/Tools/Gauge
mkdir -p "$tools"
cp "$drive_c/windows/system32/notepad.exe" "$tools/卸载.exe"
cp "$tools/卸载.exe" "$work/foreign.exe"
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$installer_title"
expect_page welcome
click_btn $NEXT; expect_page folder
type_folder ''
next_refused 11-empty-path-error
[ ! -e "$install_dir" ] || fail "an empty path installed something"
note "empty path refused"
type_folder 'C:\Tools\Gauge'
next_refused 12-foreign-uninstaller
cmp -s "$tools/卸载.exe" "$work/foreign.exe" || fail "the other program's 卸载.exe was changed"
[ "$(ls -A "$tools")" = "卸载.exe" ] || fail "something was written: $(ls -A "$tools" | tr '\n' ' ')"
[ ! -e "$start_lnk" ] || fail "a Start-menu shortcut was written"
record_exists && fail "a registration record was written"
click_btn $CANCEL
wait_gone "$installer_title" 10 || fail "Cancel did not close the wizard"
note "the other program's uninstaller is untouched"

note "2. a redirected desktop"
(cd "$drive_c" && wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
  /v Desktop /t REG_EXPAND_SZ /d '%USERPROFILE%\OneDrive\Desktop' /f >/dev/null 2>&1) || fail "cannot redirect the desktop"
shell_desktop=$home_c/OneDrive/Desktop
mkdir -p "$shell_desktop"
rm -rf "$home_c/Desktop"                        # the folder the user no longer sees
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$installer_title"
expect_page welcome
click_btn $NEXT; expect_page folder
[ "$(pixel 30 225)" = $accent ] || fail "the desktop box starts unticked"
click_btn $NEXT
expect_page done 60; shot 13-installed-redirected-desktop
[ -f "$shell_desktop/Orvik-gauge仪表.lnk" ] || fail "no shortcut on the shell's desktop"
[ ! -e "$home_c/Desktop" ] || fail "USERPROFILE\\Desktop was made: $(ls -A "$home_c/Desktop" | tr '\n' ' ')"
[ -f "$start_lnk" ] || fail "no Start-menu shortcut"
click_btn $FINISH                               # starts the application; the uninstall ends it
wait_gone "$installer_title" 10 || fail "the wizard did not close"

note "3. uninstall: both the shell's desktop and USERPROFILE\\Desktop lose the shortcut"
mkdir -p "$home_c/Desktop"                      # as an installation made before left it
cp "$shell_desktop/Orvik-gauge仪表.lnk" "$home_c/Desktop/Orvik-gauge仪表.lnk"
echo "the user's" > "$home_c/Desktop/notes.txt"
start_win 'C:\users\'"$user"'\AppData\Local\Programs\Orvik-gauge仪表\卸载.exe'
locate_client "$uninstaller_title"
expect_page confirm
click_btn $UNINSTALL
expect_page done 60; shot 14-uninstalled-redirected-desktop
click_btn $FINISH
wait_gone "$uninstaller_title" 10 || fail "the uninstaller did not close"
[ ! -e "$shell_desktop/Orvik-gauge仪表.lnk" ] || fail "the shortcut on the shell's desktop stayed"
[ ! -e "$home_c/Desktop/Orvik-gauge仪表.lnk" ] || fail "the shortcut of the earlier installation stayed"
[ -f "$home_c/Desktop/notes.txt" ] || fail "the user's file went"
[ ! -e "$start_lnk" ] || fail "the Start-menu shortcut stayed"
for i in $(seq 20); do [ -e "$install_dir" ] || break; sleep 0.5; done
[ ! -e "$install_dir" ] || fail "the install folder stayed"
note "all scenarios passed"
