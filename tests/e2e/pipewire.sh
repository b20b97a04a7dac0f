#!/usr/bin/env bash
# Through a real PipeWire server (pipewire-pulse, a null sink, recorded by
# parec), the timer playing to its own stream there: type 3, click start,
# and 3 2 1 are heard whole, in order, a second apart by the recorder's
# clock. Then the server is
# killed while the device is open: a countdown without it is silent with one
# line on stderr, and once the server is back the next countdown is heard.
source "$(dirname "$0")/lib.sh"
server_quantum=2048
source "$(dirname "$0")/soundserver.sh"

start_server
log=$WORK/timer.log
QT_LOGGING_RULES="vantoli.voice.debug=true" "$VANTOLI_EXE" 2>"$log" &
pid=$!
wid=$(wait_window) || fail "no window"
wait_painted "$wid" || fail "the window was never painted"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 5)) $((Y + 300))
button_picture "$wid" idle

# One countdown of 3 into a recording; prints the clips heard whole.
countdown_heard() { # recording
  start_recorder "$1"
  start_countdown "$wid" 3
  wait_button "$wid" differs idle running || fail "the countdown did not start"
  wait_button "$wid" same idle stopped || fail "the countdown did not end"
  stop_recorder
  "$CAPTURE_CLIPS" "$1"
}

check_counts() { # what countdown_heard printed, name
  echo "$2: clips heard whole (number, ms into the recording):"
  echo "$1"
  [ "$(echo "$1" | awk '{print $1}' | tr '\n' ' ')" = "3 2 1 " ] || fail "$2: heard '$(echo "$1" | awk '{print $1}' | tr '\n' ' ')'"
  echo "$1" | awk 'NR > 1 { d = $2 - prev; if (d < 900 || d > 1100) { print "spacing " d "ms"; bad = 1 } } { prev = $2 } END { exit bad }' \
    || fail "$2: counts not a second apart"
}

check_counts "$(countdown_heard "$WORK/first.raw")" "first countdown"
grep -q "device open: the sound server's stream" "$log" || fail "the timer did not play to a stream of its own: $(grep 'device open' "$log")"

# The server goes away while the device is still open (it closes after a
# few idle seconds): the counts find no device, in silence.
stop_server
start_countdown "$wid" 3
wait_button "$wid" same idle stopped || fail "the countdown without a server did not end"
attempts=$(grep -c 'no sound device:' "$log" || true)
reports=$(grep -c 'speaking in silence' "$log" || true)
echo "without a server: $attempts failed openings, $reports lines on stderr"
[ "$attempts" -ge 2 ] || fail "only $attempts openings were tried without a server"
[ "$reports" -eq 1 ] || fail "$reports reports of one outage"
grep -q 'ALSA lib' "$log" && fail "alsa-lib wrote to stderr"

# The server comes back, as after a crash or an update.
start_server
check_counts "$(countdown_heard "$WORK/second.raw")" "after the restart"

wmctrl -c "$TITLE"
expect_exit_zero "$pid"
echo "pipewire: ok"
