#!/usr/bin/env python3
"""Writes back.bmp, the background the test program shows its messages on.

A pale paper-to-sky gradient with a few soft wave bands and a thin frame: light enough that
black, blue, red and purple text stays easy to read anywhere on it. Standard library only, so
the picture can be remade on any machine:  python3 make_back_bmp.py [output]
"""
import math
import struct
import sys

WIDTH, HEIGHT = 409, 217

TOP = (252, 247, 234)     # warm paper
BOTTOM = (226, 238, 250)  # pale sky
FRAME = (205, 214, 228)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y):
    t = y / (HEIGHT - 1)
    r, g, b = mix(TOP, BOTTOM, t)
    # Soft waves, strongest near the foot of the picture, never darker than a few levels.
    wave = math.sin(x / 37.0 + 2.1 * math.sin(y / 23.0)) * math.sin(y / 11.0 + x / 97.0)
    shade = 10.0 * (0.3 + 0.7 * t) * max(0.0, wave)
    # A faint highlight in the upper left corner, like light on paper.
    glow = 4.0 * max(0.0, 1.0 - math.hypot(x / WIDTH, y / HEIGHT) * 1.6)
    r, g, b = (min(255, max(0, round(c - shade + glow))) for c in (r, g, b))
    # A thin frame three pixels in from the edge.
    if x in (3, WIDTH - 4) and 3 <= y <= HEIGHT - 4 or y in (3, HEIGHT - 4) and 3 <= x <= WIDTH - 4:
        r, g, b = FRAME
    return r, g, b


def write_bmp(path):
    row_size = (WIDTH * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels),
                              3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(file_header + info_header + pixels)


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "back.bmp")
