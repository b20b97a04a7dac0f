#!/usr/bin/env bash
# The installer (NSIS) and the portable .zip of a built executable, with the
# licences of Qt, SDL, libjpeg-turbo and the embedded face, into DIST.
#   make-packages.sh EXE VERSION DIST
set -euo pipefail
exe=$1 version=$2 dist=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${VANTOLI_CACHE:-$HOME/.cache/vantoli-timer}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$dist" "$stage/licenses"
newest() { ls -d $1 2>/dev/null | sort | tail -n 1; }
cp "$(newest "$cache/src/qt6-base-*/LICENSES/LGPL-3.0-only.txt")" "$stage/licenses/Qt-LGPL-3.0.txt"
cp "$(newest "$cache/src/libsdl2-*/LICENSE.txt")" "$stage/licenses/SDL2-zlib.txt"
cp "$(newest "$cache/src/libjpeg-turbo-*/LICENSE.md")" "$stage/licenses/libjpeg-turbo.txt"
cp "$root/resources/fonts/OFL.txt" "$stage/licenses/VantoliSong-OFL.txt"

makensis -V2 -DVERSION="$version" -DEXE="$exe" -DLICENSES="$stage/licenses" -DICON="$root/resources/icon.ico" \
  -DOUTFILE="$dist/vantoli-timer-$version-setup.exe" "$root/resources/package/installer.nsi"
mkdir -p "$stage/vantoli-timer-$version"
cp "$exe" "$stage/vantoli-timer-$version/vantoli-timer.exe"
cp -r "$stage/licenses" "$stage/vantoli-timer-$version/"
rm -f "$dist/vantoli-timer-$version-windows-x64.zip"
(cd "$stage" && zip -qr -X "$dist/vantoli-timer-$version-windows-x64.zip" "vantoli-timer-$version")
