#!/usr/bin/env python3
"""Holds texts of one screenshot against the same places of another drawn by
a different platform: the same glyphs in the same face, allowing what the
font engines do differently (weight, smoothing, a few pixels of place).

  same_text.py REFERENCE.png OTHER.png NAME:X,Y,W,H [NAME:X,Y,W,H ...]

For each region (in the reference's pixels) it correlates the darkness of
the two pictures, each smoothed over 3 x 3 pixels, at the best offset within
SHIFT pixels. Measured between the Linux and the Windows builds: 0.88 to
0.98 for the same texts; a text drawn in another face 0.41, a text of
missing-glyph boxes 0.29. Exits 1 when a region is below LIMIT."""
import math
import subprocess
import sys

SHIFT = 6
LIMIT = 0.7


def read(path):
    data = subprocess.run(['convert', path, '+repage', 'ppm:-'], check=True, capture_output=True).stdout
    fields = data.split(maxsplit=4)
    assert fields[0] == b'P6' and fields[3] == b'255', path
    width, height, pixels = int(fields[1]), int(fields[2]), fields[4]

    def darkness(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return 0.0
        r, g, b = pixels[3 * (y * width + x): 3 * (y * width + x) + 3]
        return 255 - (0.299 * r + 0.587 * g + 0.114 * b)
    return darkness


def smoothed(darkness, x0, y0, w, h):
    return [sum(darkness(x + i, y + j) for i in (-1, 0, 1) for j in (-1, 0, 1)) / 9
            for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def correlation(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    va = sum((v - ma) ** 2 for v in a)
    vb = sum((v - mb) ** 2 for v in b)
    if va == 0 or vb == 0:
        return 0.0
    return sum((p - ma) * (q - mb) for p, q in zip(a, b)) / math.sqrt(va * vb)


def best_match(reference, other, x, y, w, h):
    a = smoothed(reference, x, y, w, h)
    # The other picture smoothed once over the whole search area.
    area = smoothed(other, x - SHIFT, y - SHIFT, w + 2 * SHIFT, h + 2 * SHIFT)
    stride = w + 2 * SHIFT
    best = -1.0
    for dy in range(2 * SHIFT + 1):
        for dx in range(2 * SHIFT + 1):
            b = [area[(dy + j) * stride + dx + i] for j in range(h) for i in range(w)]
            best = max(best, correlation(a, b))
    return best


def main():
    reference, other = read(sys.argv[1]), read(sys.argv[2])
    failed = []
    for arg in sys.argv[3:]:
        name, box = arg.split(':')
        x, y, w, h = (int(v) for v in box.split(','))
        match = best_match(reference, other, x, y, w, h)
        print(f'{name}: {match:.2f}')
        if match < LIMIT:
            failed.append(name)
    if failed:
        print('not the same: ' + ', '.join(failed))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
