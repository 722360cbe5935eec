#!/usr/bin/env bash
# The wizard on a display of 96, 144 or 192 DPI: the window at its scaled size, the pages told
# apart by their scaled buttons, a click on the scaled Next, the path field at its scaled place,
# and a screenshot of the folder page (folder-<dpi>.png).
# usage: dpi_pages.sh <OrvikGaugeSetup.exe> <work folder> <dpi>
export ORVIK_WINE_DPI=$3
source "$(dirname "$0")/lib.sh"
title='^Orvik-gauge仪表 安装程序$'
start_win 'C:\Downloads\OrvikGaugeSetup.exe'
locate_client "$title"
[ "${WIDTH}x$HEIGHT" = "$(px 600)x$(px 520)" ] || fail "the window is ${WIDTH}x$HEIGHT at $dpi DPI"
expect_page welcome
shot_window "welcome-$dpi"
click_btn $NEXT; expect_page folder
# The path field (its background is the panel colour) over the body's background colour.
[ "$(pixel $(px 40) $(px 181))" = '#052E4F' ] || fail "no path field at its place"
[ "$(pixel $(px 40) $(px 160))" = '#051F38' ] || fail "the body above the path field"
[ "$(pixel $(px 30) $(px 225))" = $accent ] || fail "no tick box at its place"
shot_window "folder-$dpi"
click_btn $BACK; expect_page welcome
note "scaled to $dpi DPI"
