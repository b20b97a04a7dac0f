#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite on a
# plain build (end-to-end runs under Xvfb included), then again built with
# AddressSanitizer + UndefinedBehaviorSanitizer and with ThreadSanitizer (the
# sound channel's run through a real server too), then libFuzzer, then the
# Windows build's unit and end-to-end tests under Wine (tests/suites.sh).
# With STRESS_BUILD_ONLY=1 it only builds (tests/stress.sh).
#   ./test.sh               every stage, in that order
#   ./test.sh STAGE...      only these: plain asan tsan tsan-server fuzz windows
set -euo pipefail
cd "$(dirname "$0")"
source tests/suites.sh
stages=("$@")
[ ${#stages[@]} -gt 0 ] || mapfile -t stages < <(suite_names)
for stage in "${stages[@]}"; do
  suite "$stage" || { echo "./test.sh: no stage '$stage' (stages: $(suite_names | tr '\n' ' '))" >&2; exit 2; }
done

tools/install-deps.sh test
jobs=$(nproc)
only_build=${STRESS_BUILD_ONLY:-}
source tests/sanitizers/env.sh

for stage in "${stages[@]}"; do
  build_suite "$stage"
  [ -n "$only_build" ] || ctest --test-dir "$suite_dir" "${suite_args[@]}" -j"$jobs" --output-on-failure
done
