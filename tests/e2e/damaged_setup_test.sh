#!/usr/bin/env bash
# A download damaged on the way: one byte changed in the middle of the packed application. It is
# refused before anything is written: quietly with exit code 12 and no window, in the wizard with
# its error box (the folder page again). So is one with a byte changed outside the packed block,
# in its version resource: the program checks its whole file against the seal the build wrote. The sound program then installs the application byte
# for byte. The damaged one, run again as an update while the installed application runs, is
# refused before the application is touched: it keeps running, quiet, passive or in the wizard
# (the box at once, never the running application's page).
# usage: damaged_setup_test.sh <OrvikGaugeSetup.exe> <work folder>
source "$(dirname "$0")/lib.sh"
title='^Orvik-gauge仪表 安装程序$'
log=$drive_c/setup.log

# The block is found in the program by its bytes: packing the payload again gives the same block.
python3 "$top/tools/pack-payload.py" "$payload" "$work/block.bin" >/dev/null
python3 - "$drive_c/Downloads/OrvikGaugeSetup.exe" "$work/block.bin" "$drive_c/Downloads/Damaged.exe" \
  "$drive_c/Downloads/DamagedVersion.exe" <<'PY'
import sys
sound = open(sys.argv[1], "rb").read()
block = open(sys.argv[2], "rb").read()
at = sound.find(block)
if at < 0 or sound.find(block, at + 1) >= 0:
    sys.exit("the packed block is not in the program exactly once")
exe = bytearray(sound)
exe[at + len(block) // 2] ^= 0x10
open(sys.argv[3], "wb").write(exe)
# The version resource's OriginalFilename: one letter of its value, after the key and its padding.
key = "OriginalFilename\0".encode("utf-16-le")
v = sound.find(key)
if v < 0 or sound.find(key, v + 1) >= 0:
    sys.exit("the version resource's OriginalFilename is not in the program exactly once")
v += len(key) + 4
if at <= v < at + len(block):
    sys.exit("the version resource lies in the packed block")
exe = bytearray(sound)
exe[v] ^= 0x01
open(sys.argv[4], "wb").write(exe)
PY

note "1. quiet: exit code 12, no window, nothing written"
watch_start
rc=0
(cd "$drive_c" && wine 'C:\Downloads\Damaged.exe' --quiet "--log=C:\\setup.log" </dev/null >/dev/null 2>&1) || rc=$?
watch_stop "the quiet run"
[ "$rc" = 12 ] || fail "damaged, quiet: exit code $rc, expected 12"
grep -qF "安装程序已损坏，请重新下载。" "$log" || fail "the log does not say the program is damaged: $(tail -5 "$log")"
grep -qF "程序数据校验不符" "$log" || fail "the log does not say what was found: $(tail -5 "$log")"
[ ! -e "$install_dir" ] && [ ! -e "$start_lnk" ] && ! record_exists || fail "the damaged quiet run wrote something"

note "1b. a byte changed in the version resource, quiet: exit code 12, nothing written"
rm -f "$log"
rc=0
(cd "$drive_c" && wine 'C:\Downloads\DamagedVersion.exe' --quiet "--log=C:\\setup.log" </dev/null >/dev/null 2>&1) || rc=$?
[ "$rc" = 12 ] || fail "damaged version resource, quiet: exit code $rc, expected 12"
grep -qF "安装程序已损坏，请重新下载。" "$log" || fail "the log does not say the program is damaged: $(tail -5 "$log")"
grep -qF "安装程序文件校验不符" "$log" || fail "the log does not say the file fails its seal: $(tail -5 "$log")"
[ ! -e "$install_dir" ] && [ ! -e "$start_lnk" ] && ! record_exists || fail "the damaged quiet run wrote something"

note "2. wizard: the error box, the folder page again, nothing written"
start_win 'C:\Downloads\Damaged.exe'
locate_client "$title"
expect_page welcome
click_btn $NEXT; expect_page folder
click_btn $NEXT
for i in $(seq 50); do
  [ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ] && break; sleep 0.2
done
[ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ] || fail "no error box"
shot 30-damaged-setup-error
xdotool key Return; sleep 0.5
expect_page folder
[ ! -e "$install_dir" ] && [ ! -e "$start_lnk" ] && [ ! -e "$desktop_lnk" ] && ! record_exists ||
  fail "the damaged program wrote something"
wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true   # the wizard goes; the display stays

note "3. the sound program: the application byte for byte"
rc=0
(cd "$drive_c" && wine 'C:\Downloads\OrvikGaugeSetup.exe' --quiet </dev/null >/dev/null 2>&1) || rc=$?
[ "$rc" = 0 ] || fail "the sound program, quiet: exit code $rc"
cmp -s "$payload" "$install_dir/Orvik-gauge仪表.exe" || fail "the installed application differs from the payload"
cmp -s "$setup_exe" "$install_dir/卸载.exe" || fail "卸载.exe is not the setup program"
[ "$(reg_value EstimatedSize)" = "dword:$(printf %08x $(( ($(stat -c %s "$payload") + 1023) / 1024 + ($(stat -c %s "$setup_exe") + 1023) / 1024 )))" ] ||
  fail "EstimatedSize is $(reg_value EstimatedSize), not the unpacked application's and the uninstaller's KiB"

note "4. the damaged program as an update while the installed application runs: it keeps running"
start_win "C:\\users\\$user\\AppData\\Local\\Programs\\Orvik-gauge仪表\\Orvik-gauge仪表.exe"
wait_window '^Orvik-gauge仪表$' 20 || fail "the installed application did not start"
app_pid=$(app_pids | head -1)
[ -n "$app_pid" ] || fail "no process of the installed application"
still_running() {   # what
  sleep 1
  [ "$(app_pids)" = "$app_pid" ] || fail "$1: the application was ended (processes now: $(app_pids | tr '\n' ' '))"
  cmp -s "$payload" "$install_dir/Orvik-gauge仪表.exe" && cmp -s "$setup_exe" "$install_dir/卸载.exe" ||
    fail "$1: the installation changed"
}
rm -f "$log"
for how in --quiet --passive; do
  rc=0
  (cd "$drive_c" && wine 'C:\Downloads\Damaged.exe' $how "--log=C:\\setup.log" </dev/null >/dev/null 2>&1) || rc=$?
  [ "$rc" = 12 ] || fail "damaged update $how: exit code $rc, expected 12"
  still_running "damaged update $how"
  note "damaged update $how: exit code 12, the application still runs"
done
! grep -qF "正在退出运行中的程序…" "$log" || fail "a damaged update tried to end the application"

start_win 'C:\Downloads\Damaged.exe'
locate_client "$title"
expect_page existing
click_btn $UPDATE
for i in $(seq 50); do
  [ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ] && break; sleep 0.2
done
[ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ] || {
  shot 31-damaged-update-no-box; fail "no error box after Update (the running application's page?)"; }
shot 31-damaged-update-error
xdotool key Return; sleep 0.5
expect_page folder
still_running "damaged update in the wizard"
note "damaged download refused, sound one installed, the running application left alone"
