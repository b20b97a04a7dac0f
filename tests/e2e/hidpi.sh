#!/usr/bin/env bash
# The window on a screen scaled 2x: the same layout at twice the size, and
# the frame's pictures drawn for that scale, not the 1x pixels made bigger.
# A pixel-doubled picture has every aligned 2 x 2 block of one colour; the
# 2x drawings have smoothed corners, rings and slopes. The 2x window shrunk
# back to 1x must still look like the 1x window in the same places.
source "$(dirname "$0")/lib.sh"

shot() { # scale, name: starts the timer at the scale, screenshots its window, closes it
  local X Y WIDTH HEIGHT
  start_timer --stderr "$WORK/$2.log" --what "at scale $1" -- env QT_SCALE_FACTOR="$1" SDL_AUDIODRIVER=dummy "$VANTOLI_EXE"
  # The mouse away from the window buttons: no hover.
  xdotool mousemove 0 0
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$WORK/$2.png"
  cp "$WORK/$2.png" "$E2E_OUT/hidpi-$2.png"
  echo "$WIDTH $HEIGHT" > "$WORK/$2.size"
  wmctrl -c "$TITLE"
  expect_exit_zero "$TIMER_PID"
}

shot 1 one
shot 2 two
read -r w1 h1 < "$WORK/one.size"
read -r w2 h2 < "$WORK/two.size"
[ "$w2" -eq $((2 * w1)) ] && [ "$h2" -eq $((2 * h1)) ] || fail "the window is ${w2}x$h2 at 2x and ${w1}x$h1 at 1x"

"$(dirname "$0")/frame_scale.py" "$WORK/one.png" "$WORK/two.png" || fail "the frame's pictures at 2x"
echo "hidpi: ok"
