#!/usr/bin/env bash
# The timer as a screen reader sees it: the accessibility tree read over
# AT-SPI (the session's accessibility bus, started on demand as on a
# desktop) by a11y_tree.py, which checks roles, names, actions and the count
# display's change events.
source "$(dirname "$0")/lib.sh"

log=$WORK/timer.log
start_timer --stderr "$log" -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$VANTOLI_EXE"
pid=$TIMER_PID
/usr/bin/python3 "$(dirname "$0")/a11y_tree.py" "$TITLE" "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "the accessibility tree (the timer said: $(tail -n 5 "$log"))"
wmctrl -c "$TITLE"
expect_exit_zero "$pid"
echo "accessibility: ok"
