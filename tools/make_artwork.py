#!/usr/bin/env python3
"""Draws the twelve frame pictures and the program icon into resources/.

Plain Python draws every pixel; cjpeg (libjpeg-turbo-progs) writes the JPEGs
as baseline JFIF with no chroma subsampling; the bitmaps are written here as
uncompressed 24-bit BMP; the icon's PNGs as RGBA and its ICO with 32-bit,
24-bit and PNG entries. Usage: tools/make_artwork.py [output-dir]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

FRAME_GREY = (207, 207, 207)
LIGHT_GREY = (226, 228, 232)
DEEP_BLUE = (14, 34, 92)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def clamp(t):
    return 0.0 if t < 0 else 1.0 if t > 1 else t


# Every picture is a colour at each point of its logical area, row r covering
# [r, r + 1); gradients run through the pixel centres, so drawing at scale 1
# with one sample a pixel gives the original pixels, and any other scale gets
# the same picture with its own detail rather than a pixel-doubled copy.

def band_row(y):
    """The title band's colour at height y (49 rows)."""
    r, u = math.floor(y), y - 0.5
    if r <= 6:
        return mix((240, 241, 244), LIGHT_GREY, clamp(u / 6))
    if r <= 23:
        # dark blue with fine horizontal stripes behind the caption text
        base = mix((22, 52, 124), (30, 66, 146), clamp((u - 7) / 16))
        return mix(base, (255, 255, 255), 0.08) if r % 2 else base
    if r <= 43:
        return mix((74, 124, 200), (122, 164, 224), clamp((u - 24) / 19))
    return mix((196, 198, 204), FRAME_GREY, clamp((u - 44) / 4))


def bottom_row(y):
    """The bottom band, grey at the top darkening to deep blue (12 rows)."""
    return FRAME_GREY if y < 2 else mix(FRAME_GREY, DEEP_BLUE, clamp((y - 1.5) / 10))


class Picture:
    """A logical size and a colour function; `along` says the colour only
    changes down the rows ("rows") or across the columns ("cols")."""

    def __init__(self, w, h, colour, along=None):
        self.w, self.h, self.colour, self.along = w, h, colour, along


def band(w, h=49, row=band_row):
    return Picture(w, h, lambda x, y: row(y), "rows")


def outside_corner(x, y, cx, cy, r, left, top):
    """Whether (x, y) lies in the corner box beyond a quarter circle."""
    in_box = (x < cx if left else x > cx) and (y < cy if top else y > cy)
    return in_box and math.hypot(x - cx, y - cy) > r


def left_cap():
    cx, cy, r = 22.5, 15.5, 8.5  # a small clock face under the control box

    def colour(x, y):
        if outside_corner(x, y, 8, 8, 8, True, True):
            return FRAME_GREY
        if 22 <= x < 23 and 10 <= y < 16 or 22 <= x < 27 and 15 <= y < 16:
            return DEEP_BLUE  # minute hand up, hour hand right
        d = math.hypot(x - cx, y - cy)
        if 4 <= x < 41 and 5 <= y < 26 and d <= r:
            return (250, 214, 90) if d > r - 1.6 else (246, 248, 252)
        return band_row(y)
    return Picture(81, 49, colour)


def right_cap():
    return Picture(94, 49, lambda x, y: FRAME_GREY if outside_corner(x, y, 86, 8, 8, False, True)
                   else band_row(y))


def button(fill, mark):
    """A 17 x 19 window button: a bevelled square with a white mark."""
    dark = mix(fill, (0, 0, 0), 0.35)

    def colour(x, y):
        if not (0 <= x < 17 and 1 <= y < 18):
            return FRAME_GREY
        # corners cut round, by a radius that leaves the corner pixel out at scale 1
        if (x < 1.5 or x > 15.5) and (y < 2.5 or y > 16.5):
            if math.hypot(x - (1.5 if x < 1.5 else 15.5), y - (2.5 if y < 2.5 else 16.5)) > 1.2:
                return FRAME_GREY
        marked = mark(x, y)
        if marked:
            return WHITE
        if marked is None:
            return (230, 160, 40)
        if x < 1 or x >= 16 or y < 2 or y >= 17:
            return dark
        return mix(mix(fill, WHITE, 0.25), fill, clamp((y - 1.5) / 16))
    return Picture(17, 19, colour)


def rect(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 and y0 <= y < y1


def minimise_mark(x, y):
    return rect(x, y, 4, 12, 13, 14)


def window_outline(x, y, x0, y0, x1, y1):
    """A window's outline in 1-pixel lines, its title bar 2 pixels high."""
    return (rect(x, y, x0, y0, x1 + 1, y0 + 2) or rect(x, y, x0, y1, x1 + 1, y1 + 1)
            or rect(x, y, x0, y0, x0 + 1, y1 + 1) or rect(x, y, x1, y0, x1 + 1, y1 + 1))


def maximise_mark(x, y):
    return window_outline(x, y, 4, 5, 12, 13)


def restore_mark(x, y):
    """Two windows, the front one over the back one; None is its face."""
    if window_outline(x, y, 4, 7, 10, 13):
        return True
    if rect(x, y, 5, 8, 10, 14):
        return None
    return window_outline(x, y, 6, 4, 12, 10)


def close_mark(x, y):
    """A cross of two strokes two pixels wide."""
    return 5 <= y < 14 and (abs(x - y + 0.5) < 1 or abs(x + y - 18.5) < 1)


def edge(w, h, outer_left):
    def colour(x, y):
        t = clamp((x - 0.5) / (w - 1)) if outer_left else clamp((w - 0.5 - x) / (w - 1))
        c = mix(DEEP_BLUE, (150, 176, 218), t)
        return mix(c, FRAME_GREY, 0.6) if t > 0.85 else c
    return Picture(w, h, colour, "cols")


def bottom_cap(w, left):
    cx = 6 if left else w - 6
    return Picture(w, 12, lambda x, y: FRAME_GREY if outside_corner(x, y, cx, 6, 6, left, True)
                   else bottom_row(y))


def icon_colour(x, y):
    """The program's icon on a 32 x 32 grid: a clock face, None (transparent)
    outside it."""
    if rect(x, y, 16, 16, 23, 18):
        return (210, 50, 40)
    if rect(x, y, 15, 7, 17, 17):
        return DEEP_BLUE
    d = math.hypot(x - 16, y - 16)
    if d <= 15:
        return mix((30, 66, 146), (74, 124, 200), clamp((y - 0.5) / 31)) if d > 12.5 else (246, 248, 252)
    return None


def icon():
    return Picture(32, 32, icon_colour)


class Pixels:
    """Colours (straight, not premultiplied) and an alpha of 0 to 255 a pixel."""

    def __init__(self, w, h, px, alpha):
        self.w, self.h, self.px, self.alpha = w, h, px, alpha


def render(p, scale):
    """The picture's pixels at a scale: its centre at scale 1, else the mean
    of 4 x 4 samples a pixel, so that edges are smoothed rather than stepped.
    Transparent samples set the alpha and leave the colour alone, so edges do
    not darken."""
    w, h = math.ceil(p.w * scale - 1e-9), math.ceil(p.h * scale - 1e-9)
    n = 1 if scale == 1 else 4
    offsets = [(i + 0.5) / n for i in range(n)]

    def pixel(px, py):
        total, inside = [0, 0, 0], 0
        for oy in offsets:
            for ox in offsets:
                c = p.colour((px + ox) / scale, (py + oy) / scale)
                if c is None:
                    continue
                inside += 1
                total[0] += c[0]
                total[1] += c[1]
                total[2] += c[2]
        colour = tuple(round(t / inside) for t in total) if inside else BLACK
        return colour, round(255 * inside / (n * n))

    if p.along == "rows":
        rows = [[pixel(0, y)] * w for y in range(h)]
    elif p.along == "cols":
        line = [pixel(x, 0) for x in range(w)]
        rows = [list(line) for _ in range(h)]
    else:
        rows = [[pixel(x, y) for x in range(w)] for y in range(h)]
    return Pixels(w, h, [[c for c, _ in row] for row in rows], [[a for _, a in row] for row in rows])


def ppm(p):
    data = bytearray(b"P6\n%d %d\n255\n" % (p.w, p.h))
    for row in p.px:
        for c in row:
            data += bytes(c)
    return bytes(data)


def write_jpeg(p, path, work):
    src = os.path.join(work, "in.ppm")
    with open(src, "wb") as f:
        f.write(ppm(p))
    subprocess.run(["cjpeg", "-quality", "95", "-sample", "1x1", "-baseline", "-optimize",
                    "-outfile", path, src], check=True)


def write_bmp(p, path):
    stride = (p.w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(p.px):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, p.w, p.h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def png_bytes(p):
    """An RGBA PNG."""
    raw = b"".join(b"\x00" + bytes(v for c, a in zip(row, alpha) for v in c + (a,))
                   for row, alpha in zip(p.px, p.alpha))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", p.w, p.h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(p, path):
    with open(path, "wb") as f:
        f.write(png_bytes(p))


def ico_entry(p, bits):
    """A bitmap entry of 32 (BGRA) or 24 bits, or a PNG one at 256 pixels as
    Windows reads them. The AND mask marks pixels under half covered: it is
    all a 24-bit entry has for transparency."""
    if p.w >= 256:
        return png_bytes(p)
    xor, mask, stride = bytearray(), bytearray(), (p.w + 31) // 32 * 4
    for row, alpha in zip(reversed(p.px), reversed(p.alpha)):
        line, bits_row = bytearray(), 0
        for (r, g, b), a in zip(row, alpha):
            clear = a < 128
            bits_row = bits_row << 1 | clear
            if bits == 32:
                line += bytes((b, g, r, a))
            else:
                # black under a set mask bit leaves the screen as it is
                line += bytes(3) if clear else bytes((b, g, r))
        xor += line + bytes(-len(line) % 4)
        mask += (bits_row << (stride * 8 - p.w)).to_bytes(stride, "big")
    info = struct.pack("<IiiHHIIiiII", 40, p.w, p.h * 2, 1, bits, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def write_ico(entries, path):
    """The Windows main icon from (picture, bits) pairs; bits is 32 for a PNG."""
    data = [ico_entry(p, bits) for p, bits in entries]
    offset = 6 + 16 * len(data)
    header = struct.pack("<HHH", 0, 1, len(data))
    for (p, bits), e in zip(entries, data):
        header += struct.pack("<BBBBHHII", p.w % 256, p.h % 256, 0, 0, 1, bits, len(e), offset)
        offset += len(e)
    with open(path, "wb") as f:
        f.write(header + b"".join(data))


# The scales drawn besides 1: the usual desktop scalings. A picture for scale
# s is named Name@<s>x and the frame picks the nearest one at or above the
# screen's.
SCALES = (1.25, 1.5, 2)


def scaled_name(name, scale):
    stem, ext = os.path.splitext(name)
    return name if scale == 1 else "%s@%gx%s" % (stem, scale, ext)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    frame = os.path.join(out, "frame")
    os.makedirs(frame, exist_ok=True)
    jpegs = {
        "TopLeft.jpg": left_cap(),
        "TopRight.jpg": right_cap(),
        "Left.jpg": edge(10, 800, True),
        "Right.jpg": edge(13, 800, False),
        "Minimize.jpg": button((64, 172, 74), minimise_mark),
        "Maximize.jpg": button((230, 160, 40), maximise_mark),
        "Restore.jpg": button((230, 160, 40), restore_mark),
        "Close.jpg": button((212, 52, 42), close_mark),
        "BottomLeft.jpg": bottom_cap(10, True),
        "BottomRight.jpg": bottom_cap(13, False),
    }
    bitmaps = {"TopCenter.bmp": band(1280), "BottomCenter.bmp": band(1280, 12, bottom_row)}
    with tempfile.TemporaryDirectory() as work:
        for scale in (1,) + SCALES:
            for name, picture in jpegs.items():
                write_jpeg(render(picture, scale), os.path.join(frame, scaled_name(name, scale)), work)
            for name, picture in bitmaps.items():
                write_bmp(render(picture, scale), os.path.join(frame, scaled_name(name, scale)))
    # By size: Qt would read "@2x" in an icon's name as a scale.
    drawn = {size: render(icon(), size / 32) for size in (16, 24, 32, 48, 64, 256)}
    for size in (32, 48, 64):
        write_png(drawn[size], os.path.join(out, "icon%d.png" % size))
    write_png(drawn[32], os.path.join(out, "vantoli-timer.png"))  # for the desktop entry
    write_png(drawn[256], os.path.join(out, "vantoli-timer-256.png"))
    # Windows takes the 32-bit entries where it can; the 24-bit ones are for
    # whatever reads only those.
    small = (16, 24, 32, 48, 64)
    write_ico([(drawn[s], 32) for s in small] + [(drawn[s], 24) for s in small] + [(drawn[256], 32)],
              os.path.join(out, "icon.ico"))
    print("wrote", len(jpegs) + len(bitmaps), "frame pictures at", 1 + len(SCALES), "scales and the icon to", out)


if __name__ == "__main__":
    main()
