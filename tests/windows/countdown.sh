#!/usr/bin/env bash
# The Windows program under Wine, speaking: a seconds countdown of 3, typed
# and clicked with xdotool, is heard as 3 2 1, whole, in order and a second
# apart, through Wine's sound into a private PipeWire server's null sink,
# recorded with parec and held against the clips. Then the server goes away:
# a countdown runs in silence, with no box; the server comes back and the
# next countdown is heard. Then the close ends the program with 0.
#   countdown.sh PROGRAM.EXE   (CAPTURE_CLIPS: the host's capture_clips)
VANTOLI_EXE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); export VANTOLI_EXE
source "$(dirname "$0")/../e2e/lib.sh"
server_quantum=2048
source "$E2E_LIB/soundserver.sh"

source "$(dirname "$0")/../../tools/windows/wine-env.sh"
use_project_prefix

start_server
log=$WORK/timer.log
start_timer --wait 60 --output "$log" -- \
  env QT_FORCE_STDERR_LOGGING=1 QT_LOGGING_RULES="vantoli.voice.debug=true" wine64 "$VANTOLI_EXE"
pid=$TIMER_PID wid=$TIMER_WINDOW
xdotool mousemove $((X + 5)) $((Y + 300))
button_picture "$wid" idle

countdown() { # name
  local recording=$WORK/$1.raw heard counts end
  start_recorder "$recording"
  start_countdown "$wid" 3
  wait_button "$wid" differs idle running || fail "$1: the countdown did not start"
  # Ended: the button no longer shows 停止. (Not "as before the start": the
  # click leaves the focus on it, and Windows draws its focus rectangle.)
  wait_button "$wid" differs running stopped || fail "$1: the countdown did not end (the timer said: $(tail -n 8 "$log"))"
  # Wine's sound runs behind the program's own clock: the recording goes on
  # until the three counts are in it, or a deadline that only catches a hang.
  end=$(( $(date +%s) + 20 ))
  until [ "$("$CAPTURE_CLIPS" "$recording" | wc -l)" -ge 3 ] || [ "$(date +%s)" -gt "$end" ]; do sleep 0.2; done
  stop_recorder
  heard=$("$CAPTURE_CLIPS" "$recording")
  counts=$(echo "$heard" | awk '{print $1}' | tr '\n' ' ')
  echo "$1: clips heard whole (number, ms into the recording); the graph lost $graph_lost cycles:"
  echo "$heard"
  [ "$counts" = "3 2 1 " ] || fail "$1: heard '$counts' (the graph lost $graph_lost cycles; the timer said: $(tail -n 5 "$log"))"
  # A second apart, within what Wine's own sound path adds (its buffering and
  # SDL's above it: up to 98 ms off a second here, against 14 ms on Linux).
  echo "$heard" | awk 'NR > 1 { d = $2 - prev; if (d < 850 || d > 1150) { print "spacing " d "ms"; bad = 1 } } { prev = $2 } END { exit bad }' \
    || fail "$1: counts not a second apart"
}

countdown "first countdown"

# The server goes away (the device closes after a few idle seconds, or is
# lost with it): a countdown without it runs in silence, said once.
stop_server
button_picture "$wid" stopped-before
start_countdown "$wid" 3
wait_button "$wid" differs stopped-before running-silent || fail "the countdown without a server did not start"
wait_button "$wid" same stopped-before stopped-silent || fail "the countdown without a server did not end (the timer said: $(tail -n 8 "$log"))"
# No box or other window about it. (Its one line goes to the debug output,
# which Wine does not show: the unit tests under Wine count it.)
[ "$(xdotool search --onlyvisible --name "^$TITLE\$" | wc -l)" -eq 1 ] || fail "a window besides the timer's without a server"

# The server comes back, as after a crash or an update: heard again.
start_server
countdown "after the restart"

wmctrl -c "$TITLE"
expect_exit_zero "$pid"
echo "windows countdown: ok"
