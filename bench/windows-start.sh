#!/usr/bin/env bash
# The Windows build under Wine beside a bare Qt window built the same way
# (floor_window.exe: one QLabel, the same static Qt): start-up to the map and
# to the first paint (X server events, bench/WindowWatch.cpp), then memory
# and idle CPU. Wine's own processes (wineserver, its desktop helper) run
# throughout, as Windows' do, and are not counted.
#   bench/windows-start.sh [RUNS]      (RUNS=3, STARTS=10, IDLE_SECONDS=30 by default)
# Needs build-windows (./test.sh windows makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-${RUNS:-3}}
STARTS=${STARTS:-10}
IDLE_SECONDS=${IDLE_SECONDS:-30}

if [ -z "${VANTOLI_BENCH_SESSION:-}" ]; then
  tools/install-deps.sh bench
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target window_watch >/dev/null
  cmake --build build-windows --target vantoli-timer floor_window >/dev/null
  export VANTOLI_BENCH_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi

source tools/lib/scratch.sh
source tools/lib/display.sh
source tools/lib/timer.sh
source bench/lib.sh
start_display "$WORK" || fail "$DISPLAY_ERROR"
source tools/windows/wine-env.sh
use_project_prefix
export SDL_AUDIODRIVER=dummy
# Wine's tray windows are narrower.
export WATCH_MIN_WIDTH=400
timer=build-windows/vantoli-timer.exe
floor=build-windows/bench/floor_window.exe
starts=$WORK/starts
results=$WORK/results
trap 'wineserver -k 2>/dev/null; cleanup' EXIT
# Wine's server and desktop helper up before the first launch, and kept.
wineserver -p
wine64 cmd /c exit >/dev/null 2>&1 || true

field() { awk -v f="$2" '$1 == f {print $2}' "/proc/$1/$3"; }
cpu_ms() { awk '{s += $14 + $15} END {print s * 10}' /proc/"$1"/task/*/stat 2>/dev/null; }
measure() { # name, exe
  start_timer --by-pid --mapped --wait 60 --output /dev/null --what "$1" -- wine64 "$2"
  local pid=$TIMER_PID
  sleep 5
  local rss pss before after threads
  rss=$(field "$pid" Rss: smaps_rollup)
  pss=$(field "$pid" Pss: smaps_rollup)
  before=$(cpu_ms "$pid")
  sleep "$IDLE_SECONDS"
  after=$(cpu_ms "$pid")
  threads=$(field "$pid" Threads: status)
  echo "$1 $rss $pss $(( after - before )) $threads" >> "$results"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  forget_pid "$pid"
  sleep 1
}

# One of each first, not counted: the files into the page cache.
startup warm wine64 "$timer"; startup warm wine64 "$floor"; : > "$starts"
echo "Start-up under Wine: $STARTS launches of each, alternating"
for _ in $(seq "$STARTS"); do
  startup timer wine64 "$timer"
  startup floor wine64 "$floor"
done
echo "Footprint under Wine: $RUNS runs of each, ${IDLE_SECONDS}s idle each"
for _ in $(seq "$RUNS"); do
  measure timer "$timer"
  measure floor "$floor"
done
python3 - "$starts" "$results" "$IDLE_SECONDS" <<'PY'
import statistics, sys
starts = [l.split() for l in open(sys.argv[1])]
rows = [l.split() for l in open(sys.argv[2])]
def cell(vals, f=lambda v: f"{v:.1f}"):
    return f"{f(statistics.median(vals))} ({f(min(vals))}–{f(max(vals))})", statistics.median(vals)
print("| under Wine | timer.exe | floor_window.exe | ratio |")
print("|---|---|---|---|")
for title, i in (("start-up to the first paint (ms)", 2), ("start-up to the window's map (ms)", 1)):
    t, tm = cell([int(r[i]) / 1000 for r in starts if r[0] == "timer"])
    f, fm = cell([int(r[i]) / 1000 for r in starts if r[0] == "floor"])
    print(f"| {title} | {t} | {f} | {tm / fm:.2f} |")
for title, i, scale in (("RSS 5 s after the window (MiB)", 1, 1024), ("PSS 5 s after the window (MiB)", 2, 1024),
                        (f"CPU over {sys.argv[3]} s idle (ms)", 3, 1), ("threads", 4, 1)):
    t, tm = cell([float(r[i]) / scale for r in rows if r[0] == "timer"])
    f, fm = cell([float(r[i]) / scale for r in rows if r[0] == "floor"])
    print(f"| {title} | {t} | {f} | {tm / fm:.2f} |" if fm else f"| {title} | {t} | {f} | - |")
PY
