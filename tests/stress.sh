#!/usr/bin/env bash
# Runs the whole suite N times (default 3) with a busy loop on every core, and
# prints each run's failures. A test that fails here fails at random
# elsewhere: mend its cause.
#   tests/stress.sh [N]              every test, as ./test.sh runs them
#   SUITES="tsan asan" tests/stress.sh 10   only the sanitizer unit suites
# Builds with ./test.sh's settings first (installing what is missing).
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
suites=${SUITES:-"plain asan tsan tsan-server fuzz windows"}
logs=$(mktemp -d)

# Builds only: the suites run below, under load.
STRESS_BUILD_ONLY=1 ./test.sh || exit 1
source tests/sanitizers/env.sh

busy=()
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT

failed_runs=0
for run in $(seq "$runs"); do
  start=$(date +%s)
  bad=""
  for suite in $suites; do
    case $suite in
      plain) dir=build; args=() ;;
      asan) dir=build-asan; args=(-LE "e2e|soak") ;;
      tsan) dir=build-tsan; args=(-LE "e2e|soak") ;;
      tsan-server) dir=build-tsan; args=(-R '^e2e\.sound_channel$') ;;
      fuzz) dir=build-fuzz; args=() ;;
      windows) dir=build-windows; args=() ;;
      *) echo "unknown suite $suite"; exit 2 ;;
    esac
    log=$logs/run$run-$suite.log
    if ! ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure "${args[@]}" >"$log" 2>&1; then
      bad+=" $suite"
      echo "run $run, $suite: failed ($log)"
      sed -n '/The following tests FAILED/,$p' "$log"
    fi
  done
  echo "run $run: $([ -z "$bad" ] && echo passed || echo "failed:$bad") in $(( $(date +%s) - start ))s"
  [ -n "$bad" ] && failed_runs=$((failed_runs + 1))
done
echo "stress: $((runs - failed_runs)) of $runs runs passed with $(nproc) busy loops; logs in $logs"
[ "$failed_runs" -eq 0 ]
