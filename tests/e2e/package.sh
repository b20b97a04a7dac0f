#!/usr/bin/env bash
# Builds the .deb, checks it (lintian without errors, the desktop entry and
# the metainfo valid), unpacks it into a scratch root and starts the program
# installed there.
source "$(dirname "$0")/lib.sh"
: "${BUILD_DIR:?}"

cpack -G DEB -B "$WORK/pkg" --config "$BUILD_DIR/CPackConfig.cmake" >/dev/null || fail "cpack"
deb=$(ls "$WORK"/pkg/*.deb | head -n 1)
[ -n "$deb" ] || fail "no package"
cp "$deb" "$E2E_OUT/"
root=$WORK/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/vantoli-timer usr/share/applications/vantoli-timer.desktop \
         usr/share/icons/hicolor/32x32/apps/vantoli-timer.png usr/share/icons/hicolor/256x256/apps/vantoli-timer.png; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
grep -q '^Exec=vantoli-timer$' "$root/usr/share/applications/vantoli-timer.desktop" || fail "desktop entry"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "no Qt dependency recorded"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-2.0-0 || fail "no SDL dependency recorded (it is loaded, not linked)"
for f in usr/share/doc/vantoli-timer/copyright usr/share/doc/vantoli-timer/changelog.gz usr/share/doc/vantoli-timer/OFL.txt \
         usr/share/man/man1/vantoli-timer.1.gz usr/share/metainfo/vantoli-timer.metainfo.xml; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
desktop-file-validate "$root/usr/share/applications/vantoli-timer.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/vantoli-timer.metainfo.xml" >/dev/null \
  || fail "metainfo does not validate: $(appstreamcli validate --no-net "$root/usr/share/metainfo/vantoli-timer.metainfo.xml")"
# lintian: no errors (warnings are shown).
lint=$(lintian --allow-root "$deb" 2>&1 || true)
echo "$lint"
echo "$lint" | grep -q '^E:' && fail "lintian reports errors"

start_timer --mapped --what "the installed program" -- env SDL_AUDIODRIVER=dummy "$root/usr/bin/vantoli-timer"
pid=$TIMER_PID
wmctrl -c "$TITLE"
expect_exit_zero "$pid"
echo "package: ok ($(basename "$deb"))"
