#!/usr/bin/env bash
# The tray host comes after the timer, as a panel that starts late at login
# does. Before it, a minimise from the window manager leaves the window on
# the taskbar (iconic). Once the host is there it gets the icon, a minimise
# leaves only the icon, and a left click on it brings the window back on
# the button's release, not on its press. A
# close opens the maker's page once and ends with 0. Takes a picture of
# both pages.
source "$(dirname "$0")/lib.sh"

log=$WORK/ui.log
start_timer --stderr "$log" -- env SDL_AUDIODRIVER=dummy QT_LOGGING_RULES="vantoli.ui.debug=true" "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW

# No tray host yet: minimised, not hidden.
xdotool windowminimize "$wid"
for _ in $(seq 200); do xprop -id "$wid" WM_STATE 2>/dev/null | grep -q Iconic && break; sleep 0.1; done
xprop -id "$wid" WM_STATE | grep -q Iconic || fail "without a tray the minimised window is not on the taskbar"
wmctrl -i -a "$wid"
wid=$(wait_window) || fail "the window did not come back from the taskbar"

# The host comes now, and gets the icon.
trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
icon=""
for _ in $(seq 200); do icon=$(tray_icon "$pid") && break; sleep 0.1; done
[ -n "$icon" ] || fail "the tray host that came later got no icon"
wait_painted "$wid" || fail "the window was never painted"
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -window root -crop "471x321+$X+$Y" "$E2E_OUT/page1.png"

# Minimised by the window manager: only the tray icon is left.
xdotool windowminimize "$wid"
for _ in $(seq 200); do main_window >/dev/null || break; sleep 0.1; done
main_window >/dev/null && fail "the window is still shown"
[ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -eq 1 ] || fail "more than the tray icon is left"

# A left click on the icon brings it back: on the release, once the press
# has been dealt with.
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) mousedown 1
for _ in $(seq 200); do grep -q "tray icon pressed" "$log" && break; sleep 0.1; done
grep -q "tray icon pressed" "$log" || fail "the press on the tray icon was not seen: $(tail -n 5 "$log")"
grep -q "restored from the tray" "$log" && fail "restored on the press"
main_window >/dev/null && fail "the window came back on the press"
xdotool mouseup 1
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
