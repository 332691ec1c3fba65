#!/usr/bin/env python3
"""Draws the programs' 48 x 48 icons (a rounded square of the program's colour with its letter)
as PNG files beside this script: python3 draw_icons.py. The PNGs are kept in the repository;
the programs embed them (_NET_WM_ICON) and the packages install them into the hicolor theme."""
import os
import struct
import zlib

SIZE = 48
LETTERS = {
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
}
PROGRAMS = {"hubdeck": ("H", (0x1F, 0x6F, 0xEB)), "annotation": ("A", (0xD9, 0x48, 0x0F)),
            "snapdeck": ("S", (0x2F, 0x9E, 0x44)), "unpackdeck": ("U", (0x70, 0x48, 0xE8))}


def coverage(x, y):
    """How much of pixel (x, y) the rounded square covers, 0..1 (4 x 4 samples)."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, 2 + 9), SIZE - 2 - 9)
            cy = min(max(py, 2 + 9), SIZE - 2 - 9)
            if 2 <= px <= SIZE - 2 and 2 <= py <= SIZE - 2 and (px - cx) ** 2 + (py - cy) ** 2 <= 81:
                inside += 1
    return inside / 16


def draw(letter, colour):
    rows = []
    scale, left, top = 4, (SIZE - 5 * 4) // 2, (SIZE - 7 * 4) // 2
    for y in range(SIZE):
        row = bytearray([0])  # filter: none
        for x in range(SIZE):
            a = coverage(x, y)
            r, g, b = colour
            gx, gy = (x - left) // scale, (y - top) // scale
            if 0 <= gx < 5 and 0 <= gy < 7 and x >= left and y >= top and LETTERS[letter][gy][gx] == "1":
                r, g, b = 255, 255, 255
            row += bytes([r, g, b, round(a * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


here = os.path.dirname(os.path.abspath(__file__))
for name, (letter, colour) in PROGRAMS.items():
    with open(os.path.join(here, name + ".png"), "wb") as f:
        f.write(png(draw(letter, colour)))
