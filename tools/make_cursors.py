#!/usr/bin/env python3
"""Draws the program's own mouse cursors into resources/cursors/.

Each cursor is a 32x32 RGBA PNG: black outline, white fill, transparent
elsewhere, no antialiasing. A cursor is a base picture (pencil, arrow,
hands, crosshair) plus small badges in a row along its lower right.
The hot spots live in gui/common/ProgramCursors.cpp; keep them in step
with the bases here.

Usage: make_cursors.py [output-folder]   (default: resources/cursors)
"""

import os
import struct
import sys
import zlib

SIZE = 32
PENCIL_TIP = (1, 30)
BLACK, WHITE = "k", "w"

# Art: '#' black, '.' white, anything else transparent.
ARROW = """
#
##
#.#
#..#
#...#
#....#
#.....#
#......#
#.......#
#........#
#.........#
#..........#
#......#####
#...#..#
#..# #..#
#.#  #..#
##    #..#
#     #..#
       #..#
       #..#
        ##
"""

POINTING_HAND = """
      ##
     #..#
     #..#
     #..#
     #..#
     #..#
     #..###
     #..#..###
     #..#..#..###
 ##  #..#..#..#..#
#..# #..#..#..#..#
#...##...........#
 #...#...........#
  #..............#
   #.............#
   #............#
    #...........#
    #..........#
     #.........#
     #.........#
     ###########
"""

OPEN_HAND = """
          ##
     ##  #..#  ##
    #..# #..# #..#
    #..# #..# #..#  ##
    #..# #..# #..# #..#
    #..# #..# #..# #..#
    #..# #..# #..# #..#
    #..# #..# #..# #..#
    #..# #..# #..# #..#
##  #..# #..# #..# #..#
#.# #..# #..# #..# #..#
#..##..###..###..###..#
 #..#.................#
  #...................#
   #..................#
   #.................#
    #................#
    #...............#
     #.............#
     #.............#
     ###############
"""

FIST = """
         ### ###
     ####...#...#
    #...#...#...####
    #...#...#...#...#
    #...#...#...#...#
  ###...#...#...#...#
 #...#########..#...#
 #............#.....#
  #..........#......#
   #................#
    #..............#
    #.............#
     #............#
     #............#
     ##############
"""

PLUS = """
#########
#.......#
#...#...#
#...#...#
#.#####.#
#...#...#
#...#...#
#.......#
#########
"""

TEXT = """
#########
#########
#  ###  #
   ###
   ###
   ###
   ###
   ###
  #####
"""

RECT = """
##########
#........#
#........#
#........#
#........#
#........#
##########
"""


def blank():
    return [[None] * SIZE for _ in range(SIZE)]


def parse(art):
    rows = art.strip("\n").split("\n")
    cells = {}
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                cells[(x, y)] = BLACK
            elif ch == ".":
                cells[(x, y)] = WHITE
    return cells


def with_halo(cells):
    """A white ring one pixel wide around the badge, so it reads on dark
    backgrounds too."""
    out = dict(cells)
    for (x, y) in cells:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                out.setdefault((x + dx, y + dy), WHITE)
    return out


def outline(inside):
    """Black where a pixel of the shape touches the outside (4-neighbours),
    white within: a one-pixel stroke that stays 8-connected on slopes."""
    cells = {}
    for (x, y) in inside:
        edge = any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        cells[(x, y)] = BLACK if edge else WHITE
    return cells


def pencil():
    # The pencil lies at 45 degrees with its tip in the lower left corner.
    # On that slope x + y runs across it and x - y along it, so its sides
    # are clean diagonals.
    tx, ty = PENCIL_TIP
    half = 4
    wood_end = tx - ty + 3 * half
    inside = set()
    for y in range(SIZE):
        for x in range(SIZE):
            along, across = x - y, x + y - (tx + ty)
            # The cone's sides step two pixels by one: a sharp tip.
            tip = 0 <= along - (tx - ty) < 3 * half and 3 * abs(across) <= along - (tx - ty)
            body = abs(across) <= half and wood_end <= along <= wood_end + 36
            if tip or body:
                inside.add((x, y))
    cells = outline(inside)
    for (x, y) in inside:
        along = x - y
        if along - (tx - ty) <= 3 or along == wood_end or along in (wood_end + 26, wood_end + 29):
            cells[(x, y)] = BLACK
    return cells


def crosshair():
    cells = {}
    for d in range(-7, 8):
        if abs(d) >= 2 or d == 0:
            cells[(7 + d, 7)] = BLACK
            cells[(7, 7 + d)] = BLACK
    return with_halo(cells)


def dashed_frame(w, h):
    """Two black pixels, one white, counted from each corner: for lengths
    of 3n + 2 both ends of a side are black."""
    cells = {}
    for x in range(w):
        for y in range(h):
            if x in (0, w - 1) or y in (0, h - 1):
                i = x if y in (0, h - 1) else y
                cells[(x, y)] = BLACK if i % 3 != 2 else WHITE
    return cells


def rubber_band():
    # The dashes are black and white already; only the grip at the corner
    # gets a halo, which must not cut into the dashes.
    cells = dashed_frame(8, 8)
    grip = {(x, y): BLACK for x in range(6, 9) for y in range(6, 9)}
    for p, colour in with_halo(grip).items():
        if colour == BLACK or p not in cells:
            cells[p] = colour
    return cells


def line_badge():
    # A diagonal with a small square at each end.
    cells = {}
    for i in range(10):
        cells[(i, 9 - i)] = BLACK
    for (x, y) in ((0, 8), (1, 9), (8, 0), (9, 1)):
        cells[(x, y)] = BLACK
    return with_halo(cells)


def oval_badge():
    w, h = 11, 8
    inside = set()
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5 - w / 2) / (w / 2)
            dy = (y + 0.5 - h / 2) / (h / 2)
            if dx * dx + dy * dy <= 1.0:
                inside.add((x, y))
    return with_halo(outline(inside))


BADGES = {
    "PLUS": with_halo(parse(PLUS)),
    "RB": rubber_band(),
    "TEXT": with_halo(parse(TEXT)),
    "RECT": with_halo(parse(RECT)),
    "LINE": line_badge(),
    "OVAL": oval_badge(),
    "SELECT": dashed_frame(11, 8),
}

# Base picture, its place, and the right and bottom edge of the badge row.
BASES = {
    "DRAW": (pencil(), (0, 0), None),
    "ARROW": (parse(ARROW), (0, 0), (23, 29)),
    "SHOW": (parse(POINTING_HAND), (0, 0), (31, 31)),
    "HAND": (parse(OPEN_HAND), (0, 0), (31, 31)),
    "GRAB": (parse(FIST), (0, 6), (31, 31)),
    "CROSS": (crosshair(), (1, 1), (26, 26)),
}

# Name, base, badges from left to right.
CURSORS = [
    ("DRAW", "DRAW", []),
    ("ARROW", "ARROW", []),
    ("ARROWPLUS", "ARROW", ["PLUS"]),
    ("ARROWSELECT", "ARROW", ["SELECT"]),
    ("SHOW", "SHOW", []),
    ("HAND", "HAND", []),
    ("GRAB", "GRAB", []),
    ("SHOWPLUS", "SHOW", ["PLUS"]),
    ("HANDPLUS", "HAND", ["PLUS"]),
    ("GRABPLUS", "GRAB", ["PLUS"]),
    ("SHOWRB", "SHOW", ["RB"]),
    ("HANDRB", "HAND", ["RB"]),
    ("GRABRB", "GRAB", ["RB"]),
    ("SHOWRBPLUS", "SHOW", ["RB", "PLUS"]),
    ("HANDRBPLUS", "HAND", ["RB", "PLUS"]),
    ("GRABRBPLUS", "GRAB", ["RB", "PLUS"]),
    ("SHOWTEXT", "SHOW", ["TEXT"]),
    ("HANDTEXT", "HAND", ["TEXT"]),
    ("GRABTEXT", "GRAB", ["TEXT"]),
    ("HANDRECT", "HAND", ["RECT"]),
    ("GRABRECT", "GRAB", ["RECT"]),
    ("HANDRECTPLUS", "HAND", ["RECT", "PLUS"]),
    ("GRABRECTPLUS", "GRAB", ["RECT", "PLUS"]),
    ("HANDRECTRB", "HAND", ["RECT", "RB"]),
    ("GRABRECTRB", "GRAB", ["RECT", "RB"]),
    ("HANDRECTRBPLUS", "HAND", ["RECT", "RB", "PLUS"]),
    ("GRABRECTRBPLUS", "GRAB", ["RECT", "RB", "PLUS"]),
    ("POINT", "CROSS", []),
    ("POINTPLUS", "CROSS", ["PLUS"]),
    ("PICTLINE", "CROSS", ["LINE"]),
    ("PICTRECT", "CROSS", ["RECT"]),
    ("PICTOVAL", "CROSS", ["OVAL"]),
]


def stamp(image, cells, ox, oy):
    for (x, y), colour in cells.items():
        if 0 <= ox + x < SIZE and 0 <= oy + y < SIZE:
            image[oy + y][ox + x] = colour


def compose(base, badges):
    cells, (bx, by), corner = BASES[base]
    image = blank()
    stamp(image, cells, bx, by)
    # Badges are right-aligned; the last one sits in the corner, the
    # others to its left, their boxes side by side.
    right = corner[0] + 1 if corner else 0
    for name in reversed(badges):
        badge = BADGES[name]
        xs = [x for x, _ in badge]
        ys = [y for _, y in badge]
        w, h = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        left = right - w
        stamp(image, badge, left - min(xs), corner[1] + 1 - h - min(ys))
        right = left
    return image


def png(image):
    raw = bytearray()
    for row in image:
        raw.append(0)
        for colour in row:
            raw += {None: b"\0\0\0\0", BLACK: b"\0\0\0\xff", WHITE: b"\xff\xff\xff\xff"}[colour]

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def qrc():
    files = "".join(f"    <file>{name.lower()}.png</file>\n" for name, _, _ in CURSORS)
    return f'<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/cursors">\n{files}  </qresource>\n</RCC>\n'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, base, badges in CURSORS:
        with open(os.path.join(folder, name.lower() + ".png"), "wb") as f:
            f.write(png(compose(base, badges)))
    with open(os.path.join(folder, "cursors.qrc"), "w") as f:
        f.write(qrc())


if __name__ == "__main__":
    main()
