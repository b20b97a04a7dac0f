# Shared by the start-up benchmarks (run.sh, windows-start.sh), sourced on
# their display (tools/lib/display.sh).

# Start-up, from the launch to the window's map and to its first paint, told
# by the X server's events (bench/WindowWatch.cpp) rather than by polling,
# which would take a core from the program measured. Appends "NAME MAP PAINT"
# (microseconds from the launch) to $starts. Windows narrower than
# $WATCH_MIN_WIDTH (Wine's tray) do not count.
startup() { # name, command...
  local name=$1; shift
  local watch_out pid start mapped painted
  coproc WATCH { build/bench/window_watch "${WATCH_MIN_WIDTH:-0}"; }
  watch_out=${WATCH[0]}
  read -r -t 30 _ <&"$watch_out" || { echo "window_watch did not start" >&2; return 1; }
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 &
  pid=$!
  if ! read -r -t 60 mapped painted <&"$watch_out"; then
    echo "$name: no window" >&2; kill "$pid" "$WATCH_PID" 2>/dev/null; return 1
  fi
  wait "$WATCH_PID" 2>/dev/null || true
  echo "$name $(( mapped / 1000 - start )) $(( painted / 1000 - start ))" >> "$starts"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
