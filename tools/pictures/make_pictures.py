#!/usr/bin/env python3
"""Draws the driver's own pictures as 4-bit .bmp files and writes the
resource scripts that number them.

Every picture is drawn on a 16-colour palette whose bottom-left pixel is the
background: the engine takes that pixel's colour as transparent. Pictures of
the resource library go to fixtures/resources/pictures/ui/ and
core/pictures.rc (included by Dalvexus.rc); pictures of the second library to
fixtures/resources/second/DalvCxXX.rc.

Run from the repository root: python3 tools/pictures/make_pictures.py
"""
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "fixtures", "resources", "pictures", "ui")

# The palette: index 0 is the transparent background.
PALETTE = [
    (0xCC, 0x00, 0x33),  # 0 background (transparent)
    (0x00, 0x00, 0x00),  # 1 black
    (0xFF, 0xFF, 0xFF),  # 2 white
    (0x80, 0x80, 0x80),  # 3 grey
    (0xC0, 0xC0, 0xC0),  # 4 light grey
    (0x20, 0x60, 0xC0),  # 5 blue
    (0xD0, 0x30, 0x30),  # 6 red
    (0x30, 0xA0, 0x40),  # 7 green
    (0xF0, 0xC0, 0x20),  # 8 yellow
    (0x40, 0x40, 0x40),  # 9 dark grey
    (0xA0, 0xC8, 0xF0),  # 10 light blue
    (0x90, 0x50, 0x10),  # 11 brown
    (0xE0, 0xE0, 0xE0),  # 12 paper shadow
    (0x00, 0x80, 0x80),  # 13 teal
    (0x80, 0x00, 0x80),  # 14 purple
    (0xFF, 0x80, 0x00),  # 15 orange
]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, line=None):
        for y in range(y0, y1):
            for x in range(x0, x1):
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                if edge and line is not None:
                    self.put(x, y, line)
                elif fill is not None:
                    self.put(x, y, fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1):
            self.put(x, y, c)

    def bmp(self):
        row = ((self.w * 4 + 31) // 32) * 4
        data = bytearray()
        for y in range(self.h - 1, -1, -1):  # bottom-up
            line = bytearray(row)
            for x in range(self.w):
                if x % 2 == 0:
                    line[x // 2] |= self.px[y][x] << 4
                else:
                    line[x // 2] |= self.px[y][x]
            data += line
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 4, 0, len(data), 2835, 2835, 16, 0)
        offset = 14 + len(info) + len(table)
        head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
        return head + info + table + bytes(data)


def page(landscape, up, colour):
    """A page of the page preview: 108 x 91, the sheet centred, with 1, 2 or
    4 page images on it."""
    c = Canvas(108, 91)
    pw, ph = (68, 50) if landscape else (50, 69)
    x0, y0 = (108 - pw) // 2, (91 - ph) // 2
    c.rect(x0 + 3, y0 + 3, x0 + pw + 3, y0 + ph + 3, fill=3)  # shadow
    c.rect(x0, y0, x0 + pw, y0 + ph, fill=2, line=1)
    ink = 5 if colour else 9
    accent = 6 if colour else 3
    cells = {1: (1, 1), 2: (2, 1) if landscape else (1, 2), 4: (2, 2)}[up]
    cw, ch = (pw - 6) // cells[0], (ph - 6) // cells[1]
    for i in range(cells[0]):
        for j in range(cells[1]):
            cx, cy = x0 + 3 + i * cw, y0 + 3 + j * ch
            c.rect(cx + 1, cy + 1, cx + cw - 1, cy + 5, fill=accent)
            for k in range(cy + 8, cy + ch - 2, 4):
                c.hline(cx + 2, cx + cw - 3, k, ink)
            if up > 1:
                c.rect(cx, cy, cx + cw, cy + ch, line=4)
    return c


def staple(positions):
    """A staple choice: a small portrait sheet with the staples drawn."""
    c = Canvas(32, 32)
    c.rect(7, 2, 25, 30, fill=2, line=1)
    for k in range(9, 28, 4):
        c.hline(10, 22, k, 3)
    for kind, x, y in positions:
        if kind == "h":
            c.hline(x, x + 5, y, 1)
            c.hline(x, x + 5, y + 1, 1)
        elif kind == "v":
            c.vline(x, y, y + 5, 1)
            c.vline(x + 1, y, y + 5, 1)
        else:  # diagonal
            for d in range(5):
                c.put(x + d, y + d, 1)
                c.put(x + d + 1, y + d, 1)
    return c


def check(checked, grey):
    c = Canvas(16, 16)
    c.rect(1, 1, 14, 14, fill=4 if grey else 2, line=3 if grey else 9)
    if checked:
        ink = 3 if grey else 1
        for i, (x, y) in enumerate([(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4)]):
            c.put(x, y, ink)
            c.put(x, y + 1, ink)
    return c


def lock():
    c = Canvas(16, 16)
    c.rect(5, 1, 11, 8, line=9)
    c.rect(6, 2, 10, 8, line=9)
    c.rect(3, 7, 13, 15, fill=8, line=11)
    c.rect(7, 9, 9, 13, fill=1)
    return c


def sheet_in_tray(long_edge_first):
    """The paper loaded in a tray, as the tray list's orientation column shows
    it: 24 x 16, a sheet with its long edge across (or upright) and an arrow
    of the feed direction."""
    c = Canvas(24, 16)
    if long_edge_first:
        c.rect(3, 3, 21, 14, fill=2, line=1)
        for k in range(6, 12, 2):
            c.hline(6, 18, k, 3)
    else:
        c.rect(7, 1, 18, 15, fill=2, line=1)
        for k in range(4, 13, 2):
            c.hline(9, 16, k, 3)
    c.vline(1, 4, 12, 5)
    c.put(0, 5, 5)
    c.put(2, 5, 5)
    return c


# Resource library pictures (page preview): number -> (name, canvas).
RESOURCE = {
    6001: ("page 1-up colour portrait", page(False, 1, True)),
    6002: ("page 1-up colour landscape", page(True, 1, True)),
    6003: ("page 2-up colour portrait", page(False, 2, True)),
    6004: ("page 2-up colour landscape", page(True, 2, True)),
    6005: ("page 4-up colour portrait", page(False, 4, True)),
    6006: ("page 4-up colour landscape", page(True, 4, True)),
    6013: ("page 1-up mono portrait", page(False, 1, False)),
    6014: ("page 1-up mono landscape", page(True, 1, False)),
    6015: ("page 2-up mono portrait", page(False, 2, False)),
    6016: ("page 2-up mono landscape", page(True, 2, False)),
    6017: ("page 4-up mono portrait", page(False, 4, False)),
    6018: ("page 4-up mono landscape", page(True, 4, False)),
    6193: ("paper in the tray, long edge first", sheet_in_tray(True)),
    6194: ("paper in the tray, short edge first", sheet_in_tray(False)),
}

# Second library pictures: staple positions, check boxes, the lock icon.
SECOND = {
    6361: ("staple two left", staple([("v", 8, 8), ("v", 8, 20)])),
    6362: ("staple two top", staple([("h", 9, 3), ("h", 18, 3)])),
    6363: ("staple two right", staple([("v", 22, 8), ("v", 22, 20)])),
    6901: ("staple one top left", staple([("d", 8, 3)])),
    6903: ("staple one top right", staple([("d", 19, 3)])),
    7001: ("check box unchecked", check(False, False)),
    7002: ("check box unchecked grey", check(False, True)),
    7003: ("check box checked", check(True, False)),
    7004: ("check box checked grey", check(True, True)),
    7006: ("lock icon", lock()),
}


def write_all(table, rc_path, rel):
    lines = ["// Written by tools/pictures/make_pictures.py: the driver's own pictures.\n"]
    for number, (name, canvas) in sorted(table.items()):
        file_name = "p%d.bmp" % number
        with open(os.path.join(OUT, file_name), "wb") as f:
            f.write(canvas.bmp())
        lines.append('%d BITMAP "%s/%s"  // %s\n' % (number, rel, file_name, name))
    with open(rc_path, "w") as f:
        f.writelines(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    res = os.path.join(ROOT, "fixtures", "resources")
    os.makedirs(os.path.join(res, "second"), exist_ok=True)
    write_all(RESOURCE, os.path.join(res, "core", "pictures.rc"), "../pictures/ui")
    write_all(SECOND, os.path.join(res, "second", "DalvCxXX.rc"), "../pictures/ui")


if __name__ == "__main__":
    main()
