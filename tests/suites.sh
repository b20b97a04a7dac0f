# The suites, in the order ./test.sh builds and runs them; tests/stress.sh
# runs them again under load. Sourced from the project root.
#   name         build folder    built by   ctest arguments
SUITE_TABLE='
plain          build           plain
asan           build-asan      asan       -LE e2e|soak
tsan           build-tsan      tsan       -LE e2e|soak
tsan-server    build-tsan      tsan       -R ^e2e\.sound_channel$
fuzz           build-fuzz      fuzz
windows        build-windows   windows
'
# tsan-server: the sound channel's own threads against a real sound
# server's: its tests through PipeWire, under ThreadSanitizer too.

suite_names() { awk 'NF { print $1 }' <<<"$SUITE_TABLE"; }

# Sets suite_dir, suite_builder and suite_args for a suite; fails for an
# unknown name.
suite() { # name
  local row
  while read -r -a row; do
    [ "${row[0]:-}" = "$1" ] || continue
    suite_dir=${row[1]} suite_builder=${row[2]}
    suite_args=("${row[@]:3}")
    return 0
  done <<<"$SUITE_TABLE"
  return 1
}

# Builds a suite's folder, once a run: suites that share a folder share
# its build.
declare -A SUITE_BUILT=()
build_suite() { # name
  suite "$1"
  [ -z "${SUITE_BUILT[$suite_dir]:-}" ] || return 0
  "build_$suite_builder" "$suite_dir"
  SUITE_BUILT[$suite_dir]=1
}

cmake_build() { # folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
build_plain() { cmake_build "$1"; }
build_asan() { cmake_build "$1" -DVANTOLI_SANITIZE=address,undefined; }
build_tsan() { cmake_build "$1" -DVANTOLI_SANITIZE=thread; }

# libFuzzer on the wave validation and the whole-number conversion, about a
# minute each.
build_fuzz() { # folder
  cmake -S tests/fuzz -B "$1" -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_SECONDS=60 >/dev/null
  cmake --build "$1" -j"$(nproc)"
}

# The Windows build: its static Qt, SDL2 and libjpeg-turbo are built from
# Debian's sources the first time (about 20 minutes on 2 cores) and cached
# under ~/.cache/vantoli-timer/; then the program and its tests, run under
# Wine. Its tests hold it against the plain build's program and
# capture_clips, brought up to date here when the plain suite was not built
# in this run.
build_windows() { # folder
  local deps
  if [ -z "${SUITE_BUILT[build]:-}" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)" --target vantoli-timer capture_clips
  fi
  deps=$(tools/windows/build-deps.sh | tail -n 1)
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw64.cmake" -DCMAKE_PREFIX_PATH="$deps" -DQT_HOST_PATH=/usr \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tools/windows/wine.sh" \
    -DVANTOLI_HOST_CAPTURE_CLIPS="$PWD/build/tools/capture/capture_clips" -DVANTOLI_HOST_PROGRAM="$PWD/build/vantoli-timer" >/dev/null
  cmake --build "$1" -j"$(nproc)"
}
