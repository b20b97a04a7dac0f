#!/usr/bin/env bash
# Runs the whole suite N times (default 3) with a busy loop on every core, and
# prints each run's failures. A test that fails here fails at random
# elsewhere: mend its cause.
#   tests/stress.sh [N]              every test, as ./test.sh runs them
#   SUITES="tsan asan" tests/stress.sh 10   only the sanitizer unit suites
# Builds with ./test.sh's settings first (installing what is missing); the
# suites are ./test.sh's (tests/suites.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
source tests/suites.sh
runs=${1:-3}
suites=${SUITES:-$(suite_names | tr '\n' ' ')}
for suite in $suites; do suite "$suite" || { echo "unknown suite $suite"; exit 2; }; done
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
    suite "$suite"
    log=$logs/run$run-$suite.log
    if ! ctest --test-dir "$suite_dir" -j"$(nproc)" --output-on-failure "${suite_args[@]}" >"$log" 2>&1; then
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
