#!/usr/bin/env bash
# The uninstaller removes only an installation of ours. Started with --uninstall from a downloads
# folder (another program's 卸载.exe, the user's own copy of the application) or from a folder
# named like the product that an archive was unpacked into, it says so in a box, removes nothing
# there and leaves the real installation whole: files, record, shortcuts, settings. That
# installation went to a folder typed relative to the current folder: the record names its full
# path.
# usage: uninstall_elsewhere_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
installer_title='^Orvik-gauge仪表 安装程序$'
uninstaller_title='^Orvik-gauge仪表 卸载程序$'

note "1. install into 'Gauge', typed relative to the current folder C:\\"
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$installer_title"
expect_page welcome
click_btn $NEXT; expect_page folder
type_folder 'Gauge'
click_btn $NEXT
expect_page done 60; shot 15-installed-relative
gauge=$drive_c/Gauge
[ -f "$gauge/Orvik-gauge仪表.exe" ] && [ -f "$gauge/卸载.exe" ] || fail "not installed into C:\\Gauge"
[ "$(reg_value InstallLocation)" = 'C:\Gauge' ] || fail "InstallLocation: $(reg_value InstallLocation)"
[ "$(reg_value UninstallString)" = '"C:\Gauge\卸载.exe" --uninstall' ] ||
  fail "UninstallString: $(reg_value UninstallString)"
click_btn $FINISH
wait_gone "$installer_title" 10 || fail "the wizard did not close"
mkdir -p "$settings_dir"; echo cookie > "$settings_dir/settings.json"

# Every file of the places involved with its checksum, the shortcuts and the record.
fingerprint() {
  (cd "$drive_c" && find Downloads Gauge "users/$user/Downloads" -type f -print0 | sort -z | xargs -0 md5sum)
  md5sum "$start_lnk" "$desktop_lnk" "$settings_dir/settings.json"
  reg_value InstallLocation; reg_value UninstallString
}

# Runs the program with --uninstall and expects the box instead of the wizard; nothing changes.
refused_uninstall() {   # windows-path screenshot
  local before; before=$(fingerprint)
  start_win "$1" --uninstall
  wait_window "$installer_title" 20 || fail "no message for $1"
  sleep 0.5; shot "$2"
  xdotool search --onlyvisible --name "$uninstaller_title" >/dev/null 2>&1 && fail "the wizard opened for $1"
  for i in 1 2 3; do                            # the box has the focus: Return is its OK
    xdotool key Return; sleep 0.5
    xdotool search --onlyvisible --name "$installer_title" >/dev/null 2>&1 || break
  done
  wait_gone "$installer_title" 5 || fail "the box stayed"
  sleep 3                                       # longer than a delayed removal's pause
  [ "$(fingerprint)" = "$before" ] || fail "something changed: $(diff <(echo "$before") <(fingerprint) | tr '\n' ' ')"
  note "nothing removed for $1"
}

note "2. the setup program with --uninstall from a downloads folder"
cp "$drive_c/windows/system32/notepad.exe" "$drive_c/Downloads/卸载.exe"
cp "$payload" "$drive_c/Downloads/Orvik-gauge仪表.exe"
echo "the user's" > "$drive_c/Downloads/报告.txt"
refused_uninstall 'C:\Downloads\OrvikGaugeSetup.exe' 16-refused-downloads

note "3. from a folder named Orvik-gauge仪表 that an archive was unpacked into"
unpacked=$home_c/Downloads/Orvik-gauge仪表
mkdir -p "$unpacked/照片"
cp "$payload" "$unpacked/Orvik-gauge仪表.exe"
cp "$setup_exe" "$unpacked/OrvikGaugeSetup.exe"
echo "the user's" > "$unpacked/说明.txt"
echo "the user's" > "$unpacked/照片/a.jpg"
refused_uninstall 'C:\users\'"$user"'\Downloads\Orvik-gauge仪表\OrvikGaugeSetup.exe' 17-refused-unpacked

note "4. the real installation still uninstalls, and its confirmation names its folder"
start_win 'C:\Gauge\卸载.exe'
locate_client "$uninstaller_title"
expect_page confirm; shot 18-confirm-names-folder
click_btn $UNINSTALL
expect_page done 60
click_btn $FINISH
wait_gone "$uninstaller_title" 10 || fail "the uninstaller did not close"
for i in $(seq 20); do [ -e "$gauge" ] || break; sleep 0.5; done
[ ! -e "$gauge" ] || fail "left in C:\\Gauge: $(ls -A "$gauge" | tr '\n' ' ')"
record_exists && fail "the record stayed"
[ -f "$drive_c/Downloads/卸载.exe" ] && [ -f "$unpacked/说明.txt" ] || fail "the user's files went"
note "all scenarios passed"
