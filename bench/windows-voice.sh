#!/usr/bin/env bash
# The Windows build's voice path under Wine, through each of the SDL drivers
# Windows offers (WASAPI, DirectSound, the platform's wave calls), into a
# private PipeWire server's null sink recorded with parec: the silence at a
# phrase's joins, a cut at the device, a countdown tick to its first sample.
#   bench/windows-voice.sh [DRIVERS]     (default: "wasapi directsound winmm")
# Needs build-windows (./test.sh makes it) and the host build's capture_clips.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VANTOLI_BENCH_SESSION:-}" ]; then
  cmake --build build-windows --target voice_bench >/dev/null
  cmake --build build --target capture_clips >/dev/null
  export VANTOLI_BENCH_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
export VANTOLI_EXE=$PWD/build-windows/bench/voice_bench.exe CAPTURE_CLIPS=$PWD/build/tools/capture/capture_clips
DRIVERS=${1:-"wasapi directsound winmm"}
source tools/lib/scratch.sh
source tools/lib/display.sh
source tools/lib/soundserver.sh
start_display "$WORK" || fail "$DISPLAY_ERROR"
source tools/windows/wine-env.sh
use_project_prefix

start_server
for driver in $DRIVERS; do
  raw=$WORK/$driver.raw stamps=$WORK/$driver.stamps
  parec -d e2e.monitor --raw --format=s16le --rate=48000 --channels=2 --latency-msec=2 \
    | python3 bench/windows_voice.py record "$raw" "$stamps" &
  recorder=$!
  until [ -s "$raw" ]; do sleep 0.05; done
  echo "== SDL's $driver driver, through Wine's sound into pipewire-pulse"
  SDL_AUDIODRIVER=$driver QT_FORCE_STDERR_LOGGING=1 QT_LOGGING_RULES="vantoli.voice.debug=true" wine64 "$VANTOLI_EXE" --marks \
    >"$WORK/$driver.marks" 2>"$WORK/$driver.log" || echo "voice_bench ended with $?"
  grep -v '^mark ' "$WORK/$driver.marks" || true
  grep -m1 'device open' "$WORK/$driver.log" || true
  pkill -f 'parec -d e2e.monitor' || true
  wait "$recorder" || true
  python3 bench/windows_voice.py judge "$raw" "$stamps" "$WORK/$driver.marks" "$CAPTURE_CLIPS"
  use_project_prefix
done
