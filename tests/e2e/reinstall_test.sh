#!/usr/bin/env bash
# Runs that follow one another. A reinstall right after an uninstall stays installed, whether run
# quietly one after the other, in one command line of start /wait, or by the wizard's Update
# clicked just after a quiet uninstall: the uninstall's delayed folder removal must not take the
# new installation with it. A quiet uninstall that cannot delete a file says so in its log and
# ends with its own code. An installation whose folder was deleted by hand is still removed, in
# both modes.
# usage: reinstall_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
installer_title='^Orvik-gauge仪表 安装程序$'
uninstaller_title='^Orvik-gauge仪表 卸载程序$'
log=$drive_c/setup.log
win_dir="C:\\users\\$user\\AppData\\Local\\Programs\\Orvik-gauge仪表"
uninstaller="$win_dir\\卸载.exe"
cp "$ORVIK_BUILD_DIR/holder.exe" "$drive_c/holder.exe"

# Runs a program from C:\ and waits for it; its exit code goes to $rc.
run() { rc=0; (cd "$drive_c" && wine "$@" </dev/null >/dev/null 2>&1) || rc=$?; }
expect_rc() {   # code what
  [ "$rc" = "$1" ] || fail "$2: exit code $rc, expected $1"
  note "$2: exit code $rc"
}
logged() { grep -qF -- "$1" "$log" || fail "not in the log: $1 (log: $(tail -5 "$log"))"; }
whole() {   # what
  cmp -s "$install_dir/Orvik-gauge仪表.exe" "$payload" && cmp -s "$install_dir/卸载.exe" "$setup_exe" &&
    [ -f "$start_lnk" ] && [ "$(reg_value InstallLocation)" = "$win_dir" ] ||
    fail "$1: not a whole installation: $(ls -A "$install_dir" 2>/dev/null | tr '\n' ' ')" \
      "$( [ -f "$start_lnk" ] || echo 'no start-menu shortcut') record: '$(reg_value InstallLocation)'"
}
# Still whole well after the earlier uninstall's delayed removal would have deleted the folder
# (about a second after that uninstall ended).
stays() {   # what
  whole "$1"
  sleep 5
  whole "$1 (5 s later)"
  note "$1: stays installed"
}
removed_within() {   # seconds what
  local deadline=$((SECONDS + $1))
  until [ ! -e "$install_dir" ] && [ ! -e "$start_lnk" ] && ! record_exists; do
    [ $SECONDS -ge $deadline ] && fail "$2: left behind: $(ls -A "$install_dir" 2>/dev/null | tr '\n' ' ')"
    sleep 0.5
  done
}

note "1. a quiet install, a quiet uninstall and at once a quiet install"
run 'C:\Downloads\OrvikGaugeSetup.exe' --quiet
expect_rc 0 "first install"
whole "first install"
run "$uninstaller" --uninstall --quiet
expect_rc 0 "quiet uninstall"
rm -f "$log"
run 'C:\Downloads\OrvikGaugeSetup.exe' --quiet '--log=C:\setup.log'
expect_rc 0 "install right after"
stays "install right after the uninstall"
grep -qF "正在等待上一次卸载完成…" "$log" && note "the install waited for the removal"

note "2. both in one command line: start /wait ... & start /wait ..."
# The uninstaller's path holds Chinese, which a batch file's code page would garble: it comes in
# through the environment.
printf '@echo off\r\nstart "" /wait "%%UNINST%%" --uninstall --quiet & start "" /wait C:\\Downloads\\OrvikGaugeSetup.exe --quiet\r\n' \
  > "$drive_c/again.cmd"
rc=0; (cd "$drive_c" && UNINST=$uninstaller wine cmd /c 'C:\again.cmd' </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 0 "the command line"
stays "uninstall and install in one command line"

note "3. the wizard's Update, clicked 0.3 s after a quiet uninstall"
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$installer_title"
expect_page existing
run "$uninstaller" --uninstall --quiet
expect_rc 0 "quiet uninstall under the open wizard"
sleep 0.3
click_btn $UPDATE
expect_page done 60
stays "the wizard's Update right after the uninstall"
xdotool key Return                                # Finish: closes the wizard, starts the application
wait_gone "$installer_title" 10 || fail "Finish did not close the wizard"

note "4. a quiet uninstall while a file in the folder is held: named in the log, code 13"
echo "records" > "$install_dir/data.db"
rm -f "$drive_c/held.mark"
start_win 'C:\holder.exe' "$win_dir\\data.db" 8000 'C:\held.mark'
for _ in $(seq 100); do [ -e "$drive_c/held.mark" ] && break; sleep 0.2; done
[ -e "$drive_c/held.mark" ] || fail "the holder did not hold the file within 20 s"
rm -f "$log"
run "$uninstaller" --uninstall --quiet '--log=C:\setup.log'
expect_rc 13 "an uninstall that leaves a file"
logged "未能删除：$win_dir\\data.db"
logged "退出代码：13"
! record_exists || fail "the record stayed"
removed_within 30 "once the file was let go"

note "5. the folder deleted by hand: the setup program removes the record and the shortcuts"
run 'C:\Downloads\OrvikGaugeSetup.exe' --quiet
expect_rc 0 "install"
rm -rf "$install_dir"
rm -f "$log"
run 'C:\Downloads\OrvikGaugeSetup.exe' --uninstall --quiet '--log=C:\setup.log'
expect_rc 0 "quiet uninstall of a folder that is gone"
logged "Orvik-gauge仪表 的安装文件夹已不存在： $win_dir"
! record_exists && [ ! -e "$start_lnk" ] && [ ! -e "$desktop_lnk" ] || fail "the record or a shortcut stayed"
[ -f "$drive_c/Downloads/OrvikGaugeSetup.exe" ] || fail "the setup program in Downloads was removed"

run 'C:\Downloads\OrvikGaugeSetup.exe' --quiet
expect_rc 0 "install"
rm -rf "$install_dir"
start_win 'C:\Downloads\OrvikGaugeSetup.exe' --uninstall
locate_client "$uninstaller_title"
expect_page confirm; shot reinstall-gone-confirm
click_btn $UNINSTALL
expect_page done 60
! record_exists && [ ! -e "$start_lnk" ] || fail "the wizard left the record or a shortcut of a folder that is gone"
[ -f "$drive_c/Downloads/OrvikGaugeSetup.exe" ] || fail "the setup program in Downloads was removed"
xdotool key Return
wait_gone "$uninstaller_title" 10 || fail "Finish did not close the uninstaller"
note "runs that follow one another passed"
