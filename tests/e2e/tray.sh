#!/usr/bin/env bash
# With a tray host: a minimise from the window manager leaves only the tray
# icon, a left click on it brings the window back, and a close opens the
# maker's page once and ends with 0. Takes a picture of both pages.
source "$(dirname "$0")/lib.sh"

trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
timeout 10 xdotool search --sync --onlyvisible --class trayer >/dev/null || fail "no tray host"

SDL_AUDIODRIVER=dummy "$VANTOLI_EXE" &
pid=$!
wid=$(wait_window) || fail "no window"
icon=""
for _ in $(seq 200); do icon=$(tray_icon "$pid") && break; sleep 0.1; done
[ -n "$icon" ] || fail "no tray icon"
wait_painted "$wid" || fail "the window was never painted"
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -window root -crop "471x321+$X+$Y" "$E2E_OUT/page1.png"

# Minimised by the window manager: only the tray icon is left.
xdotool windowminimize "$wid"
for _ in $(seq 200); do main_window >/dev/null || break; sleep 0.1; done
main_window >/dev/null && fail "the window is still shown"
[ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -eq 1 ] || fail "more than the tray icon is left"

# A left click on the icon brings it back.
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wid=$(wait_window 20) || fail "the window did not come back"
[ -n "$wid" ] || fail "the window did not come back"
wait_painted "$wid" || fail "the window was not painted again"

# The second page, for the picture: taken once the page has changed.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 160)) $((Y + 54)) click 1
for _ in $(seq 200); do
  import -window root -crop "471x321+$X+$Y" "$E2E_OUT/page2.png"
  [ "$(compare -metric AE "$E2E_OUT/page1.png" "$E2E_OUT/page2.png" null: 2>&1 || true)" -gt 10000 ] && break
  sleep 0.1
done

wmctrl -c "$TITLE"
expect_exit_zero "$pid"
[ "$(opened_count)" -eq 1 ] || fail "maker's page opened $(opened_count) times"
echo "tray: ok"
