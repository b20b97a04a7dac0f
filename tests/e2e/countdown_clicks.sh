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
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$capture QT_LOGGING_RULES="vantoli.voice.debug=true" \
  "$VANTOLI_EXE" 2>"$log" &
pid=$!
wid=$(wait_window) || fail "no window"
wait_painted "$wid" || fail "the window was never painted"
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The button's picture, with the mouse away so that hovering does not count.
button() { import -window root -crop "75x25+$((X + 142))+$((Y + 199))" "$WORK/$1.png"; }
differs() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true)" != 0 ]; }
# Waits until the button's picture is (same) or is not (differs) the given one.
wait_button() { # same|differs, reference, name
  local end=$(( $(date +%s) + 20 ))
  while [ "$(date +%s)" -le "$end" ]; do
    button "$3"
    if [ "$1" = same ]; then differs "$2" "$3" || return 0; else differs "$2" "$3" && return 0; fi
    sleep 0.05
  done
  return 1
}

xdotool mousemove $((X + 5)) $((Y + 300))
button start
# Double-click selects the edit's "40"; typing replaces it.
xdotool mousemove $((X + 185)) $((Y + 133)) click --repeat 2 --delay 80 1
xdotool type 3
before_click=$(date +%s%3N)
xdotool mousemove $((X + 179)) $((Y + 211)) click 1
after_click=$(date +%s%3N)
xdotool mousemove $((X + 5)) $((Y + 300))
spoken() { grep -c 'began at' "$log" || true; }
wait_spoken() {
  local end=$(( $(date +%s) + 20 ))
  while [ "$(spoken)" -lt "$1" ] && [ "$(date +%s)" -le "$end" ]; do sleep 0.05; done
}
# By the first count the mouse has long left the button: a change now is
# the caption's, not the hover's.
wait_spoken 1
wait_button differs start running || fail "the button did not change its caption"
screenshot countdown.png

# Three counts, then the stop on the fourth tick.
wait_spoken 3
wait_button same start stopped || fail "the button does not read its start caption after the fourth tick"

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
[ $((first - after_click)) -ge 500 ] && [ $((first - before_click)) -le 1800 ] \
  || fail "first count $((first - after_click))ms after the click"
echo "$began" | awk 'NR > 1 { d = $2 - prev; if (d < 900 || d > 1100) { print "spacing " d "ms"; bad = 1 } } { prev = $2 } END { exit bad }' \
  || fail "counts not a second apart"
echo "countdown_clicks: ok"
