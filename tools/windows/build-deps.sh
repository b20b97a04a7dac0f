#!/usr/bin/env bash
# Builds, once, the libraries the Windows cross-build links statically, from
# Debian's own source packages with Debian's mingw-w64: Qt's base (qtbase),
# SDL2 and libjpeg-turbo. Each is cached under ~/.cache/vantoli-timer/,
# keyed by its source version, the compiler's version and its flags, and
# built again only when one of those changes. Prints a CMake prefix path
# (the three install folders, ';'-separated) on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${VANTOLI_CACHE:-$HOME/.cache/vantoli-timer}
triple=x86_64-w64-mingw32
jobs=$(nproc)
mkdir -p "$cache"

"$here/../install-deps.sh" windows >&2
ccver=$("$triple-g++-posix" -dumpfullversion)

# The source package of the version Debian ships for the host, from the same
# mirror apt already uses (as deb-src), unpacked under the cache. Prints its
# folder.
source_of() { # source package, binary package whose version to take
  local pkg=$1 version dir
  version=$(apt-cache policy "$2" | sed -n 's/^ *Candidate: *//p')
  [ -n "$version" ] && [ "$version" != "(none)" ] || { echo "no version of $2 known to apt" >&2; return 1; }
  dir=$cache/src/$pkg-${version#*:}
  if [ ! -f "$dir/.unpacked" ]; then
    local lists
    lists=$(mktemp -d)
    mkdir -p "$lists/lists/partial" "$lists/sources.list.d"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" > "$lists/sources.list.d/$(basename "$f")"
    done
    touch "$lists/sources.list"
    [ -f /etc/apt/sources.list ] && sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$lists/sources.list"
    local opts=(-o Dir::Etc::SourceList="$lists/sources.list" -o Dir::Etc::SourceParts="$lists/sources.list.d"
                -o APT::Sandbox::User=root
                -o Dir::State::Lists="$lists/lists")
    apt-get "${opts[@]}" update -qq
    rm -rf "$dir"
    mkdir -p "$dir.download"
    (cd "$dir.download" && apt-get "${opts[@]}" source --download-only -qq "$pkg=$version" >/dev/null &&
       dpkg-source -x ./*.dsc "$dir" >/dev/null 2>&1)
    # dpkg-source leaves a copy of the upstream tarball beside the folder.
    rm -rf "$lists" "$dir.download" "$cache/src/${pkg}_"*
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# The install folder for a library built with these inputs; built unless
# already there. The build step runs in a scratch folder with $src and
# $prefix set.
built() { # name, source folder, build function, flags...
  local name=$1 src=$2 step=$3; shift 3
  local key prefix
  key=$(printf '%s\n' "$src" "$ccver" "$*" | sha256sum | cut -c1-12)
  prefix=$cache/$name-mingw64-$key
  if [ ! -f "$prefix/.complete" ]; then
    local work=$cache/build-$name-$key
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    echo "building $name for Windows (once; cached in $prefix)" >&2
    local start=$SECONDS
    (cd "$work" && "$step" "$src" "$prefix" "$@") || { echo "building $name failed; its logs: $work" >&2; return 1; }
    touch "$prefix/.complete"
    rm -rf "$work"
    echo "$name built in $((SECONDS - start)) s" >&2
  fi
  echo "$prefix"
}

log_or_fail() { # log, command...
  local log=$1; shift
  "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
}

qt_step() { # src, prefix, configure flags...
  local src=$1 prefix=$2; shift 2
  local hostcmake
  hostcmake=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep '/cmake/Qt6/Qt6Config.cmake$' | head -1)")")
  log_or_fail configure.log "$src/configure" -prefix "$prefix" "$@" -qt-host-path /usr \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw64.cmake" -DQT_HOST_PATH_CMAKE_DIR="$hostcmake"
  log_or_fail build.log ninja -j"$jobs"
  log_or_fail install.log ninja install
}

cmake_step() { # src, prefix, cmake flags...
  local src=$1 prefix=$2; shift 2
  log_or_fail configure.log cmake -S "$src" -B . -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  log_or_fail build.log ninja -j"$jobs"
  log_or_fail install.log ninja install
}

qt=$(built qt "$(source_of qt6-base qt6-base-dev)" qt_step \
  -release -static -static-runtime -nomake examples -nomake tests -no-pkg-config \
  -no-opengl -no-feature-vulkan -no-feature-sql -no-feature-network -no-feature-printsupport \
  -no-feature-dbus -no-feature-concurrent -no-feature-xml -no-feature-tabletevent -no-icu \
  -no-feature-zstd -no-freetype -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz \
  -qt-doubleconversion)
sdl=$(built sdl2 "$(source_of libsdl2 libsdl2-dev)" cmake_step \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF)
jpeg=$(built jpeg "$(source_of libjpeg-turbo libjpeg62-turbo-dev)" cmake_step \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF)
echo "$qt;$sdl;$jpeg"
