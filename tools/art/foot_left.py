#!/usr/bin/env python3
"""Draws the left footprint of the take-position dialog (a sole and five toes seen from above,
big toe on the right) as a white picture on transparency, 96 x 96, antialiased by 4 x 4
supersampling. Writes assets/submodules/vigrant_cloud_models/assets/icons/foot_left.png.
Run from the repository root: python3 tools/art/foot_left.py"""
import math
import struct
import zlib

SIZE = 96
SUB = 4

# Shapes in a 0..1 square: (centre x, centre y, radius x, radius y, rotation in degrees).
SOLE = [
    (0.50, 0.78, 0.15, 0.17, 0),     # heel
    (0.47, 0.58, 0.12, 0.16, 8),     # arch (narrow, outer side)
    (0.52, 0.40, 0.20, 0.15, -8),    # ball of the foot
]
TOES = [
    (0.66, 0.17, 0.075, 0.095, -10),  # big toe
    (0.515, 0.13, 0.052, 0.062, 0),
    (0.41, 0.15, 0.047, 0.055, 5),
    (0.325, 0.195, 0.042, 0.050, 12),
    (0.255, 0.255, 0.036, 0.043, 20),
]


def inside(shape, x, y):
    cx, cy, rx, ry, deg = shape
    a = math.radians(deg)
    dx, dy = x - cx, y - cy
    u = dx * math.cos(a) + dy * math.sin(a)
    v = -dx * math.sin(a) + dy * math.cos(a)
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0


def coverage(px, py):
    hits = 0
    for sy in range(SUB):
        for sx in range(SUB):
            x = (px + (sx + 0.5) / SUB) / SIZE
            y = (py + (sy + 0.5) / SUB) / SIZE
            if any(inside(s, x, y) for s in SOLE + TOES):
                hits += 1
    return hits / (SUB * SUB)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


rows = []
for py in range(SIZE):
    row = bytearray()
    for px in range(SIZE):
        row += bytes((255, 255, 255, round(255 * coverage(px, py))))
    rows.append(bytes(row))
with open("assets/submodules/vigrant_cloud_models/assets/icons/foot_left.png", "wb") as out:
    out.write(png(SIZE, SIZE, rows))
