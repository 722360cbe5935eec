#!/usr/bin/env bash
# Unattended use, as a package manager or a login script runs the program: no click, no key, and
# no window at any moment (the application's own aside). Each failure has its exit code and
# leaves nothing it should not; then a quiet install, a quiet update over the running
# application, the record's quiet uninstall command run as written. The wizard takes the same
# switches.
# usage: quiet_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
app_title='^Orvik-gauge仪表$'     # the stand-in application's window
log=$drive_c/setup.log
tfs=$work/tmpfs
trap 'umount -l "$tfs" 2>/dev/null || true; rm -f "$work/watching"; wine_run --stop >/dev/null 2>&1 || true' EXIT

# Runs the setup program from C:\ and waits for it; its exit code goes to $rc.
setup() { rc=0; (cd "$drive_c" && wine 'C:\Downloads\OrvikGaugeSetup.exe' "$@" </dev/null >/dev/null 2>&1) || rc=$?; }
expect_rc() {   # code what
  [ "$rc" = "$1" ] || fail "$2: exit code $rc, expected $1"
  note "$2: exit code $rc"
}
logged() { grep -qF -- "$1" "$log" || fail "not in the log: $1 (log: $(tail -5 "$log"))"; }
nothing_installed() {   # what
  [ ! -e "$install_dir" ] && [ ! -e "$start_lnk" ] && [ ! -e "$desktop_lnk" ] && ! record_exists ||
    fail "$1 left something: $(ls -d "$install_dir" "$start_lnk" "$desktop_lnk" 2>/dev/null) $(record_exists && echo record)"
}

# Ends these application processes and waits until they are gone.
end_apps() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  for i in $(seq 50); do
    local left=0 p
    for p in "$@"; do app_pids | grep -qx "$p" && left=1; done
    [ $left = 0 ] && return 0
    sleep 0.2
  done
  fail "application processes $* did not end"
}
cp "$ORVIK_BUILD_DIR/jobwait.exe" "$drive_c/jobwait.exe"

watch_start

note "1. failures: each its own code, nothing written"
setup --quiet '--dri=C:\Else' "--log=C:\\setup.log"
expect_rc 2 "a mistyped switch"
[ ! -e "$drive_c/Else" ] || fail "the mistyped folder was made"
nothing_installed "a mistyped switch"
logged "未知的参数：--dri=C:\\Else"
logged "退出代码：2"

setup /S --dir= "--log=C:\\setup.log"
expect_rc 3 "an empty folder"
nothing_installed "an empty folder"
logged "请选择安装文件夹。"

echo "a file" > "$drive_c/taken"
setup /S '--dir=C:\taken' "--log=C:\\setup.log"
expect_rc 3 "a folder that is a file"
[ "$(cat "$drive_c/taken")" = "a file" ] || fail "the file in the folder's place changed"
logged "无法创建安装目录： C:\\taken"
nothing_installed "a folder that is a file"

# A name Windows reserves: refused with the folder page's text before any folder is made.
setup --quiet '--dir=C:\Apps\NUL' "--log=C:\\setup.log"
expect_rc 3 "a reserved device name"
[ ! -e "$drive_c/Apps" ] || fail "a reserved device name: C:\\Apps was made"
logged "安装路径中的「NUL」是 Windows 保留的设备名"

# A name the system would change (the trailing dot) is refused as the folder page refuses it,
# never installed into the folder without the dot; so are the console's device names.
setup --quiet '--dir=C:\Apps\Gauge.' "--log=C:\\setup.log"
expect_rc 3 "a folder name ending in a dot"
[ ! -e "$drive_c/Apps" ] || fail "a folder name ending in a dot: C:\\Apps was made"
logged "安装路径中的「Gauge.」以点或空格结尾"
setup --quiet '--dir=C:\Apps\CONOUT$' "--log=C:\\setup.log"
expect_rc 3 "the console's device name"
logged "安装路径中的「CONOUT\$」是 Windows 保留的设备名"

# A folder whose files would lie past MAX_PATH: refused before anything is made. Wine would write
# it and end with 0, and the recorded uninstaller could then not be started.
# Fifteen elements of 200 characters: each one a name the file system takes.
deep="C:\\Deep$(for i in $(seq 15); do printf '\\%s' "$(printf 'x%.0s' $(seq 200))"; done)"
setup --quiet "--dir=$deep" "--log=C:\\setup.log"
expect_rc 3 "a folder of ${#deep} characters"
[ ! -e "$drive_c/Deep" ] || fail "a folder of ${#deep} characters: C:\\Deep was made"
nothing_installed "a folder of ${#deep} characters"
logged "安装路径过长"

# Another program's uninstaller in the folder (Wine's notepad has a version resource of its own).
mkdir -p "$drive_c/Shared"
cp "$drive_c/windows/system32/notepad.exe" "$drive_c/Shared/卸载.exe"
setup --quiet '--dir=C:\Shared' "--log=C:\\setup.log"
expect_rc 5 "another program's 卸载.exe"
cmp -s "$drive_c/Shared/卸载.exe" "$drive_c/windows/system32/notepad.exe" || fail "the other 卸载.exe was touched"
[ ! -e "$drive_c/Shared/Orvik-gauge仪表.exe" ] || fail "the application was written beside another program's 卸载.exe"
nothing_installed "another program's 卸载.exe"
logged "所选文件夹中已有其他程序的「卸载.exe」"

# A full disk: a small tmpfs as drive F:, where the application fits and the uninstaller does not.
# The room for both is looked at before anything is written.
mkdir -p "$tfs"
if mount -t tmpfs -o size=64k tmpfs "$tfs" 2>/dev/null; then
  ln -sfn "$tfs" "$WINEPREFIX/dosdevices/f:"
  setup --quiet '--dir=F:\Gauge' "--log=C:\\setup.log"
  expect_rc 9 "a full disk"
  [ -z "$(ls -A "$tfs")" ] || fail "a full disk: written before the room was looked at: $(ls -A "$tfs")"
  ! record_exists && [ ! -e "$start_lnk" ] || fail "a full disk: shortcut or record written"
  logged "磁盘空间不足，无法安装到： F:\\Gauge"
  rm -f "$WINEPREFIX/dosdevices/f:"; umount -l "$tfs"
else
  note "a full disk: skipped (mounting a tmpfs needs root)"
fi

# A shortcut that cannot be written: a folder stands where the Start-menu shortcut goes.
mkdir -p "$start_lnk"
setup --quiet '--dir=C:\Linkless' "--log=C:\\setup.log"
expect_rc 10 "a shortcut that cannot be written"
! record_exists || fail "a shortcut that cannot be written: the record was written"
logged "无法创建开始菜单快捷方式："
rmdir "$start_lnk"; rm -rf "$drive_c/Linkless"

note "2. quiet install, relative folder, no desktop shortcut, with a log"
rm -f "$log"
t0=$(date +%s%N)
setup --quiet '--dir=Apps\Gauge' --no-desktop-shortcut "--log=C:\\setup.log"
note "quiet install took $(( ($(date +%s%N) - t0) / 1000000 )) ms"
expect_rc 0 "quiet install"
dir=$drive_c/Apps/Gauge
cmp -s "$dir/Orvik-gauge仪表.exe" "$payload" || fail "application file missing or different"
cmp -s "$dir/卸载.exe" "$setup_exe" || fail "uninstaller missing or different"
[ -f "$start_lnk" ] || fail "no Start-menu shortcut"
[ ! -e "$desktop_lnk" ] || fail "desktop shortcut written despite --no-desktop-shortcut"
[ "$(reg_value InstallLocation)" = 'C:\Apps\Gauge' ] || fail "InstallLocation: $(reg_value InstallLocation)"
[ "$(reg_value DisplayName)" = "Orvik-gauge仪表" ] || fail "DisplayName: $(reg_value DisplayName)"
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(reg_value DisplayVersion)"
[ "$(reg_value Publisher)" = "$publisher" ] || fail "Publisher: $(reg_value Publisher)"
[ "$(reg_value UninstallString)" = '"C:\Apps\Gauge\卸载.exe" --uninstall' ] ||
  fail "UninstallString: $(reg_value UninstallString)"
[ "$(reg_value QuietUninstallString)" = '"C:\Apps\Gauge\卸载.exe" --uninstall --quiet' ] ||
  fail "QuietUninstallString: $(reg_value QuietUninstallString)"
for line in "安装文件夹：C:\\Apps\\Gauge" 正在创建安装目录… 正在写入程序文件… 正在写入卸载程序… \
            正在创建开始菜单快捷方式… 已跳过桌面快捷方式 正在写入卸载信息… 安装完成 "退出代码：0"; do
  logged "$line"
done
grep -qvE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} .' "$log" &&
  fail "a log line without its time stamp: $(grep -vE '^[0-9]{4}-' "$log" | head -1)"
app_running && fail "a fresh quiet install started the application: $(ps -o pid=,args= -p "$(app_pids | tr "\n" ,)")"
watch_stop "failures and quiet install"

note "3. quiet update (/S, the record's folder) over the running application"
printf x >> "$dir/Orvik-gauge仪表.exe"          # so that the update has something to replace
start_win 'C:\Apps\Gauge\Orvik-gauge仪表.exe'
wait_window "$app_title" 20 || fail "the application did not start"
old_pid=$(app_pids | head -1)
# A check that fails leaves the running application alone: another program's 卸载.exe in its
# folder stops the update before anything is done.
mv "$dir/卸载.exe" "$work/卸载.exe.ours"
cp "$drive_c/windows/system32/notepad.exe" "$dir/卸载.exe"
setup /S "--log=C:\\setup.log"
expect_rc 5 "an update over the running application beside another program's 卸载.exe"
sleep 1
[ "$(app_pids)" = "$old_pid" ] || fail "a refused update ended the application (processes now: $(app_pids | tr '\n' ' '))"
mv "$work/卸载.exe.ours" "$dir/卸载.exe"
# The record says a later version is installed: the update goes on (the caller asked for this
# package) and the log says it is a downgrade.
(cd "$drive_c" && wine reg add "$regkey" /v DisplayVersion /t REG_SZ /d 65535.0 /f >/dev/null 2>&1) ||
  fail "could not write the record's version"
watch_start
# Through a caller that waits, as PowerShell's Start-Process -Wait does, until the job it put the
# setup program into holds no process: the restarted application must not be in it.
rc=0; jobwait=$( (cd "$drive_c" && wine 'C:\jobwait.exe' 20 'C:\Downloads\OrvikGaugeSetup.exe' /S "--log=C:\\setup.log" \
  </dev/null 2>/dev/null) ) || rc=$?
note "job caller: $jobwait"
[ "$rc" != 100 ] || fail "the caller's job still holds a process 20 s after the setup program ended"
expect_rc 0 "quiet update"
cmp -s "$dir/Orvik-gauge仪表.exe" "$payload" || fail "the application file was not replaced"
[ -f "$desktop_lnk" ] || fail "the update (box ticked by default) wrote no desktop shortcut"
logged "正在退出运行中的程序…"
logged "正在重新启动程序…"
logged "降级：已安装的版本较新：65535.0"
for i in $(seq 50); do new_pid=$(app_pids | head -1); [ -n "$new_pid" ] && break; sleep 0.2; done
[ -n "$new_pid" ] || fail "the application does not run again after the update"
[ "$new_pid" != "$old_pid" ] || fail "the application was not stopped (same process $old_pid)"
sleep 1
watch_stop "quiet update" "$app_title"

note "3b. a portable copy elsewhere runs: it is neither stopped nor \"restarted\""
end_apps $(app_pids)
mkdir -p "$drive_c/Portable"; cp "$payload" "$drive_c/Portable/Orvik-gauge仪表.exe"
start_win 'C:\Portable\Orvik-gauge仪表.exe'
wait_window "$app_title" 20 || fail "the portable copy did not start"
portable_pid=$(app_pids | head -1)
rm -f "$log"
setup /S "--log=C:\\setup.log"
expect_rc 0 "quiet update beside a portable copy"
! grep -qF "正在退出运行中的程序…" "$log" || fail "the update tried to stop the portable copy"
! grep -qF "正在重新启动程序…" "$log" || fail "the update started the application it had not stopped"
sleep 1
[ "$(app_pids)" = "$portable_pid" ] || fail "application processes after the update: $(app_pids | tr '\n' ' '), expected the portable $portable_pid alone"
# The installed copy runs beside it for the uninstall below, which ends only that one. Its window
# is waited for too: one that shows up late would be taken for a window of the uninstall.
app_windows() { xdotool search --onlyvisible --name "$app_title" 2>/dev/null | wc -l; }
windows_before=$(app_windows)
start_win 'C:\Apps\Gauge\Orvik-gauge仪表.exe'
for i in $(seq 100); do [ "$(app_pids | wc -l)" -ge 2 ] && [ "$(app_windows)" -gt "$windows_before" ] && break; sleep 0.2; done
[ "$(app_pids | wc -l)" -ge 2 ] || fail "the installed application did not start beside the portable copy"
[ "$(app_windows)" -gt "$windows_before" ] || fail "the installed application's window did not show beside the portable copy"

note "4. the record's QuietUninstallString, as written"
quiet_cmd=$(reg_value QuietUninstallString)
eval "cmd=($quiet_cmd)"                          # split as the system splits it: quoted program, two switches
mkdir -p "$settings_dir"; echo cookie > "$settings_dir/settings.json"
watch_start
rc=0; (cd "$drive_c" && wine "${cmd[@]}" </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 0 "quiet uninstall"
[ "$(app_pids)" = "$portable_pid" ] ||
  fail "application processes after the quiet uninstall: $(app_pids | tr '\n' ' '), expected the portable $portable_pid alone"
end_apps "$portable_pid"
deadline=$((SECONDS + 15))
until [ ! -e "$dir" ] && [ ! -e "$start_lnk" ] && [ ! -e "$desktop_lnk" ] && [ ! -e "$settings_dir" ] && ! record_exists; do
  [ $SECONDS -ge $deadline ] && fail "left behind after the quiet uninstall: $(ls -A "$dir" 2>/dev/null | tr '\n' ' ')"
  sleep 0.5
done
note "everything removed"
sleep 1
watch_stop "quiet uninstall"

note "4b. a quiet uninstall on a read-only drive: what stays is named, with its own exit code"
# The system says it deleted files that the drive keeps: only a path that is gone counts.
if mount -t tmpfs -o size=16m tmpfs "$tfs" 2>/dev/null; then
  ln -sfn "$tfs" "$WINEPREFIX/dosdevices/r:"
  setup --quiet '--dir=R:\Gauge' "--log=C:\\setup.log"
  expect_rc 0 "quiet install on drive R:"
  mount -o remount,ro "$tfs"
  rm -f "$log"
  rc=0; (cd "$drive_c" && wine 'R:\Gauge\卸载.exe' --uninstall --quiet "--log=C:\\setup.log" </dev/null >/dev/null 2>&1) || rc=$?
  expect_rc 13 "quiet uninstall on a read-only drive"
  logged "未能删除：R:\\Gauge\\Orvik-gauge仪表.exe"
  logged "未能删除：R:\\Gauge\\卸载.exe"
  logged "退出代码：13"
  [ -f "$tfs/Gauge/Orvik-gauge仪表.exe" ] && [ -f "$tfs/Gauge/卸载.exe" ] || fail "the read-only drive lost a file"
  ! record_exists && [ ! -e "$start_lnk" ] || fail "the record or the shortcut on C: stayed"
  rm -f "$WINEPREFIX/dosdevices/r:"; umount -l "$tfs"
else
  note "a read-only drive: skipped (mounting a tmpfs needs root)"
fi

note "5. start /wait hands the exit code to a batch file"
printf '@echo off\r\nstart "" /wait C:\\Downloads\\OrvikGaugeSetup.exe /S --dir=C:\\Batch --dri=x\r\nexit /b %%errorlevel%%\r\n' \
  > "$drive_c/deploy.cmd"
rc=0; (cd "$drive_c" && wine cmd /c 'C:\deploy.cmd' </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 2 "start /wait with a mistyped switch"
[ ! -e "$drive_c/Batch" ] || fail "the batch's folder was made"

# A typed folder with its trailing backslash, as winget passes it: the quote after it closes the
# folder, and the log switch after it is read.
printf '@echo off\r\nstart "" /wait C:\\Downloads\\OrvikGaugeSetup.exe /S --dir="C:\\A B\\" --log="C:\\batch.log"\r\nexit /b %%errorlevel%%\r\n' \
  > "$drive_c/deploy.cmd"
rc=0; (cd "$drive_c" && wine cmd /c 'C:\deploy.cmd' </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 0 "start /wait with --dir=\"C:\\A B\\\""
cmp -s "$drive_c/A B/Orvik-gauge仪表.exe" "$payload" || fail "not installed into C:\\A B"
[ "$(reg_value InstallLocation)" = 'C:\A B' ] || fail "InstallLocation: $(reg_value InstallLocation)"
grep -qF "安装文件夹：C:\\A B" "$drive_c/batch.log" || fail "--log= after the folder was not read"
rc=0; (cd "$drive_c" && wine 'C:\A B\卸载.exe' --uninstall --quiet </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 0 "its quiet uninstall"
deadline=$((SECONDS + 15))
until [ ! -e "$drive_c/A B" ] && ! record_exists; do
  [ $SECONDS -ge $deadline ] && fail "C:\\A B was not removed"
  sleep 0.5
done

note "5b. the longest folder taken (237 units) installs, and its record's commands start"
edge="C:\\Edge\\$(printf 'e%.0s' $(seq 229))"
setup --quiet "--dir=${edge}e" "--log=C:\\setup.log"
expect_rc 3 "a folder of 238 units"
setup --quiet "--dir=$edge" --no-desktop-shortcut "--log=C:\\setup.log"
expect_rc 0 "a folder of 237 units"
[ "$(reg_value InstallLocation)" = "$edge" ] || fail "InstallLocation: $(reg_value InstallLocation)"
eval "cmd=($(reg_value QuietUninstallString))"
rc=0; (cd "$drive_c" && wine "${cmd[@]}" </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 0 "the record's quiet uninstall of the 237-unit folder"
deadline=$((SECONDS + 15))
until [ ! -e "$drive_c/Edge/$(printf 'e%.0s' $(seq 229))" ] && ! record_exists; do
  [ $SECONDS -ge $deadline ] && fail "the 237-unit folder was not removed"
  sleep 0.5
done

note "6. the wizard takes the same switches: folder, tick box, log"
rm -f "$log"
# Through the job caller too: the application that Finish starts must not keep it waiting.
(cd "$drive_c" && wine 'C:\jobwait.exe' 30 'C:\Downloads\OrvikGaugeSetup.exe' '--dir=Wiz\Gauge' --no-desktop-shortcut \
  "--log=C:\\setup.log" --unknown </dev/null >"$work/wizard.job" 2>/dev/null || true) &
locate_client '^Orvik-gauge仪表 安装程序$'
expect_page welcome
xdotool key Return; sleep 0.4
expect_page folder
[ "$(pixel 30 225)" != $accent ] || fail "--no-desktop-shortcut: the tick box starts ticked"
xdotool key Return
expect_page done 60
cmp -s "$drive_c/Wiz/Gauge/Orvik-gauge仪表.exe" "$payload" || fail "the wizard did not install into --dir="
[ ! -e "$desktop_lnk" ] || fail "the wizard wrote a desktop shortcut despite --no-desktop-shortcut"
logged "正在写入程序文件…"
logged "安装完成"
xdotool key Return                                # Finish: closes the wizard
wait_gone '^Orvik-gauge仪表 安装程序$' 10 || fail "Finish did not close the wizard"
wait_window "$app_title" 20 || fail "Finish did not start the application"
for i in $(seq 100); do grep -q "job" "$work/wizard.job" 2>/dev/null && break; sleep 0.2; done
note "job caller of the wizard: $(cat "$work/wizard.job")"
grep -q "job empty" "$work/wizard.job" || fail "the wizard's job caller was still waiting after Finish"
end_apps $(app_pids)

note "6b. --dir= beside an earlier installation: its page first, Overwrite offers the switch's folder"
(cd "$drive_c" && wine 'C:\Downloads\OrvikGaugeSetup.exe' '--dir=C:\Over\Gauge' </dev/null >/dev/null 2>&1 || true) &
locate_client '^Orvik-gauge仪表 安装程序$'
expect_page existing
click_btn $OVERWRITE; expect_page folder
xdotool key Return
expect_page done 60
cmp -s "$drive_c/Over/Gauge/Orvik-gauge仪表.exe" "$payload" || fail "Overwrite with --dir= did not install into the switch's folder"
[ "$(reg_value InstallLocation)" = 'C:\Over\Gauge' ] || fail "the record names $(reg_value InstallLocation), not --dir='s folder"
click_btn $FINISH
wait_gone '^Orvik-gauge仪表 安装程序$' 10 || fail "Finish did not close the wizard"
wait_window "$app_title" 20 || fail "Finish did not start the application"
end_apps $(app_pids)
note "7. --passive: a window with the bar and the step, no question, the quiet run's codes"
setup_title='^Orvik-gauge仪表 安装程序$'
# A run that ends well closes its window at once, often before the watcher below could read the
# window's title: unwatched, it shows that nothing waited for an answer by ending on its own.
rm -f "$log"
setup --passive '--dir=C:\Passive' "--log=C:\\setup.log"
expect_rc 0 "passive install"
cmp -s "$drive_c/Passive/Orvik-gauge仪表.exe" "$payload" || fail "the passive install did not install"
logged "安装完成"
logged "安装（仅显示进度）"
wait_gone "$setup_title" 5 || fail "the passive window stayed after its run"
watch_start
# A failure stays in the window for a few seconds, then the window closes by itself.
(rc=0; cd "$drive_c" && wine 'C:\Downloads\OrvikGaugeSetup.exe' --passive '--dir=C:\Apps\NUL' "--log=C:\\setup.log" \
  </dev/null >/dev/null 2>&1 || rc=$?; echo $rc > "$work/passive.rc") &
wait_window "$setup_title" 20 || fail "no window of the passive run"
t0=$SECONDS
shot passive-failure
for i in $(seq 100); do [ -s "$work/passive.rc" ] && break; sleep 0.2; done
rc=$(cat "$work/passive.rc" 2>/dev/null || echo none)
expect_rc 3 "passive run with a reserved folder name"
[ $((SECONDS - t0)) -ge 2 ] || fail "the failure was not shown for a few seconds"
wait_gone "$setup_title" 5 || fail "the passive window stayed after its failure"
logged "安装路径中的「NUL」是 Windows 保留的设备名"
setup --passive --bogus "--log=C:\\setup.log"
expect_rc 2 "passive run with a mistyped switch"
watch_stop "passive failures" "Orvik-gauge仪表 安装程序"
rc=0; (cd "$drive_c" && wine 'C:\Passive\卸载.exe' --passive </dev/null >/dev/null 2>&1) || rc=$?
expect_rc 0 "passive uninstall"
deadline=$((SECONDS + 15))
until [ ! -e "$drive_c/Passive" ]; do
  [ $SECONDS -ge $deadline ] && fail "C:\\Passive was not removed"
  sleep 0.5
done
note "quiet scenarios passed"
