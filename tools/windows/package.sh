#!/usr/bin/env bash
# Builds the Windows deliveries in one go: the installer (setup.exe, made by
# NSIS) and a portable .zip of the executable, in build-windows/dist/. Builds
# the libraries first if they are not cached yet (tools/windows/build-deps.sh).
#   tools/windows/package.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh test
deps=$(tools/windows/build-deps.sh | tail -n 1)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw64.cmake" -DCMAKE_PREFIX_PATH="$deps" -DQT_HOST_PATH=/usr \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tools/windows/wine.sh" >/dev/null
cmake --build build-windows --target windows_packages -j"$(nproc)"
ls -l build-windows/dist
