#!/usr/bin/env python3
"""The frame's pictures in a window at 2x against the same window at 1x:
drawn for the scale, not the 1x pixels made bigger. A pixel-doubled picture
has every aligned 2 x 2 block of one colour; the 2x drawings have smoothed
corners, rings and slopes. Shrunk back to 1x, the 2x window must still look
like the 1x window in the same places.

  frame_scale.py ONE.png TWO.png   (screenshots of the window alone)"""
import subprocess
import sys

def read(path):
    data = subprocess.run(["convert", path, "+repage", "ppm:-"], check=True, capture_output=True).stdout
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
