#!/usr/bin/env bash
# An empty path on the folder page shows the error box and the page stays.
source "$(dirname "$0")/lib.sh"
title='^Orvik-gauge仪表 安装程序$'
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$title"
expect_page welcome
click_btn $NEXT; expect_page folder
type_folder ''
click_btn $NEXT
for i in $(seq 50); do
  [ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ] && break; sleep 0.2
done
[ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ] || fail "no error box"
shot 11-empty-path-error
# The box has the focus. Keys go to the focused window: a key sent to the box's X window by id is
# a synthetic event, and on some runs the X server refuses it (BadWindow) and ends the script.
xdotool key Return; sleep 0.5
[ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -eq 1 ] || fail "the error box stayed"
expect_page folder
[ ! -e "$drive_c/users/$user/AppData/Local/Programs/Orvik-gauge仪表" ] || fail "something was installed"
note "empty path refused"
