# A run's scratch: a folder ($WORK) and the processes started for the run
# ($pids), all ended and removed at exit; and fail. Sourced first by every
# script that uses tools/lib/.
WORK=$(mktemp -d)
pids=()

fail() { echo "FAIL: $*" >&2; exit 1; }

# A process reaped by its script leaves $pids: its number may be another
# process's by the end of the run.
forget_pid() {
  local p kept=()
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  pids=("${kept[@]}")
}

cleanup() {
  local p end
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # Waited for: an X server still on its way out removes its socket, which
  # may by then belong to the next run's server of the same number. A
  # process that does not end on SIGTERM (a hung program under test) is
  # killed after 10 s.
  end=$(( $(date +%s) + 10 ))
  for p in "${pids[@]}"; do
    while kill -0 "$p" 2>/dev/null && [ "$(date +%s)" -le "$end" ]; do sleep 0.1; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf --one-file-system "$WORK"
}
trap cleanup EXIT
