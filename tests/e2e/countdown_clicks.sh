#!/usr/bin/env bash
# Types 3 into the seconds countdown and clicks its button: clips 3, 2 and 1
# are heard whole and in order, a second apart, the first about a second
# after the click, and after the fourth tick the button reads "启动" again.
# The spacing is timed by the wall-clock moment the device took each clip
# (the program's voice log), not by positions in the disk driver's file: a
# sleeping writer falls behind on a busy machine.
source "$(dirname "$0")/lib.sh"

capture=$WORK/capture.raw
log=$WORK/voice.log
start_timer --stderr "$log" -- env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" \
  QT_LOGGING_RULES="vantoli.voice.debug=true" "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW
xdotool mousemove $((X + 5)) $((Y + 300))
button_picture "$wid" start
before_click=$(date +%s%3N)
start_countdown "$wid" 3
after_click=$(date +%s%3N)
spoken() { grep -c 'began at' "$log" || true; }
wait_spoken() {
  local end=$(( $(date +%s) + 20 ))
  while [ "$(spoken)" -lt "$1" ] && [ "$(date +%s)" -le "$end" ]; do sleep 0.05; done
}
# By the first count the mouse has long left the button: a change now is
# the caption's, not the hover's.
wait_spoken 1
wait_button "$wid" differs start running || fail "the button did not change its caption"
screenshot countdown.png

# Three counts, then the stop on the fourth tick.
wait_spoken 3
wait_button "$wid" same start stopped || fail "the button does not read its start caption after the fourth tick"

wmctrl -c "$TITLE"
expect_exit_zero "$pid"
heard=$("$CAPTURE_CLIPS" "$capture" | awk '{print $1}' | tr '\n' ' ')
began=$(sed -n 's/.*clip \([0-9]*\) began at \([0-9]*\) ms.*/\1 \2/p' "$log")
echo "heard whole: $heard; clips began (number, ms after the click):"
echo "$began" | awk -v c="$after_click" '{ print $1, $2 - c }'
[ "$heard" = "3 2 1 " ] || fail "wrong clips in the stream"
[ "$(echo "$began" | awk '{print $1}' | tr '\n' ' ')" = "3 2 1 " ] || fail "wrong clips began"
first=$(echo "$began" | awk 'NR == 1 { print $2 }')
# The first tick is a second after the click: not at once, not a tick late.
[ $((first - after_click)) -ge 500 ] && [ $((first - before_click)) -le 1900 ] \
  || fail "first count $((first - after_click))ms after the click"
echo "$began" | awk 'NR > 1 { d = $2 - prev; if (d < 900 || d > 1100) { print "spacing " d "ms"; bad = 1 } } { prev = $2 } END { exit bad }' \
  || fail "counts not a second apart"
echo "countdown_clicks: ok"
