#!/usr/bin/env bash
# The Windows program's window under Wine, as a user meets it: both pages
# drawn like the Linux build's (the same texts in the same faces: no boxes, no
# fallback digits), the caption dragged, the minimise from outside (the
# taskbar's) hiding it to the tray and the icon's click bringing it back, the
# error box, two copies at once, the close opening the maker's page and
# ending with 0, and a screen at 200%.
#   window.sh PROGRAM.EXE HOST_PROGRAM   (the Linux build of the same source)
VANTOLI_EXE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); export VANTOLI_EXE
HOST_PROGRAM=$2
CAPTURE_CLIPS=unused
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"

source "$here/../../tools/windows/wine-env.sh"
use_project_prefix

# --- Both pages, held against the Linux build's, text by text.
page_pictures linux "$HOST_PROGRAM"
WINDOW_WAIT=60 page_pictures windows wine64 "$VANTOLI_EXE"
# Each close opened the maker's page, the Windows one through Wine's browser
# hook, a process of its own: both in before counting more.
for _ in $(seq 200); do [ "$(opened_count)" -ge 2 ] && break; sleep 0.1; done
[ "$(opened_count)" -eq 2 ] || fail "two closes opened the maker's page $(opened_count) times"
page1="title:178,8,104,15 tab1:22,43,64,20 tab2:110,43,65,20 group:31,73,78,17 countlabel:37,90,104,20
  count:151,88,67,21 seclabel:37,117,84,18 edit:155,119,19,16 five:57,144,97,19 ten:57,169,97,19
  loop:57,195,62,19 start:163,197,35,17 mincount:366,88,67,21"
page2="memo1:20,71,170,20 memo2:17,103,160,20 memo3:17,137,224,20 maker:37,225,144,21 url:37,258,202,20
  name:314,83,137,18 version:314,116,109,20 qq:320,150,113,19 studio:336,181,79,16 site:308,206,112,16"
for page in 1 2; do
  cp "$WORK/linux-$page.png" "$E2E_OUT/linux-page$page.png"
  cp "$WORK/windows-$page.png" "$E2E_OUT/windows-page$page.png"
  regions=page$page
  # shellcheck disable=SC2086
  python3 "$here/same_text.py" "$WORK/linux-$page.png" "$WORK/windows-$page.png" ${!regions} \
    || fail "page $page: texts drawn unlike the Linux build's (see $E2E_OUT/windows-page$page.png)"
done
# The measure itself: the count in another face and a label of boxes fail it.
convert "$WORK/windows-1.png" +repage -fill '#fbfbfb' -draw 'rectangle 150,86 220,110' \
  -fill red -font DejaVu-Sans -pointsize 25 -draw 'text 151,108 "20:00"' \
  -fill '#fbfbfb' -draw 'rectangle 35,88 145,111' -fill black -font DejaVu-Sans -pointsize 15 \
  -draw 'text 37,106 "倒计数(分:秒):"' "$WORK/doctored.png"
! python3 "$here/same_text.py" "$WORK/linux-1.png" "$WORK/doctored.png" count:151,88,67,21 countlabel:37,90,104,20 \
  >/dev/null || fail "the comparison passes another face and boxes"

# --- One run: drag, minimise to the tray and back, the error box, the close.
start_timer --wait 60 --output "$WORK/timer.log" -- wine64 "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW
x0=$X y0=$Y

# The caption (its title), held and moved by 60, 40.
xdotool mousemove $((x0 + 230)) $((y0 + 16)) mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove $((x0 + 230 + step * 10)) $((y0 + 16 + step * 40 / 6)); done
xdotool mouseup 1
moved() { eval "$(xdotool getwindowgeometry --shell "$wid")"; [ "$X" -eq $((x0 + 60)) ] && [ "$Y" -eq $((y0 + 40)) ]; }
for _ in $(seq 100); do moved && break; sleep 0.1; done
moved || fail "the caption drag left the window at $X,$Y (from $x0,$y0)"

# Minimised from outside, as the taskbar does: hidden, its icon in the tray.
xdotool windowminimize "$wid"
for _ in $(seq 100); do main_window >/dev/null || break; sleep 0.1; done
main_window >/dev/null && fail "minimised, the window is still shown"
# Wine's own tray (no desktop tray here): one 20-pixel slot an icon.
tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' | head -n 1)
[ -n "$tray" ] || fail "no tray"
# (xdotool places a framed window by its frame; xwininfo gives the client's.)
tx=$(xwininfo -id "$tray" | awk '/Absolute upper-left X/ {print $NF}')
ty=$(xwininfo -id "$tray" | awk '/Absolute upper-left Y/ {print $NF}')
screenshot windows-tray.png
xdotool mousemove $((tx + 10)) $((ty + 10)) click 1
for _ in $(seq 100); do main_window >/dev/null && break; sleep 0.1; done
wid=$(main_window) || fail "the tray icon's click did not bring the window back"
wait_painted "$wid" || fail "the window came back unpainted"

# A count that is not a number: the error box, in Chinese, closed by Enter;
# the countdown does not start.
count_picture() { eval "$(xdotool getwindowgeometry --shell "$wid")"; import -window root -crop "67x21+$((X + 151))+$((Y + 88))" "$WORK/$1.png"; }
count_picture before-error
start_countdown "$wid" abc
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name "^$TITLE\$" | grep -vx "$wid" | head -n 1) && [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no error box"
wait_painted "$box" || fail "the error box was never painted"
import -window "$box" "$E2E_OUT/windows-error-box.png"
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 100); do xdotool search --onlyvisible --name "^$TITLE\$" | grep -qx "$box" || break; sleep 0.1; done
xdotool search --onlyvisible --name "^$TITLE\$" | grep -qx "$box" && fail "Enter did not close the error box"
# The box is the start's own, so the start is over: the count shows as before.
count_picture after-error
pictures_differ before-error after-error && fail "the countdown started on a bad count"

# --- A second copy beside the first; each closes on its own, with 0.
start_timer --new --wait 60 --output "$WORK/second.log" --what "the second copy" -- wine64 "$VANTOLI_EXE"
second=$TIMER_PID other=$TIMER_WINDOW
windows() { xdotool search --onlyvisible --name "^$TITLE\$" | while read -r w; do
  eval "$(xdotool getwindowgeometry --shell "$w")"; [ "$WIDTH" -ge 400 ] && echo "$w"; done; }
[ "$(windows | wc -l)" -eq 2 ] || fail "two copies show $(windows | wc -l) windows"
screenshot windows-two-copies.png

# The close button (the frame's own, top right) opens the maker's page
# through the shell and ends that copy with 0; the other runs on.
close_button() { eval "$(xdotool getwindowgeometry --shell "$1")"; xdotool mousemove $((X + WIDTH - 13)) $((Y + 12)) click 1; }
opened_before=$(opened_count)
close_button "$other"
expect_exit_zero "$second"
for _ in $(seq 200); do [ "$(opened_count)" -gt "$opened_before" ] && break; sleep 0.1; done
[ "$(opened_count)" -eq $((opened_before + 1)) ] || fail "the close opened the maker's page $(( $(opened_count) - opened_before )) times"
[ "$(tail -n 1 "$WORK/opened")" = http://www.example.com/ ] || fail "the close opened $(tail -n 1 "$WORK/opened")"
kill -0 "$pid" || fail "the first copy ended with the second"
close_button "$wid"
expect_exit_zero "$pid"

# --- The display at 200%, as Windows' settings set it: in a prefix of its
# own (the registry copied, the drive shared), so no other run sees it.
scaled=$WORK/prefix-200
mkdir -p "$scaled"
cp -a "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" "$WINEPREFIX/dosdevices" "$scaled"/
ln -s "$WINEPREFIX/drive_c" "$scaled/drive_c"
WINEPREFIX=$scaled wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
start_timer --wait 60 --output "$WORK/scaled.log" --what "at 200%" -- env WINEPREFIX="$scaled" wine64 "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW
xdotool mousemove 0 0
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 942 ] && [ "$HEIGHT" -eq 642 ] || fail "the window is ${WIDTH}x$HEIGHT at 200%, not twice 471x321"
import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" "$WORK/windows-200.png"
cp "$WORK/windows-200.png" "$E2E_OUT/windows-200.png"
"$here/../e2e/frame_scale.py" "$WORK/windows-1.png" "$WORK/windows-200.png" || fail "the frame's pictures at 200%"
close_button "$wid"
expect_exit_zero "$pid"
WINEPREFIX=$scaled wineserver -w
echo "windows window: ok"
