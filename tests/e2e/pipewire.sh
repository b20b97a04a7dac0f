#!/usr/bin/env bash
# Through a real PipeWire server (pipewire-pulse, a null sink, recorded by
# parec), the timer playing to its own stream there: type 3, click start,
# and 3 2 1 are heard whole, in order, a second apart by the recorder's
# clock, and the server never ran out of the timer's stream inside a clip.
# Then the server is
# killed while the device is open: a countdown without it is silent with one
# line on stderr, and once the server is back the next countdown is heard.
source "$(dirname "$0")/lib.sh"
server_quantum=2048
source "$E2E_LIB/soundserver.sh"

start_server
log=$WORK/timer.log
start_timer --stderr "$log" -- env QT_LOGGING_RULES="vantoli.voice.debug=true" "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW
xdotool mousemove $((X + 5)) $((Y + 300))
button_picture "$wid" idle

# One countdown of 3 into a recording: 3 2 1 heard whole, in order, a second
# apart by the recorder's clock. Heard otherwise while the server's graph
# lost cycles of its own is the server's loss: reported, and bounded below.
server_losses=0
countdown() { # name
  local recording=$WORK/$1.raw heard counts
  start_recorder "$recording"
  start_countdown "$wid" 3
  wait_button "$wid" differs idle running || fail "$1: the countdown did not start"
  wait_button "$wid" same idle stopped || fail "$1: the countdown did not end"
  stop_recorder
  heard=$("$CAPTURE_CLIPS" "$recording")
  counts=$(echo "$heard" | awk '{print $1}' | tr '\n' ' ')
  echo "$1: clips heard whole (number, ms into the recording); the graph lost $graph_lost cycles:"
  echo "$heard"
  if [ "$counts" != "3 2 1 " ]; then
    [ "$graph_lost" -gt 0 ] || fail "$1: heard '$counts', and the server's graph lost nothing"
    echo "server loss: $1: heard '$counts'; the graph lost $graph_lost cycles"
    server_losses=$((server_losses + 1))
    return 0
  fi
  echo "$heard" | awk 'NR > 1 { d = $2 - prev; if (d < 900 || d > 1100) { print "spacing " d "ms"; bad = 1 } } { prev = $2 } END { exit bad }' \
    || fail "$1: counts not a second apart"
}

countdown "first countdown"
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
countdown "after the restart"
# The timer's own part: the server's queue for its stream never ran out
# while it held the rest of a clip.
dry=$(grep -c 'the server ran out inside' "$log" || true)
[ "$dry" -eq 0 ] || fail "the server's queue for the timer's stream ran out inside a clip $dry times: $(grep 'ran out inside' "$log")"
# Both countdowns lost in the graph would leave nothing heard to judge.
[ "$server_losses" -le 1 ] || fail "the server's graph lost sound in both countdowns"

wmctrl -c "$TITLE"
expect_exit_zero "$pid"
echo "pipewire: ok"
