#!/usr/bin/env python3
"""Draws the game's icon (packaging/zabberwick.png, 256 x 256): a red ball
tossed in an arc of dots into a blue bin, on a dusk-blue rounded square.
Plain Python (zlib for the PNG), four samples a pixel for smooth edges.
    ./scripts/make-icon.py [OUTPUT] [SIZE]
"""
import math
import struct
import sys
import zlib

out = sys.argv[1] if len(sys.argv) > 1 else "packaging/zabberwick.png"
size = int(sys.argv[2]) if len(sys.argv) > 2 else 256


def rounded_square(x, y):
    r = 0.18
    dx = max(abs(x - 0.5) - (0.5 - r) + 0.02, 0)
    dy = max(abs(y - 0.5) - (0.5 - r) + 0.02, 0)
    return dx * dx + dy * dy <= r * r


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


# The arc the ball flies: from the bottom left up and over into the bin.
def arc(t):
    return 0.2 + 0.55 * t, 0.78 - 1.6 * t + 1.35 * t * t


DOTS = [arc(t) for t in (0.12, 0.24, 0.36, 0.48, 0.6)]
BALL = arc(0.74)


def colour(x, y):
    """RGBA (0..1) of one sample, or None outside the icon."""
    if not rounded_square(x, y):
        return None
    # Dusk sky: deep blue at the top to violet at the bottom.
    bg = (0.13 + 0.18 * y, 0.16 + 0.06 * y, 0.36 + 0.12 * y)
    # The bin: a trapezoid with a lighter rim.
    if 0.62 <= y <= 0.86:
        half = 0.13 - 0.04 * (y - 0.62) / 0.24
        if abs(x - 0.74) <= half:
            return (0.95, 0.95, 1.0) if y < 0.66 else (0.2, 0.45, 0.95)
    if in_circle(x, y, BALL[0], BALL[1], 0.085):
        # Lit from the top left.
        shade = 1.0 - 0.45 * max(0.0, ((x - BALL[0]) + (y - BALL[1])) / 0.12)
        if in_circle(x, y, BALL[0] - 0.03, BALL[1] - 0.03, 0.025):
            return (1.0, 0.85, 0.8)
        return (0.95 * shade, 0.22 * shade, 0.18 * shade)
    for i, (dx, dy) in enumerate(DOTS):
        if in_circle(x, y, dx, dy, 0.018 + 0.004 * i):
            return (1.0, 0.86, 0.35)
    return bg


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sx in (0.25, 0.75):
        for sy in (0.25, 0.75):
            c = colour((px + sx) / size, (py + sy) / size)
            if c is not None:
                acc[0] += c[0]
                acc[1] += c[1]
                acc[2] += c[2]
                acc[3] += 1
    if acc[3] == 0:
        return b"\0\0\0\0"
    n = acc[3]
    return bytes([round(255 * acc[0] / n), round(255 * acc[1] / n), round(255 * acc[2] / n), round(255 * n / 4)])


rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(size)) for y in range(size))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open(out, "wb") as f:
    f.write(png)
