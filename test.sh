#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite on a
# plain build (end-to-end runs under Xvfb included), then again built with
# AddressSanitizer + UndefinedBehaviorSanitizer and with ThreadSanitizer (the
# sound channel's run through a real server too), then libFuzzer, then the
# Windows build's unit and end-to-end tests under Wine. With
# STRESS_BUILD_ONLY=1 it only builds (tests/stress.sh).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc)
only_build=${STRESS_BUILD_ONLY:-}
source tests/sanitizers/env.sh

build() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}
run() { [ -n "$only_build" ] || ctest "$@" -j"$jobs" --output-on-failure; }

build build
run --test-dir build
build build-asan -DVANTOLI_SANITIZE=address,undefined
run --test-dir build-asan -LE "e2e|soak"
build build-tsan -DVANTOLI_SANITIZE=thread
run --test-dir build-tsan -LE "e2e|soak"
# The channel's own threads against a real sound server's: its tests through
# PipeWire, under ThreadSanitizer too.
run --test-dir build-tsan -R '^e2e\.sound_channel$'

# libFuzzer on the wave validation and the whole-number conversion, about a
# minute each.
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_SECONDS=60 >/dev/null
cmake --build build-fuzz -j"$jobs"
run --test-dir build-fuzz

# The Windows build: its static Qt, SDL2 and libjpeg-turbo are built from
# Debian's sources the first time (about 20 minutes on 2 cores) and cached
# under ~/.cache/vantoli-timer/; then the program and its tests, run under
# Wine.
deps=$(tools/windows/build-deps.sh | tail -n 1)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw64.cmake" -DCMAKE_PREFIX_PATH="$deps" -DQT_HOST_PATH=/usr \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tools/windows/wine.sh" \
  -DVANTOLI_HOST_CAPTURE_CLIPS="$PWD/build/tests/capture_clips" -DVANTOLI_HOST_PROGRAM="$PWD/build/vantoli-timer" >/dev/null
cmake --build build-windows -j"$jobs"
run --test-dir build-windows
