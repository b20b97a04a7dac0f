#!/usr/bin/env python3
"""Checks that an icon has transparent corners and an opaque centre.

  icon_check.py FILE [FILE ...]

Each FILE is an .ico or a .png (told apart by their first bytes). In an .ico
every entry is checked: a 24-bit bitmap by its AND mask, a 32-bit one by its
alpha and its mask, a PNG by its alpha; an .ico must also have a 32 x 32
24-bit entry, for whatever reads only those. Prints a line an entry; exits 1
naming what failed."""
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Image:
    """An entry's size and, at a pixel, whether it is fully transparent and
    whether it is fully opaque."""

    def __init__(self, kind, w, h, clear, opaque):
        self.kind, self.w, self.h, self.clear, self.opaque = kind, w, h, clear, opaque


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_png(data):
    """8-bit, non-interlaced PNGs; alpha from an alpha channel only."""
    pos, chunks, idat = 8, {}, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    w, h, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace:
        raise ValueError("PNG of depth %d, colour type %d, interlace %d is not read here"
                         % (depth, colour_type, interlace))
    raw, stride, rows, prev = zlib.decompress(idat), w * channels, [], bytearray(w * channels)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            c = prev[i - channels] if i >= channels else 0
            line[i] = (line[i] + (0, a, prev[i], (a + prev[i]) // 2, paeth(a, prev[i], c))[f]) & 255
        rows.append(line)
        prev = line
    if colour_type in (4, 6):
        alpha = lambda x, y: rows[y][x * channels + channels - 1]
    else:
        alpha = lambda x, y: 255
    kind = "PNG %s" % ("RGBA" if colour_type == 6 else "grey+alpha" if colour_type == 4 else "without alpha")
    return Image(kind, w, h, lambda x, y: alpha(x, y) == 0, lambda x, y: alpha(x, y) == 255)


def read_bmp_entry(data):
    """A bitmap entry: its header, colours bottom-up, then the AND mask."""
    size, w, h2, _, bits = struct.unpack("<IiiHH", data[:16])
    h = h2 // 2
    if bits not in (24, 32):
        raise ValueError("%d-bit bitmap entries are not read here" % bits)
    xor_stride = (w * bits // 8 + 3) & ~3
    mask_stride = (w + 31) // 32 * 4
    xor, mask = size, size + xor_stride * h

    def masked(x, y):
        byte = data[mask + (h - 1 - y) * mask_stride + x // 8]
        return bool(byte >> (7 - x % 8) & 1)

    if bits == 24:
        return Image("BMP 24-bit", w, h, masked, lambda x, y: not masked(x, y))

    def alpha(x, y):
        return data[xor + (h - 1 - y) * xor_stride + 4 * x + 3]
    return Image("BMP 32-bit", w, h, lambda x, y: alpha(x, y) == 0 and masked(x, y),
                 lambda x, y: alpha(x, y) == 255 and not masked(x, y))


def read_ico(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        entry = data[offset:offset + size]
        if len(entry) != size:
            raise ValueError("entry %d runs past the end of the file" % i)
        image = read_png(entry) if entry.startswith(PNG_SIGNATURE) else read_bmp_entry(entry)
        if (image.w % 256, image.h % 256) != (w, h):
            raise ValueError("entry %d is %dx%d in the directory but %dx%d inside" % (i, w, h, image.w, image.h))
        images.append(image)
    return images


def check(name, image):
    """Prints one image's line; whether it passes."""
    w, h = image.w, image.h
    corners = [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)]
    problems = []
    solid = ["%d,%d" % c for c in corners if not image.clear(*c)]
    if solid:
        problems.append("corners not transparent: " + " ".join(solid))
    if not image.opaque(w // 2, h // 2):
        problems.append("centre not opaque")
    print("%s %s: %dx%d %s: %s" % ("FAIL" if problems else "ok  ", name, w, h, image.kind,
                                    "; ".join(problems) or "corners transparent, centre opaque"))
    return not problems


def main(paths):
    if not paths:
        sys.exit(__doc__)
    failures, checked, bad = [], 0, 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        try:
            images = [read_png(data)] if data.startswith(PNG_SIGNATURE) else read_ico(data)
        except (ValueError, KeyError, struct.error, zlib.error) as e:
            failures.append("%s cannot be read: %s" % (path, e))
            continue
        checked += len(images)
        bad += sum(not check(path, image) for image in images)
        if not data.startswith(PNG_SIGNATURE) and not any(
                (i.w, i.h, i.kind) == (32, 32, "BMP 24-bit") for i in images):
            failures.append("%s has no 32x32 24-bit entry" % path)
    if bad:
        failures.insert(0, "%d of %d pictures have opaque corners or a see-through centre" % (bad, checked))
    for failure in failures:
        print("icon_check: FAIL:", failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
