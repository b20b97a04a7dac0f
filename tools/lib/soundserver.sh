# A private PipeWire server with pipewire-pulse, as on most desktops: a null
# sink as the default output, its monitor recorded with parec. Sourced after
# scratch.sh, inside a D-Bus session of the run's own, by the end-to-end
# tests and the speech benchmarks; stop_recorder needs $CAPTURE_CLIPS.
export XDG_RUNTIME_DIR=$WORK/run
# pulse/ made beforehand: a client polling for the server makes it too, and
# pipewire-pulse gives up when it appears between its own check and mkdir.
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
server_pids=()
recorder_pid=""
# Cycles the graph is held to (frames), when set: the end-to-end tests hold it
# to 2048. A cycle whose follower is not ready in time is lost to every
# stream, and on a small virtual machine a stall of the server's real-time
# threads loses a 512- or 1024-frame cycle now and then (both parec and
# pw-record hear the same silence); a 43 ms cycle rides them out. The
# benchmarks keep the server's own choice.
server_quantum=${server_quantum:-}

start_server() {
  pipewire >>"$WORK/server.log" 2>&1 &
  server_pids=($!)
  # Its clients come once it answers: one that comes earlier gives up.
  local end=$(( $(date +%s) + 30 ))
  until pw-cli info 0 >/dev/null 2>&1 || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  pw-cli info 0 >/dev/null 2>&1 || fail "pipewire did not start: $(tail -n 20 "$WORK/server.log")"
  end=$(( $(date +%s) + 30 ))
  wireplumber >>"$WORK/server.log" 2>&1 &
  server_pids+=($!)
  pipewire-pulse >>"$WORK/server.log" 2>&1 &
  server_pids+=($!)
  pids+=("${server_pids[@]}")
  until pactl info >/dev/null 2>&1 || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  pactl info >/dev/null 2>&1 || fail "the sound server did not start: $(tail -n 20 "$WORK/server.log")"
  pactl load-module module-null-sink sink_name=e2e rate=48000 channels=2 >/dev/null || fail "no null sink"
  # The module is loaded before its sink is in the graph: made the default
  # only once the server lists it (a busy machine showed the gap).
  end=$(( $(date +%s) + 30 ))
  until pactl list short sinks 2>/dev/null | awk '{print $2}' | grep -qx e2e || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  pactl set-default-sink e2e || fail "could not make the null sink the default: $(pactl list short sinks 2>&1 | tr '\n' ' ')"
  if [ -n "$server_quantum" ]; then
    pw-metadata -n settings 0 clock.force-quantum "$server_quantum" >/dev/null || fail "the graph's cycle could not be set"
  fi
}

stop_server() {
  stop_recorder
  kill "${server_pids[@]}" 2>/dev/null || true
  for p in "${server_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  server_pids=()
}

# Records the null sink's monitor into $1: 16-bit stereo at 48 kHz, whose
# sample positions are the server's clock. Meanwhile, on PipeWire,
# pw-profiler keeps the graph's own account of its cycles; stop_recorder
# leaves in $graph_lost how many cycles a stream in the graph lost
# (capture_clips --graph-losses), or "-" on a server with no such graph.
start_recorder() {
  parec -d e2e.monitor --raw --format=s16le --rate=48000 --channels=2 --latency-msec=20 >"$1" &
  recorder_pid=$!
  pids+=("$recorder_pid")
  # Recording has begun once the file grows.
  local end=$(( $(date +%s) + 20 ))
  until [ -s "$1" ] || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  [ -s "$1" ] || fail "the recorder got nothing"
  recording=$1
  recording_from=$(date +%s%3N)
  profiler_pid=""
  pw-cli info 0 >/dev/null 2>&1 || return 0
  profiler_dir=$(mktemp -d "$WORK/graph.XXXX")
  (cd "$profiler_dir" && exec pw-profiler >/dev/null 2>&1) &
  profiler_pid=$!
  pids+=("$profiler_pid")
  end=$(( $(date +%s) + 20 ))
  until [ -s "$profiler_dir/profiler.log" ] || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  [ -s "$profiler_dir/profiler.log" ] || fail "the graph's profiler logged nothing"
}

# By the recorder's own clock: the recording covers the time until now and
# half a second more, what the server may still hold. A recorder that lags on
# a busy machine is waited for, not cut short.
stop_recorder() {
  [ -n "$recorder_pid" ] || return 0
  local want=$(( ($(date +%s%3N) - recording_from + 500) * 192 )) end=$(( $(date +%s) + 20 ))
  until [ "$(stat -c %s "$recording")" -ge "$want" ] || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  kill -INT "$recorder_pid" $profiler_pid 2>/dev/null || true
  wait "$recorder_pid" $profiler_pid 2>/dev/null || true
  recorder_pid=""
  graph_lost=-
  [ -z "$profiler_pid" ] || graph_lost=$("$CAPTURE_CLIPS" --graph-losses "$profiler_dir/profiler.log" | cut -d' ' -f1)
}
