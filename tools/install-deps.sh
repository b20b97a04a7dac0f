#!/usr/bin/env bash
# Installs the Debian packages that are missing for a set, the one place
# where the project's scripts install any:
#   run       building and running the timer (the default)
#   test      also every test (./test.sh)
#   bench     also the benchmarks (bench/)
#   windows   the Windows cross-build's libraries (tools/windows/build-deps.sh)
# Idempotent and non-interactive; uses sudo when not root.
#   tools/install-deps.sh [SET]
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libsdl2-dev libpulse-dev
            libjpeg62-turbo-dev libfontconfig-dev)
run_pkgs=(qt6-wayland qt6-translations-l10n)
test_pkgs=(libgtest-dev fonts-noto-cjk xvfb xauth xdotool openbox wmctrl trayer faketime imagemagick x11-utils
           clang libclang-rt-14-dev dpkg-dev
           pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio-utils dbus-bin dbus-daemon
           lintian desktop-file-utils appstream debootstrap
           weston haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
           at-spi2-core python3-pyatspi orca libglib2.0-bin
           g++-mingw-w64-x86-64-posix ninja-build wine64 nsis zip python3-pefile)
# The references and the second sound server of the benchmarks, and the X
# damage events their start-up clock (bench/WindowWatch.cpp) reads.
bench_pkgs=(gnome-clocks dbus-x11 pulseaudio libxcb-damage0-dev)
# Debian's mingw-w64 and Qt's host tools; the sources are unpacked with
# dpkg-source.
windows_pkgs=(g++-mingw-w64-x86-64-posix ninja-build cmake dpkg-dev qt6-base-dev qt6-base-dev-tools xz-utils)

case ${1:-run} in
  run) want=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  test) want=("${build_pkgs[@]}" "${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  bench) want=("${build_pkgs[@]}" "${run_pkgs[@]}" "${test_pkgs[@]}" "${bench_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  *) echo "tools/install-deps.sh: no set '$1' (run, test, bench, windows)" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
