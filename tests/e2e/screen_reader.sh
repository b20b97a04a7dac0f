#!/usr/bin/env bash
# The timer through a real screen reader, by keys alone: Orca (Debian's), its
# speech written down by orca_speech.py, on the test's own display and buses.
# What a blind user hears: the edit boxes read whole, word by word without a
# hang, a start and an end of a countdown, the running count on demand and
# never once a second, no noise; Ctrl+Tab from the frame's buttons; a timer
# started before Orca read as one started after it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/orca_lib.sh"

keys() { xdotool key --delay 120 "$@"; }
# Nothing since the mark matches the regex.
never_said() { # regex, what
  if orca_said | grep -E -- "$1" >/dev/null; then
    fail "$2: Orca said $(orca_said | grep -E -- "$1" | head -n 3 | tr '\n' '|')"
  fi
}
alive() { kill -0 "$1" 2>/dev/null || fail "the timer ended: $(tail -n 5 "$WORK/timer.log")"; }

open_timer() {
  start_timer --stderr "$WORK/timer.log" -- env SDL_AUDIODRIVER=dummy "$VANTOLI_EXE"
  timer=$TIMER_PID wid=$TIMER_WINDOW
}
close_timer() {
  wmctrl -c "$TITLE"
  expect_exit_zero "$timer"
}

# --- Orca first, then the timer.
start_orca
orca_mark
open_timer
xdotool windowactivate --sync "$wid"
wait_said '^Vantoli语音定时器 frame'
wait_said '^整点报时 check box checked'

# The seconds box read whole, selected as Tab selects it.
orca_mark
keys Tab Tab
wait_said '^40 selected'
never_said '^4 selected|^4$' "the box read in part"

# Word by word: the box's end once answered nothing, for ever.
orca_mark
keys End ctrl+Left
wait_said '^40$'
orca_mark
keys ctrl+Right Home
wait_said '^4$'
alive "$timer"

# A count typed in, Tab out of the box without "unselected".
orca_mark
keys ctrl+a 8 Tab
wait_said '循环计时 check box not checked'
never_said 'unselected' "leaving the box"

# Start: the button's new caption; the end, 8 s on: its caption again; in
# between, no count.
keys Tab
wait_said '^倒计时\(秒\) 启动 push button'
orca_mark
keys Return
wait_said '^倒计时\(秒\) 停止$'
wait_said '^倒计时\(秒\) 启动$' 40
never_said '^[0-9]+:[0-9]+$' "the count spoken while it ran"

# Started and stopped by hand, with Space.
orca_mark
keys space
wait_said '^倒计时\(秒\) 停止$'
orca_mark
keys space
wait_said '^倒计时\(秒\) 启动$'

# The count read on demand: flat review, line by line up to the displays.
orca_mark
keys KP_Subtract
wait_said 'Entering flat review'
for _ in 1 2 3 4 5 6; do
  said_matches '倒计数\(分:秒\)： [0-9]+:[0-9]+' && break
  keys KP_Home
  sleep 0.5 # one key's reading at a time; the loop ends on what was said
done
wait_said '倒计数\(分:秒\)： 0:8 倒计数\(时:分\)： 10:00'
keys KP_Subtract
wait_said 'Leaving flat review'

# Ctrl+Tab from the frame's close button (Shift+Tab from the first box):
# the about page; Tab then goes on within it.
orca_mark
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
wait_said '^关闭 push button'
orca_mark
keys ctrl+Tab Tab
wait_said '^关于帮助'
never_said 'layered pane' "the page stack spoken"

orca_mark
keys KP_Enter
wait_said '关于帮助'
errors=$(orca_errors)
[ -z "$errors" ] || fail "Orca logged failures: $errors"
# Orca first: without a window to speak of it ends itself harshly.
stop_orca
close_timer

# --- The timer first, then Orca: found as soon as Orca runs, which speaks
# of the active window as it starts.
open_timer
start_orca
wait_said '^Vantoli语音定时器 frame'
wait_said '^整点报时 check box checked'
orca_mark
keys Tab Tab
wait_said '^40 selected'
errors=$(orca_errors)
[ -z "$errors" ] || fail "Orca logged failures: $errors"
stop_orca
close_timer
echo "screen reader: ok"
