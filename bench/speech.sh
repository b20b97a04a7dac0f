#!/usr/bin/env bash
# Speech through real sound servers: a looping countdown from 5 (one count a
# second) recorded from a null sink's monitor, each utterance compared with
# its clip sample by sample. Prints a row per device buffer size x path x
# load: utterances, how many were damaged (a dropout, or not heard whole),
# and the spacing of the counts by the recorder's clock.
#   bench/speech.sh [SECONDS]     (FRAMES="480 1024 2048 4096" PATHS=... LOADS="idle busy")
# Paths: pipewire-pulse and pulseaudio (the timer's own stream on PipeWire's
# pulse server or on the PulseAudio daemon, as shipped); sdl-pulse and
# sdl-pipewire (SDL's pulseaudio and pipewire backends on PipeWire, with a
# device buffer of FRAMES); and for comparison pacat and pacat-10ms (a pacat
# per count on pipewire-pulse, with its default buffering or
# --latency-msec=10).
# Then, per path and load, the delays through the server with the shipped
# buffer (voice_bench --pulse): a countdown tick to its first sample out of
# the server, with the device closed and open, and a clip's cut-off.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
FRAMES=${FRAMES:-"480 1024 2048 4096"}
PATHS=${PATHS:-"pipewire-pulse pulseaudio sdl-pulse sdl-pipewire pacat pacat-10ms"}
LOADS=${LOADS:-"idle busy"}

if [ -z "${VANTOLI_SPEECH_SESSION:-}" ]; then
  tools/install-deps.sh bench
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target vantoli-timer capture_clips voice_bench >/dev/null
  export VANTOLI_SPEECH_SESSION=1 VANTOLI_EXE=$PWD/build/vantoli-timer CAPTURE_CLIPS=$PWD/build/tools/capture/capture_clips
  export VOICE_BENCH=$PWD/build/bench/voice_bench
  exec dbus-run-session -- bash "$0" "$@"
fi
source tools/lib/scratch.sh
source tools/lib/display.sh
source tools/lib/timer.sh
source tools/lib/soundserver.sh
start_display "$WORK" || fail "$DISPLAY_ERROR"
export QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION

start_pulseaudio() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    --load="module-native-protocol-unix" --load="module-null-sink sink_name=e2e rate=48000 channels=2" \
    --load="module-always-sink" >>"$WORK/server.log" 2>&1 &
  server_pids=($!)
  pids+=($!)
  local end=$(( $(date +%s) + 20 ))
  until pactl info >/dev/null 2>&1 || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
  pactl set-default-sink e2e || fail "no null sink"
}

# The server for a path, SDL's driver for it in $driver (none: the timer's
# own stream), and for "busy" a busy loop on each core (their pids in $busy).
start_path() { # path, load
  if [ "$1" = pulseaudio ]; then start_pulseaudio; else start_server; fi
  driver=
  pacat_options=()
  case $1 in
    sdl-pulse) driver=pulseaudio ;;
    sdl-pipewire) driver=pipewire ;;
    pacat-10ms) pacat_options=(--latency-msec=10) ;;
  esac
  busy=()
  if [ "$2" = busy ]; then
    for _ in $(seq "$(nproc)"); do (while :; do :; done) & busy+=($!); pids+=($!); done
  fi
  return 0
}

# "ran dry": the server's queue for the timer's stream ran out while the
# timer still held the rest of a clip (the server reports each time it runs
# out; the timer tells those inside a clip from the one after each clip).
# "graph lost": cycles a stream in the graph missed, by the graph's own
# profiler (pw-profiler) while the recorder ran: the server's losses.
echo "| buffer (frames) | path | load | utterances | damaged | ran dry | graph lost (stream cycles) | spacing min–max (ms) |"
echo "|---|---|---|---|---|---|---|---|"
# The count clips 5 to 1 as the server takes them, for pacat.
for n in 1 2 3 4 5; do "$CAPTURE_CLIPS" --convert "$n" "$WORK/clip$n.raw"; done
for path in $PATHS; do
  sizes=-
  case $path in sdl-*) sizes=$FRAMES ;; esac
  for frames in $sizes; do
    for load in $LOADS; do
      start_path "$path" "$load"
      rec=$WORK/rec.raw
      if [ "${path#pacat}" != "$path" ]; then
        start_recorder "$rec"
        for i in $(seq "$SECONDS_EACH"); do
          pacat "${pacat_options[@]}" --raw --format=s16le --rate=48000 --channels=2 "$WORK/clip$(( 5 - (i - 1) % 5 )).raw" &
          sleep 1
        done
        wait $!
        sleep 0.5
        stop_recorder
        utterances=$SECONDS_EACH
        dry=-
      else
        log=$WORK/timer.log
        sdl=(); [ -n "$driver" ] && sdl=(SDL_AUDIODRIVER="$driver" VANTOLI_AUDIO_FRAMES="$frames")
        start_timer --stderr "$log" -- env "${sdl[@]}" QT_LOGGING_RULES="vantoli.voice.debug=true" "$VANTOLI_EXE"
        pid=$TIMER_PID wid=$TIMER_WINDOW
        # Loop: ticks the loop box (the third check box of the first page).
        xdotool mousemove $((X + 44)) $((Y + 212)) click 1
        start_recorder "$rec"
        start_countdown "$wid" 5
        sleep "$SECONDS_EACH"
        # Stopped by its button, and the last count let out before the recorder stops.
        xdotool mousemove $((X + 179)) $((Y + 211)) click 1
        sleep 1.5
        stop_recorder
        kill "$pid"; wait "$pid" 2>/dev/null || true
        forget_pid "$pid"
        utterances=$(grep -c 'began at' "$log" || true)
        dry=-
        if [ -z "$driver" ]; then
          dry=$(grep -c 'the server ran out inside' "$log" || true)
        fi
      fi
      [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}"
      heard=$("$CAPTURE_CLIPS" "$rec")
      whole=$(echo "$heard" | grep -c . || true)
      spacing=$(echo "$heard" | awk 'NR > 1 { d = $2 - prev; if (min == "" || d < min) min = d; if (d > max) max = d } { prev = $2 } END { print min "–" max }')
      echo "| $frames | $path | $load | $utterances | $((utterances - whole)) | $dry | $graph_lost | $spacing |"
      stop_server
    done
  done
done

# The delays, from the recorder's arrival times (its own 2 ms included).
echo
echo "| path | load | tick to first sample, device closed (median / max ms) | device open | device opened a second ahead | cut-off heard |"
echo "|---|---|---|---|---|---|"
figure() { awk -v t="$1" 'index($0, t) == 1 { getline; gsub(/,/, ""); print $2 " / " $4 }' "$2"; }
for path in $PATHS; do
  for load in $LOADS; do
    start_path "$path" "$load"
    if [ "${path#pacat}" != "$path" ]; then
      "$VOICE_BENCH" --pulse e2e.monitor --player "pacat ${pacat_options[*]}" >"$WORK/delays.txt" 2>/dev/null || true
      [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}"
      echo "| $path | $load | $(figure "tick to first sample, a new player" "$WORK/delays.txt") | - | - | - |"
      stop_server
      continue
    fi
    sdl=(); [ -n "$driver" ] && sdl=(SDL_AUDIODRIVER="$driver")
    env "${sdl[@]}" "$VOICE_BENCH" --pulse e2e.monitor >"$WORK/delays.txt" 2>/dev/null || true
    [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}"
    echo "| $path | $load | $(figure "tick to first sample, device closed" "$WORK/delays.txt") |" \
      "$(figure "tick to first sample, device already open" "$WORK/delays.txt") |" \
      "$(figure "tick to first sample, device opened a second ahead" "$WORK/delays.txt") |" \
      "$(figure "cutting play to the cut, out of" "$WORK/delays.txt") |"
    stop_server
  done
done
