#!/usr/bin/env bash
# The installer (NSIS) and the portable .zip of a built executable, with the
# licences of Qt (with where its source and the build are), SDL,
# libjpeg-turbo and the embedded face, into DIST.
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
# The LGPL's terms for a static Qt: where its source and the build are, so
# that a user can rebuild the program against another Qt.
qt_source=$(basename "$(newest "$cache/src/qt6-base-*")")
cat > "$stage/licenses/Qt-NOTICE.txt" <<NOTICE
vantoli-timer.exe contains Qt ${qt_source#qt6-base-} (its qtbase module), linked
statically, under the GNU Lesser General Public License version 3
(Qt-LGPL-3.0.txt in this folder).

Qt's source is Debian's source package qt6-base, version ${qt_source#qt6-base-}
("apt-get source qt6-base" on Debian 12).

The timer's own source comes with its build scripts: tools/windows/build-deps.sh
builds this Qt from that package, and tools/windows/package.sh builds this
program against it. To use another Qt, change the source or the configure
line in tools/windows/build-deps.sh (the cache is keyed by both) and run
tools/windows/package.sh again. The source is available from the maker,
http://www.example.com/, on request.
NOTICE

makensis -V2 -DVERSION="$version" -DEXE="$exe" -DLICENSES="$stage/licenses" -DICON="$root/resources/icon.ico" \
  -DOUTFILE="$dist/vantoli-timer-$version-setup.exe" "$root/resources/package/installer.nsi"
mkdir -p "$stage/vantoli-timer-$version"
cp "$exe" "$stage/vantoli-timer-$version/vantoli-timer.exe"
cp -r "$stage/licenses" "$stage/vantoli-timer-$version/"
rm -f "$dist/vantoli-timer-$version-windows-x64.zip"
(cd "$stage" && zip -qr -X "$dist/vantoli-timer-$version-windows-x64.zip" "vantoli-timer-$version")
