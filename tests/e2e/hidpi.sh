#!/usr/bin/env bash
# The window on a screen scaled 2x: the same layout at twice the size, and
# the frame's pictures drawn for that scale, not the 1x pixels made bigger.
# A pixel-doubled picture has every aligned 2 x 2 block of one colour; the
# 2x drawings have smoothed corners, rings and slopes. The 2x window shrunk
# back to 1x must still look like the 1x window in the same places.
source "$(dirname "$0")/lib.sh"

shot() { # scale, name: starts the timer at the scale, screenshots its window, closes it
  local pid wid X Y WIDTH HEIGHT
  QT_SCALE_FACTOR=$1 SDL_AUDIODRIVER=dummy "$VANTOLI_EXE" 2>"$WORK/$2.log" &
  pid=$!
  wid=$(wait_window) || fail "no window at scale $1"
  wait_painted "$wid" || fail "the window at scale $1 was never painted"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The mouse away from the window buttons: no hover.
  xdotool mousemove 0 0
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$WORK/$2.png"
  cp "$WORK/$2.png" "$E2E_OUT/hidpi-$2.png"
  echo "$WIDTH $HEIGHT" > "$WORK/$2.size"
  wmctrl -c "$TITLE"
  expect_exit_zero "$pid"
}

shot 1 one
shot 2 two
read -r w1 h1 < "$WORK/one.size"
read -r w2 h2 < "$WORK/two.size"
[ "$w2" -eq $((2 * w1)) ] && [ "$h2" -eq $((2 * h1)) ] || fail "the window is ${w2}x$h2 at 2x and ${w1}x$h1 at 1x"

convert "$WORK/one.png" "$WORK/one.ppm"
convert "$WORK/two.png" "$WORK/two.ppm"
/usr/bin/python3 - "$WORK/one.ppm" "$WORK/two.ppm" "$w1" <<'PY' || fail "the frame's pictures at 2x"
import sys

def read(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    px = parts[4][-w * h * 3:]
    return w, h, px

w1, h1, one = read(sys.argv[1])
w2, h2, two = read(sys.argv[2])

def at(img, w, x, y):
    i = (y * w + x) * 3
    return img[i], img[i + 1], img[i + 2]

def lightness(c):
    return (max(c) + min(c)) / 2

# Logical places of frame pictures, away from text: the window buttons at the
# right, the top-left corner with the clock emblem.
W = w1
regions = {"minimise button": (W - 55, 4, 17, 19), "close button": (W - 21, 4, 17, 19),
           "top-left corner and emblem": (0, 0, 44, 30), "top-right corner": (W - 12, 0, 12, 12)}
bad = []
for name, (x, y, w, h) in regions.items():
    uneven = 0
    diff = 0
    for ly in range(y, y + h):
        for lx in range(x, x + w):
            block = [at(two, w2, 2 * lx + dx, 2 * ly + dy) for dy in (0, 1) for dx in (0, 1)]
            ls = [lightness(c) for c in block]
            uneven += max(ls) - min(ls) > 8
            # the 2x block's mean against the 1x pixel
            mean = [sum(c[i] for c in block) / 4 for i in range(3)]
            ref = at(one, w1, lx, ly)
            diff += sum(abs(mean[i] - ref[i]) for i in range(3)) / 3
    diff /= w * h
    print(f"{name}: {uneven} uneven 2x2 blocks of {w * h}; mean difference from 1x {diff:.1f}")
    if uneven < 4:
        bad.append(f"{name} looks pixel-doubled ({uneven} uneven blocks)")
    if diff > 12:
        bad.append(f"{name} differs from the 1x picture (mean {diff:.1f})")
if bad:
    sys.exit("; ".join(bad))
PY
echo "hidpi: ok"
