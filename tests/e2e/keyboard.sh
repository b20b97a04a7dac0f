#!/usr/bin/env bash
# The whole program from the keyboard alone (xdotool key presses, no mouse):
# a countdown started and stopped with Enter, the pages switched, a link
# pressed, the window minimised by the frame's own button and brought back
# with the window manager's Alt+Tab, and closed by the frame's close button
# (the maker's page opened, exit code 0).
source "$(dirname "$0")/lib.sh"

log=$WORK/timer.log
start_timer --stderr "$log" -- env SDL_AUDIODRIVER=dummy "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW
# The pointer out of the way, for good: nothing below is clicked.
xdotool mousemove 0 0
import -window root -crop "471x321+$X+$Y" "$WORK/page1.png"
keys() { xdotool key --delay 60 "$@"; }
# The start button's picture once it holds still (two alike in a row).
settled_button() { # name
  local end=$(( $(date +%s) + 20 ))
  button_picture "$wid" "$1"
  while [ "$(date +%s)" -le "$end" ]; do
    button_picture "$wid" settling
    pictures_differ "$1" settling || return 0
    cp "$WORK/settling.png" "$WORK/$1.png"
    sleep 0.1
  done
  return 1
}

# The focus starts on the first box; Tab, Tab reaches the seconds edit, two
# more the start button, which then shows its focus ring.
settled_button unfocused
keys Tab Tab ctrl+a 3 0 Tab Tab
wait_button "$wid" differs unfocused focused || fail "Tab did not bring the focus to the start button"
settled_button idle || fail "the focused start button did not settle"
keys Return
wait_button "$wid" differs idle running || fail "Enter on the focused start button did not start the countdown"
keys Return
wait_button "$wid" same idle stopped || fail "Enter on the focused stop button did not stop the countdown"

# Ctrl+Tab turns to the about page.
keys ctrl+Tab
end=$(( $(date +%s) + 20 ))
until [ "$(date +%s)" -gt "$end" ]; do
  import -window root -crop "471x321+$X+$Y" "$WORK/page2.png"
  [ "$(compare -metric AE "$WORK/page1.png" "$WORK/page2.png" null: 2>&1 || true)" -gt 10000 ] && break
  sleep 0.1
done
[ "$(compare -metric AE "$WORK/page1.png" "$WORK/page2.png" null: 2>&1 || true)" -gt 10000 ] || fail "Ctrl+Tab did not turn the page"
screenshot keyboard-about.png

# The focus follows into the page, to the help text; Tab leaves it for the
# first link, and Enter opens that.
keys Tab Return
end=$(( $(date +%s) + 20 ))
until [ "$(opened_count)" -ge 1 ] || [ "$(date +%s)" -gt "$end" ]; do sleep 0.1; done
[ "$(opened_count)" -eq 1 ] || fail "Enter on the focused link opened nothing"

# On to the frame's minimise button; Space minimises.
keys Tab Tab space
end=$(( $(date +%s) + 20 ))
until ! main_window >/dev/null || [ "$(date +%s)" -gt "$end" ]; do sleep 0.1; done
main_window >/dev/null && fail "Space on the focused minimise button did not minimise"
# The window manager's own key brings it back.
keys alt+Tab
wait_window >/dev/null || fail "Alt+Tab did not bring the minimised window back: $(xprop -id "$wid" WM_STATE _NET_WM_STATE 2>&1 | tr '\n' ' ')"

# The close button is next after the minimise button.
keys Tab space
expect_exit_zero "$pid"
[ "$(opened_count)" -eq 2 ] || fail "the close did not open the maker's page"
echo "keyboard: ok"
