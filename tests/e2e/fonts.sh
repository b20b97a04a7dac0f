#!/usr/bin/env bash
# The window's texts come from the program's own face: both pages rendered
# with no font installed at all are pixel-identical to the same pages on a
# desktop with the system's CJK fonts.
source "$(dirname "$0")/lib.sh"

pages() { # prefix: pictures of both pages as $WORK/prefix-1.png, -2.png
  SDL_AUDIODRIVER=dummy "$VANTOLI_EXE" &
  local pid=$! wid X Y
  wid=$(wait_window) || fail "$1: no window"
  wait_painted "$wid" || fail "$1: the window was never painted"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 5)) $((Y + 300))
  import -window root -crop "471x321+$X+$Y" "$WORK/$1-1.png"
  xdotool mousemove $((X + 160)) $((Y + 54)) click 1 mousemove $((X + 5)) $((Y + 300))
  for _ in $(seq 200); do
    import -window root -crop "471x321+$X+$Y" "$WORK/$1-2.png"
    [ "$(compare -metric AE "$WORK/$1-1.png" "$WORK/$1-2.png" null: 2>&1 || true)" -gt 10000 ] && break
    sleep 0.1
  done
  wmctrl -c "$TITLE"
  expect_exit_zero "$pid"
}

fc-list :lang=zh | grep -q . || fail "this desktop has no CJK font to compare with"
pages desktop

# No font directory at all.
cat > "$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$WORK/no-fonts</dir><cachedir>$WORK/fc-cache</cachedir></fontconfig>
CONF
mkdir -p "$WORK/no-fonts"
[ -z "$(FONTCONFIG_FILE=$WORK/fonts.conf fc-list)" ] || fail "the bare configuration still lists fonts"
FONTCONFIG_FILE=$WORK/fonts.conf pages bare

for page in 1 2; do
  diff=$(compare -metric AE "$WORK/desktop-$page.png" "$WORK/bare-$page.png" null: 2>&1 || true)
  cp "$WORK/bare-$page.png" "$E2E_OUT/no-fonts-page$page.png"; cp "$WORK/desktop-$page.png" "$E2E_OUT/fonts-page$page.png"
  [ "$diff" = 0 ] || fail "page $page: $diff pixels differ without system fonts"
done
echo "fonts: ok"
