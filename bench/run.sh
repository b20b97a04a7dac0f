#!/usr/bin/env bash
# The benchmark: the real timer beside references, the minimal Qt window
# (the floor any Qt program pays) and GNOME Clocks, alternating in one run
# under Xvfb; then the voice path through SDL's disk driver and through a
# PulseAudio server with a null sink; with SPEECH_SECONDS set, the speech
# matrix of bench/speech.sh too (buffer sizes x paths x load, beside pacat).
#   bench/run.sh [RUNS]      (RUNS=5, IDLE_SECONDS=60, STARTS=20 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-${RUNS:-5}}
IDLE_SECONDS=${IDLE_SECONDS:-60}
STARTS=${STARTS:-20}

if [ -z "${VANTOLI_BENCH_SESSION:-}" ]; then
  tools/install-deps.sh bench
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target vantoli-timer floor_window voice_bench window_watch >/dev/null
  export VANTOLI_BENCH_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi

source tools/lib/scratch.sh
source tools/lib/display.sh
source tools/lib/timer.sh
source bench/lib.sh
start_display "$WORK" || fail "$DISPLAY_ERROR"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
results=$WORK/results
starts=$WORK/starts

# Per thread: id, on-CPU nanoseconds, context switches. Threads come and go
# (Qt's pool threads expire after 30 idle seconds), so deltas are taken per
# thread and a thread that ended counts only until its last reading.
per_thread() {
  for t in /proc/"$1"/task/*; do
    [ -r "$t/schedstat" ] || continue
    echo "${t##*/} $(awk '{print $1}' "$t/schedstat" 2>/dev/null) $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null)"
  done
}
delta() { # before-file after-file -> "cpu_ms switches"
  awk 'NR == FNR {c[$1] = $2; s[$1] = $3; next} {dc += $2 - c[$1]; ds += $3 - s[$1]} END {printf "%d %d", dc / 1000000, ds}' "$1" "$2"
}
field() { awk -v f="$2" '$1 == f {print $2}' "/proc/$1/$3"; }

measure() { # name, command...
  local name=$1; shift
  local pid
  start_timer --by-pid --mapped --wait 30 --output /dev/null --what "$name" -- "$@"
  pid=$TIMER_PID
  sleep 5
  local rss pss
  rss=$(field "$pid" Rss: smaps_rollup)
  pss=$(field "$pid" Pss: smaps_rollup)
  per_thread "$pid" > "$results.before"
  sleep "$IDLE_SECONDS"
  per_thread "$pid" > "$results.after"
  local threads audio
  threads=$(field "$pid" Threads: status)
  audio=$(cat /proc/"$pid"/task/*/comm | grep -ciE 'audio|sdl' || true)
  echo "$name $rss $pss $(delta "$results.before" "$results.after") $threads $audio" >> "$results"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  forget_pid "$pid"
  sleep 1
}

# The target is on the first paint: a window is blank until then, and the
# floor maps before it has loaded a single font.
echo "Start-up: $STARTS launches of each, alternating"
for _ in $(seq "$STARTS"); do
  startup timer build/vantoli-timer
  startup floor build/bench/floor_window
done
python3 - "$starts" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
med = {}
print("| start-up (ms) | timer | floor |")
print("|---|---|---|")
for title, i in (("to the first paint", 2), ("to the window's map", 1)):
    cells = []
    for n in ("timer", "floor"):
        vals = [int(r[i]) / 1000 for r in rows if r[0] == n]
        med[(n, i)] = statistics.median(vals)
        cells.append(f"{med[(n, i)]:.1f} ({min(vals):.1f}–{max(vals):.1f})")
    print(f"| {title} | {' | '.join(cells)} |")
print(f"\nstart-up timer/floor to the first paint: {med[('timer', 2)] / med[('floor', 2)]:.2f} (target <= 1.3); "
      f"to the map: {med[('timer', 1)] / med[('floor', 1)]:.2f} (target <= 1.4)\n")
PY

echo "Footprint: $RUNS runs of each, alternating, ${IDLE_SECONDS}s idle each"
for run in $(seq "$RUNS"); do
  measure timer build/vantoli-timer
  measure floor build/bench/floor_window
  measure cjk-floor build/bench/floor_window cjk
  measure clocks gnome-clocks
  echo "  run $run done"
done

python3 - "$results" "$IDLE_SECONDS" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
idle = sys.argv[2]
names = ["timer", "floor", "cjk-floor", "clocks"]
cols = [("RSS 5 s after the window", "MiB", 1),
        ("PSS 5 s after the window", "MiB", 2), (f"CPU over {idle} s idle", "ms", 3),
        (f"context switches over {idle} s", "", 4), ("threads while idle", "", 5),
        ("audio threads while idle", "", 6)]
def fmt(v, unit):
    return f"{v / 1024:.1f}" if unit == "MiB" else f"{v:g}"
med = {}
print(f"| figure | {' | '.join(names)} |")
print("|---|" + "---|" * len(names))
for title, unit, i in cols:
    cells = []
    for n in names:
        vals = [float(r[i]) for r in rows if r[0] == n]
        if not vals:
            cells.append("-"); continue
        m = statistics.median(vals)
        med[(n, i)] = m
        cells.append(f"{fmt(m, unit)} ({fmt(min(vals), unit)}–{fmt(max(vals), unit)})")
    print(f"| {title}{' (' + unit + ')' if unit else ''} | {' | '.join(cells)} |")
if ("floor", 1) in med and ("timer", 1) in med:
    print(f"\nRSS timer/floor: {med[('timer', 1)] / med[('floor', 1)]:.2f} (target <= 1.2); "
          f"timer idle CPU: {med[('timer', 3)]:g} ms (target <= 20 per 60 s)")
PY

echo
echo "Voice path, SDL disk driver:"
SDL_AUDIODRIVER=disk build/bench/voice_bench 2>/dev/null
echo
echo "Voice path, the timer's stream on a PulseAudio null sink recorded from its monitor:"
export PULSE_RUNTIME_PATH=$WORK/pulse
mkdir -p "$PULSE_RUNTIME_PATH"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
  --load="module-null-sink sink_name=bench rate=48000 channels=2" \
  --load="module-native-protocol-unix" >/dev/null 2>&1 &
pa=$!
pids+=("$pa")
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink bench
env -u SDL_AUDIODRIVER build/bench/voice_bench --pulse bench.monitor 2>/dev/null || echo "pulse run failed"
kill $pa 2>/dev/null || true

if [ -n "${SPEECH_SECONDS:-}" ]; then
  echo
  echo "Speech through real sound servers:"
  bench/speech.sh "$SPEECH_SECONDS"
fi
