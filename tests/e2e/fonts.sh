#!/usr/bin/env bash
# The window's texts come from the program's own face: both pages rendered
# with no font installed at all are pixel-identical to the same pages on a
# desktop with the system's CJK fonts.
source "$(dirname "$0")/lib.sh"

fc-list :lang=zh | grep -q . || fail "this desktop has no CJK font to compare with"
page_pictures desktop "$VANTOLI_EXE"

# No font directory at all.
cat > "$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$WORK/no-fonts</dir><cachedir>$WORK/fc-cache</cachedir></fontconfig>
CONF
mkdir -p "$WORK/no-fonts"
[ -z "$(FONTCONFIG_FILE=$WORK/fonts.conf fc-list)" ] || fail "the bare configuration still lists fonts"
FONTCONFIG_FILE=$WORK/fonts.conf page_pictures bare "$VANTOLI_EXE"

for page in 1 2; do
  diff=$(compare -metric AE "$WORK/desktop-$page.png" "$WORK/bare-$page.png" null: 2>&1 || true)
  cp "$WORK/bare-$page.png" "$E2E_OUT/no-fonts-page$page.png"; cp "$WORK/desktop-$page.png" "$E2E_OUT/fonts-page$page.png"
  [ "$diff" = 0 ] || fail "page $page: $diff pixels differ without system fonts"
done
echo "fonts: ok"
