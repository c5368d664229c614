#!/usr/bin/env python3
"""Draws the contextual-help pointer (an arrow with a question mark) as a 32 x 32 icon.

Usage: python3 scripts/aidecontextuelle_ico.py img/aidecontextuelle.ico
The arrow's tip is the top-left pixel, which the program uses as the pointer's hot spot.
"""
import struct
import sys

SIZE = 32

# The arrow: "#" black rim, "o" white inside, anything else transparent; row 0 holds the tip.
ARROW = [
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      ##",
]

# The question mark, 7 columns by 11 rows, drawn twice as large.
QUESTION = [
    ".#####.",
    "##...##",
    "##...##",
    ".....##",
    "....##.",
    "...##..",
    "...##..",
    "...##..",
    ".......",
    "...##..",
    "...##..",
]
QX, QY, QSCALE = 15, 7, 2


def pixels():
    """ARGB colour of every pixel: the arrow white with a black rim, the question mark black
    with a white rim, so the pointer shows on light and dark backgrounds alike."""
    out = {}
    for y, line in enumerate(ARROW):
        for x, ch in enumerate(line):
            if ch == "#":
                out[(x, y)] = 0xFF000000
            elif ch == "o":
                out[(x, y)] = 0xFFFFFFFF
    mark = set()
    for row, line in enumerate(QUESTION):
        for col, ch in enumerate(line):
            if ch == "#":
                for dy in range(QSCALE):
                    for dx in range(QSCALE):
                        mark.add((QX + col * QSCALE + dx, QY + row * QSCALE + dy))
    for p in mark:
        out[p] = 0xFF000000
    for (x, y) in mark:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in out and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    out[p] = 0xFFFFFFFF
    return out


def ico(out):
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        bits = 0
        for x in range(SIZE):
            argb = out.get((x, y), 0)
            xor += struct.pack("<I", argb)
            if argb == 0:
                bits |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(ico(pixels()))
