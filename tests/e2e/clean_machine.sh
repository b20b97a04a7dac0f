#!/usr/bin/env bash
# The package on a clean machine: a minimal bookworm root (debootstrap
# --variant=minbase, no fonts, no Qt, no desktop), the .deb installed there
# with apt-get as a user would, and the program started there under this
# display. Its window must appear, stay up, render both pages exactly as the
# build here does on a desktop with the system's CJK fonts, and close with 0.
# The root is cached as a tarball, and apt's downloads beside it, so only the
# first run on a machine fetches them.
source "$(dirname "$0")/lib.sh"
: "${BUILD_DIR:?}"
if [ "$(id -u)" != 0 ]; then echo "skipped: needs root (debootstrap, chroot)"; exit 77; fi
cache=${VANTOLI_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/vantoli-timer}
mkdir -p "$cache/archives"
root=$WORK/root

# The root is built from the mirror this machine installs from.
mirror() {
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list
  fi
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
    /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") ok = 1 }
    /^$/ { if (ok && uri) { print uri; exit } ok = 0; uri = "" }
    END { if (ok && uri) print uri }'
}

tarball=$cache/bookworm-minbase-$(dpkg --print-architecture).tar
if [ ! -s "$tarball" ]; then
  url=$(mirror | head -n 1)
  [ -n "$url" ] || fail "no bookworm mirror in this machine's apt sources"
  start=$(date +%s)
  debootstrap --variant=minbase bookworm "$WORK/fresh" "$url" >"$WORK/debootstrap.log" 2>&1 \
    || fail "debootstrap: $(tail -n 5 "$WORK/debootstrap.log")"
  rm -rf "$WORK/fresh/var/cache/apt/archives/"*.deb "$WORK/fresh/var/lib/apt/lists/"*
  tar -C "$WORK/fresh" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$WORK/fresh"
  echo "made the clean root in $(( $(date +%s) - start )) s"
fi
mkdir "$root"
tar -C "$root" -xf "$tarball"

# Unmounted before lib.sh's cleanup removes the scratch folder.
unmount_root() { umount "$root/proc" 2>/dev/null || true; }
trap 'unmount_root; cleanup' EXIT
mount -t proc proc "$root/proc" || fail "cannot mount /proc in the root"

# The same package sources as this machine, and its name service.
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -f "$root/etc/apt/sources.list"
[ -f /etc/apt/sources.list ] && grep '^deb ' /etc/apt/sources.list > "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
# A snapshot mirror's Release files may be older than their Valid-Until.
echo 'Acquire::Check-Valid-Until "false";' > "$root/etc/apt/apt.conf.d/99check-valid-until"
# Downloads kept across runs (a clean root keeps none of its own).
cp "$cache/archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true

cpack -G DEB -B "$WORK/pkg" --config "$BUILD_DIR/CPackConfig.cmake" >/dev/null || fail "cpack"
deb=$(ls "$WORK"/pkg/*.deb | head -n 1)
cp "$deb" "$root/tmp/vantoli-timer.deb"
in_root() { env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive /usr/sbin/chroot "$root" "$@"; }
start=$(date +%s)
in_root apt-get update -q >"$WORK/apt.log" 2>&1 || fail "apt-get update in the root: $(tail -n 5 "$WORK/apt.log")"
in_root apt-get install -y -q /tmp/vantoli-timer.deb >>"$WORK/apt.log" 2>&1 \
  || fail "apt-get install ./the.deb: $(tail -n 20 "$WORK/apt.log")"
echo "installed in $(( $(date +%s) - start )) s: $(grep -c '^Setting up' "$WORK/apt.log") packages"
cp -n "$root/var/cache/apt/archives/"*.deb "$cache/archives/" 2>/dev/null || true
# SDL is loaded at the first clip, so only the package's word brings it.
in_root sh -c 'ldconfig -p | grep -q libSDL2-2.0.so.0' || fail "the install brought no SDL for the voice"
# The point of the exercise: nothing brought a CJK font.
[ -z "$(in_root fc-list :lang=zh 2>/dev/null)" ] || fail "the package pulled in a CJK font: $(in_root fc-list :lang=zh | head -n 3)"

# A browser stub inside the root too, so that the close's page is seen.
cat > "$root/usr/local/bin/xdg-open" <<'STUB'
#!/bin/sh
echo "$@" >> /tmp/opened
STUB
chmod +x "$root/usr/local/bin/xdg-open"

# The X server is reached through its abstract socket, shared with the root.
installed() {
  env -i DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy /usr/sbin/chroot "$root" \
    /usr/bin/env PATH=/usr/local/bin:/usr/bin:/bin HOME=/root /usr/bin/vantoli-timer
}
fc-list :lang=zh | grep -q . || fail "this desktop has no CJK font to compare with"
page_pictures clean installed
page_pictures desktop "$VANTOLI_EXE"
[ -s "$root/tmp/opened" ] || fail "the installed program's close opened no page"
for page in 1 2; do
  cp "$WORK/clean-$page.png" "$E2E_OUT/clean-machine-page$page.png"
  diff=$(compare -metric AE "$WORK/desktop-$page.png" "$WORK/clean-$page.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || fail "page $page: $diff pixels differ on the clean machine"
done
echo "clean_machine: ok"
