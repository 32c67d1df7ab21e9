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

    def cur(self, hot_x, hot_y):
        """A one-bit cursor file: background pixels are transparent, black
        stays black and every other colour is white."""
        row = ((self.w + 31) // 32) * 4
        xor, mask = bytearray(), bytearray()
        for y in range(self.h - 1, -1, -1):  # bottom-up
            x_line, m_line = bytearray(row), bytearray(row)
            for x in range(self.w):
                c = self.px[y][x]
                bit = 0x80 >> (x % 8)
                if c == 0:
                    m_line[x // 8] |= bit
                elif c != 1:
                    x_line[x // 8] |= bit
            xor += x_line
            mask += m_line
        table = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, 2 * self.h, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
        image = info + table + bytes(xor) + bytes(mask)
        head = struct.pack("<HHH", 0, 2, 1)
        entry = struct.pack("<BBBBHHII", self.w % 256, self.h % 256, 0, 0, hot_x, hot_y, len(image), 6 + 16)
        return head + entry + image


def preview_sheet(landscape):
    """Where page() puts the sheet: left, top, width, height."""
    pw, ph = (68, 50) if landscape else (50, 69)
    return (108 - pw) // 2, (91 - ph) // 2, pw, ph


def page(landscape, up, colour):
    """A page of the page preview: 108 x 91, the sheet centred, with 1, 2 or
    4 page images of the document's orientation on it. Two pages go side by
    side on a turned sheet (two portrait pages on a landscape sheet, two
    landscape pages one above the other on a portrait sheet), so the sheet is
    the page size the preview tells the stamp module for the picture."""
    c = Canvas(108, 91)
    x0, y0, pw, ph = preview_sheet(landscape != (up == 2))
    landscape = pw > ph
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


def along(start, length, count, spacing):
    """count positions spaced evenly about the middle of start..start+length."""
    middle = start + length // 2
    first = middle - spacing * (count - 1) // 2
    return [first + i * spacing for i in range(count)]


def binding_bar(c, sheet, side, thick):
    """A thick dark bar along the bound edge, covering the sheet's outline."""
    x0, y0, pw, ph = sheet
    x1, y1 = x0 + pw, y0 + ph
    if side == "L":
        c.rect(x0 - thick + 1, y0, x0 + 1, y1, fill=1)
    elif side == "R":
        c.rect(x1 - 1, y0, x1 + thick - 1, y1, fill=1)
    else:
        c.rect(x0, y0 - thick + 1, x1, y0 + 1, fill=1)


def staples(c, sheet, where, length, inset):
    """Staples of 2-pixel wire: one slanted across a top corner ("1L", "1R",
    3 pixels wide there to read as well as the straight ones) or two along an
    edge ("2L", "2R", "2T")."""
    x0, y0, pw, ph = sheet
    x1 = x0 + pw
    if where in ("1L", "1R"):
        for d in range(length):
            y = y0 + inset + length - 1 - d
            x = x0 + inset + d if where == "1L" else x1 - 1 - inset - d
            step = 1 if where == "1L" else -1
            for k in range(3):
                c.put(x + k * step, y, 1)
        return
    count, edge = 2, where[1]
    if edge in "LR":
        x = x0 + inset if edge == "L" else x1 - inset - 2
        for y in along(y0, ph, count, ph // 3):
            c.rect(x, y - length // 2, x + 2, y - length // 2 + length, fill=1)
    else:
        for x in along(x0, pw, count, pw // 3):
            c.rect(x - length // 2, y0 + inset, x - length // 2 + length, y0 + inset + 2, fill=1)


def holes(c, sheet, edge, count, spacing, inset, big):
    """Punched holes along an edge: round 5 x 5 discs (big) or 3 x 3 dots."""
    x0, y0, pw, ph = sheet
    r = 2 if big else 1
    if edge in "LR":
        cx = x0 + inset + r if edge == "L" else x0 + pw - 1 - inset - r
        centres = [(cx, y) for y in along(y0, ph, count, spacing)]
    else:
        centres = [(x, y0 + inset + r) for x in along(x0, pw, count, spacing)]
    for cx, cy in centres:
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if not (big and abs(dx) == r and abs(dy) == r):
                    c.put(cx + dx, cy + dy, 1)


def preview_layer(landscape, draw):
    """A layer of the page preview: the size of the base page pictures, all
    key colour but the marks, which sit on the base picture's sheet."""
    c = Canvas(108, 91)
    draw(c, preview_sheet(landscape))
    return c


# Hole spacing on the preview by number of holes.
PREVIEW_HOLE_SPACING = {2: 16, 3: 13, 4: 11}


def preview_layers():
    """The page preview's layers: binding edge, staples, punched holes, each
    for a portrait (_P) and a landscape (_L) sheet."""
    table = {}
    sides = {"L": "left", "R": "right", "T": "top"}
    for number, side in ((6098, "L"), (6100, "R"), (6102, "T")):
        for k, landscape in enumerate((False, True)):
            table[number + k] = (
                "preview layer: binding on the %s edge, %s" % (sides[side], "landscape" if landscape else "portrait"),
                preview_layer(landscape, lambda c, s, side=side: binding_bar(c, s, side, 5)))
    staple_rows = ((6909, "1L", "one staple in the top left corner"), (6911, "1R", "one staple in the top right corner"),
                   (6116, "2L", "two staples on the left edge"), (6118, "2R", "two staples on the right edge"),
                   (6120, "2T", "two staples on the top edge"))
    for number, where, what in staple_rows:
        for k, landscape in enumerate((False, True)):
            table[number + k] = (
                "preview layer: %s, %s" % (what, "landscape" if landscape else "portrait"),
                preview_layer(landscape, lambda c, s, where=where: staples(c, s, where, 9, 3)))
    punch_rows = [(6124, 2, "L"), (6126, 2, "R"), (6128, 2, "T"),
                  (6913, 3, "L"), (6915, 3, "R"), (6917, 3, "T"),
                  (6919, 4, "L"), (6921, 4, "R"), (6923, 4, "T")]
    for number, count, edge in punch_rows:
        for k, landscape in enumerate((False, True)):
            table[number + k] = (
                "preview layer: %d punched holes on the %s edge, %s"
                % (count, sides[edge], "landscape" if landscape else "portrait"),
                preview_layer(landscape, lambda c, s, count=count, edge=edge:
                              holes(c, s, edge, count, PREVIEW_HOLE_SPACING[count], 3, True)))
    return table


# ---- the picture lists' items ------------------------------------------------------------
# Each is drawn at the item size of its owner-drawn list: duplex type 77 x 78,
# pages per sheet 91 x 51, staple and punch 49 x 42.

DIGITS = {
    1: (".#.", "##.", ".#.", ".#.", "###"),
    2: ("###", "..#", "###", "#..", "###"),
    3: ("###", "..#", "###", "..#", "###"),
    4: ("#.#", "#.#", "###", "..#", "..#"),
    5: ("###", "#..", "###", "..#", "###"),
    6: ("###", "#..", "###", "#.#", "###"),
    7: ("###", "..#", ".#.", ".#.", ".#."),
    8: ("###", "#.#", "###", "#.#", "###"),
    9: ("###", "#.#", "###", "..#", "###"),
}


def digit(c, x, y, n, colour, scale=2):
    """A digit of a 3 x 5 pixel font, scaled, its top-left at (x, y)."""
    for j, row in enumerate(DIGITS[n]):
        for i, on in enumerate(row):
            if on == "#":
                c.rect(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, fill=colour)


def list_sheet(c, sheet, lines=True):
    """A sheet with its shadow, outline and grey text lines."""
    x0, y0, pw, ph = sheet
    c.rect(x0 + 2, y0 + 2, x0 + pw + 2, y0 + ph + 2, fill=3)
    c.rect(x0, y0, x0 + pw, y0 + ph, fill=2, line=1)
    if lines:
        for k in range(y0 + 5, y0 + ph - 3, 3):
            c.hline(x0 + 4, x0 + pw - 4, k, 4)


def centred_sheet(w, h, pw, ph):
    return (w - pw - 2) // 2, (h - ph - 2) // 2, pw, ph


def finishing_item(landscape, draw):
    """A staple or punch item (49 x 42): one sheet with the marks."""
    c = Canvas(49, 42)
    sheet = centred_sheet(49, 42, 36, 26) if landscape else centred_sheet(49, 42, 26, 36)
    list_sheet(c, sheet)
    draw(c, sheet)
    return c


# Hole spacing on a list item by number of holes.
ITEM_HOLE_SPACING = {2: 12, 3: 8, 4: 6}


def duplex_item(side, landscape):
    """A two-sided item (77 x 78): the back sheet behind the front one, both
    bound by a thick bar on the bound edge, the page numbers 1 and 2."""
    c = Canvas(77, 78)
    pw, ph = (50, 36) if landscape else (36, 50)
    x0, y0 = (77 - pw) // 2, (78 - ph) // 2
    dx, dy = {"L": (5, -5), "R": (-5, -5), "T": (5, 5)}[side]
    back = (x0 + dx, y0 + dy, pw, ph)
    front = (x0 - dx // 2 - (dx > 0), y0 - dy // 2, pw, ph) if side != "T" else (x0 - 3, y0 - 5, pw, ph)
    for sheet, number in ((back, 2), (front, 1)):
        list_sheet(c, sheet, lines=False)
        sx, sy, _, _ = sheet
        digit(c, sx + pw // 2 - 3, sy + ph // 2 - 5, number, 5)
        binding_bar(c, sheet, side, 4)
    return c


def arrow(c, x0, x1, y, colour):
    """A horizontal arrow from x0 to x1 (the head at x1), 2 pixels thick."""
    lo, hi = min(x0, x1), max(x0, x1)
    c.rect(lo, y, hi + 1, y + 2, fill=colour)
    step = 1 if x1 > x0 else -1
    for k in range(1, 5):
        c.vline(x1 - k * step, y - k, y + 2 + k, colour)


def booklet_item(opens_left):
    """A booklet item (77 x 78): the open booklet, its fold in the middle,
    the pages 1 and 2 in reading order and an arrow of the page turning."""
    c = Canvas(77, 78)
    pw, ph = 30, 42
    left = (7, 22, pw, ph)
    right = (7 + pw - 1, 22, pw, ph)
    for sheet in (left, right):
        list_sheet(c, sheet)
    c.rect(7 + pw - 2, 20, 7 + pw + 1, 22 + ph + 2, fill=1)  # the fold
    first, second = (left, right) if opens_left else (right, left)
    for sheet, number in ((first, 1), (second, 2)):
        digit(c, sheet[0] + pw // 2 - 3, 22 + ph // 2 - 5, number, 5)
    if opens_left:
        arrow(c, 52, 24, 9, 6)
    else:
        arrow(c, 24, 52, 9, 6)
    return c


# Pages per sheet: the order in which the pages fill the cells of the
# sheet, by the layout's letter: A across from the left, B across from the
# right, C down from the left, D down from the right (2-up: A and B only, and
# the landscape 2-up order down from the top).
def nup_order(layout):
    """The page number of each cell of the sheet, row by row, and the grid's
    columns and rows."""
    count, letter = int(layout[:-1]), layout[-1]
    if count == 2:
        return ((1, 2) if letter == "A" else (2, 1)), 2, 1
    side = {4: 2, 9: 3, 16: 4}[count]
    cells = [0] * count
    for page in range(count):
        if letter in "AB":
            row, col = divmod(page, side)
        else:
            col, row = divmod(page, side)
        if letter in "BD":
            col = side - 1 - col
        cells[row * side + col] = page + 1
    return tuple(cells), side, side


def line(c, x0, y0, x1, y1, colour):
    """A straight line of one pixel from (x0, y0) to (x1, y1)."""
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for k in range(steps + 1):
        c.put(x0 + (x1 - x0) * k // steps, y0 + (y1 - y0) * k // steps, colour)


def nup_item(layout, landscape):
    """A pages-per-sheet item (91 x 51): the sheet that takes the pages, its
    cells in the order the pages fill them. Two portrait pages go side by
    side on a landscape sheet and two landscape pages one above the other on
    a portrait sheet; four and more pages keep the page's orientation. Up to
    four pages each cell shows its page's number; with more, the first page's
    cell is red and a line leads through the cells in the pages' order."""
    c = Canvas(91, 51)
    if layout == "2A" and landscape:
        order, cols, rows = (1, 2), 1, 2
        wide = False
    else:
        order, cols, rows = nup_order(layout)
        wide = landscape if len(order) > 2 else True
    pw, ph = (60, 43) if wide else (34, 47)
    sheet = centred_sheet(91, 51, pw, ph)
    list_sheet(c, sheet, lines=False)
    x0, y0 = sheet[0], sheet[1]
    cw, ch = (pw - 4) // cols, (ph - 4) // rows
    centres = {}
    for k, number in enumerate(order):
        cx, cy = x0 + 2 + (k % cols) * cw, y0 + 2 + (k // cols) * ch
        first = number == 1 and len(order) > 4
        c.rect(cx + 1, cy + 1, cx + cw - 1, cy + ch - 1, fill=6 if first else 10, line=5)
        centres[number] = (cx + cw // 2, cy + ch // 2)
        if len(order) <= 4:
            digit(c, cx + cw // 2 - 3, cy + ch // 2 - 5, number, 5)
    if len(order) > 4:
        for number in range(1, len(order)):
            (ax, ay), (bx, by) = centres[number], centres[number + 1]
            line(c, ax, ay, bx, by, 1)
        for x, y in centres.values():
            c.rect(x - 1, y - 1, x + 1, y + 1, fill=1)
    return c


def poster_item(sheets, landscape):
    """A poster item (91 x 51): one page enlarged over 2, 4 or 9 sheets laid
    edge to edge, the page's outline across them and its number in the
    middle."""
    c = Canvas(91, 51)
    # The enlarged page keeps its orientation; over two sheets a portrait
    # page takes two landscape sheets one above the other, a landscape page
    # two portrait sheets side by side.
    cols, rows = {2: (2, 1) if landscape else (1, 2), 4: (2, 2), 9: (3, 3)}[sheets]
    w, h = (64, 43) if landscape else (34, 47)
    x0, y0 = (91 - w) // 2, (51 - h) // 2
    sw, sh = w // cols, h // rows
    for row in range(rows):
        for col in range(cols):
            sx, sy = x0 + col * sw, y0 + row * sh
            c.rect(sx + 1, sy + 1, sx + sw, sy + sh, fill=2, line=3)
    c.rect(x0 + 3, y0 + 3, x0 + cols * sw - 2, y0 + rows * sh - 2, line=5)
    digit(c, x0 + (cols * sw) // 2 - 6, y0 + (rows * sh) // 2 - 10, 1, 6, scale=4)
    return c


def list_items():
    """The items of the duplex, pages-per-sheet, staple and punch lists: the
    portrait options (_P) and the landscape options (_L) that share their
    stored value."""
    table = {}
    orient = lambda landscape: "landscape" if landscape else "portrait"
    sides = {"L": "left", "R": "right", "T": "top"}
    for number, side, landscape in ((6327, "L", False), (6328, "R", False), (6329, "T", False),
                                    (6341, "L", True), (6342, "R", True), (6343, "T", True)):
        table[number] = ("two-sided, bound on the %s edge, %s" % (sides[side], orient(landscape)),
                         duplex_item(side, landscape))
    table[6330] = ("booklet bound on the left: pages 1 and 2 left to right, turning to the left", booklet_item(True))
    table[6331] = ("booklet bound on the right: pages 1 and 2 right to left, turning to the right", booklet_item(False))
    layouts = ((6245, "2A", False), (6246, "2B", False), (6249, "4A", False), (6250, "4B", False),
               (6248, "4C", False), (6247, "4D", False), (6257, "9A", False), (6258, "9B", False),
               (6256, "9C", False), (6255, "9D", False), (6261, "16A", False), (6262, "16B", False),
               (6260, "16C", False), (6259, "16D", False),
               (6291, "2A", True), (6292, "4A", True), (6293, "4B", True), (6294, "4C", True),
               (6295, "4D", True), (6300, "9A", True), (6301, "9B", True), (6302, "9C", True),
               (6303, "9D", True), (6287, "16A", True), (6288, "16B", True), (6289, "16C", True),
               (6290, "16D", True))
    fills = {"A": "across from the left", "B": "across from the right", "C": "down from the left",
             "D": "down from the right"}
    for number, layout, landscape in layouts:
        count = int(layout[:-1])
        how = "one above the other" if count == 2 and landscape else fills[layout[-1]]
        table[number] = ("%d pages per sheet, filled %s, %s" % (count, how, orient(landscape)),
                         nup_item(layout, landscape))
    for number, sheets, landscape in ((6263, 2, False), (6264, 4, False), (6265, 9, False),
                                      (6304, 2, True), (6305, 4, True), (6306, 9, True)):
        table[number] = ("poster over %d sheets, %s" % (sheets, orient(landscape)), poster_item(sheets, landscape))
    staple_rows = ((6901, 6902, "1L", "one staple in the top left corner"),
                   (6903, 6904, "1R", "one staple in the top right corner"),
                   (6361, 6381, "2L", "two staples on the left edge"),
                   (6362, 6384, "2T", "two staples on the top edge"),
                   (6363, 6383, "2R", "two staples on the right edge"))
    for portrait, landscape, where, what in staple_rows:
        for number, turned in ((portrait, False), (landscape, True)):
            table[number] = ("%s, %s" % (what, orient(turned)),
                             finishing_item(turned, lambda c, s, where=where: staples(c, s, where, 7, 2)))
    punch_rows = ((6395, 6401, 2, "L"), (6396, 6403, 2, "T"), (6397, 6402, 2, "R"),
                  (6931, 6937, 3, "L"), (6943, 6949, 4, "L"))
    for portrait, landscape, count, edge in punch_rows:
        for number, turned in ((portrait, False), (landscape, True)):
            table[number] = ("%d punched holes on the %s edge, %s" % (count, sides[edge], orient(turned)),
                             finishing_item(turned, lambda c, s, count=count, edge=edge:
                                            holes(c, s, edge, count, ITEM_HOLE_SPACING[count], 2, False)))
    return table


def quality_set(n, grey):
    """The icon of quality set N (0-7) in the Quality tab's list: a sheet with
    three colour bars and the set's number; greyed while the list is."""
    c = Canvas(20, 16)
    ink = 3 if grey else 1
    c.rect(1, 1, 13, 15, fill=4 if grey else 2, line=ink)
    for k, colour in enumerate((6, 7, 5)):
        c.rect(3, 3 + 3 * k, 11, 5 + 3 * k, fill=3 if grey else colour)
    digit(c, 14, 4, n + 1, ink, scale=1)
    return c


def balance_sample():
    """The colour balance dialog's sample (1038), as large as its place: six
    colour patches over a grey ramp from dark grey to white, on black. The
    dialog draws it whole (its background too) with the brightness,
    contrast, saturation and colour balance applied."""
    c = Canvas(204, 122)
    c.rect(0, 0, 204, 122, fill=1)
    for k, colour in enumerate((6, 15, 8, 7, 5, 14)):
        x = 3 + 33 * k
        c.rect(x, 3, x + 32, 74, fill=colour)
    for k, colour in enumerate((9, 3, 4, 12, 2)):
        x = 3 + 40 * k
        c.rect(x, 77, x + 38, 119, fill=colour)
    return c


# Which library holds a picture number: the engine's picture-number ranges
# (first matching row wins; numbers outside every row belong to neither).
RANGES = [
    (8213, 10000, "second"), (6001, 6228, "resource"), (6239, 6400, "resource"),
    (7955, 7972, "resource"), (7983, 7999, "resource"), (8101, 8169, "resource"),
    (8184, 8212, "resource"), (6229, 6238, "second"), (6401, 7954, "second"),
    (7973, 7982, "second"), (8000, 8100, "second"), (8170, 8183, "second"),
]


def hand(pressed):
    """The hand shown over a control a click acts on: the index finger points
    up; pressed, the finger is bent down onto the palm."""
    c = Canvas(32, 32)
    top = 5 if pressed else 0
    c.rect(6, 13, 21, 23, fill=2, line=1)           # palm
    c.rect(8, 22, 19, 26, fill=2, line=1)           # wrist
    c.rect(2, 13, 7, 19, fill=2, line=1)            # thumb
    c.rect(6, top, 10, 15, fill=2, line=1)          # index finger
    c.rect(9, 7, 13, 15, fill=2, line=1)            # middle finger
    c.rect(12, 8, 16, 15, fill=2, line=1)           # ring finger
    c.rect(15, 10, 19, 15, fill=2, line=1)          # little finger
    c.hline(7, 20, 14, 2)                            # the knuckles open into the palm
    c.vline(6, 14, 18, 2)                            # the thumb joins the palm
    return c, (8, top)


# The cursors of the resource library: number -> (what it shows, (canvas, hot spot)).
CURSORS = {
    8000: ("hand", hand(False)),
    8001: ("hand pressing", hand(True)),
}


def library_of(number):
    for low, high, library in RANGES:
        if low <= number <= high:
            return library
    raise SystemExit("picture %d is in no library's range" % number)


def balance_track(bands, checker=False):
    """The track of a colour-balance bar (60 x 20): what the bar's value
    does, from the low end on the left to the high end on the right, as bands
    of the palette's colours. With checker, each band is a 2-pixel checker of
    its pair of colours (the contrast bar: from two close greys to black on
    white)."""
    c = Canvas(60, 20)
    width = 60 // len(bands)
    for i, band in enumerate(bands):
        x0, x1 = i * width, 60 if i == len(bands) - 1 else (i + 1) * width
        for y in range(20):
            for x in range(x0, x1):
                if checker:
                    c.put(x, y, band[((x // 2) + (y // 2)) % 2])
                else:
                    c.put(x, y, band)
    c.rect(0, 0, 60, 20, line=9)
    return c


# The six bars of the colour-balance dialog.
BALANCE_TRACKS = {
    6162: ("colour balance track: brightness, dark to light", balance_track([1, 9, 3, 4, 12, 2])),
    6163: ("colour balance track: contrast, low to high",
           balance_track([(3, 4), (3, 12), (9, 12), (9, 2), (1, 2)], checker=True)),
    6164: ("colour balance track: saturation, grey to vivid", balance_track([3, 4, 10, 5, 14, 6])),
    6165: ("colour balance track: red, cyan to red", balance_track([13, 10, 12, 4, 15, 6])),
    6166: ("colour balance track: green, magenta to green", balance_track([14, 4, 12, 10, 13, 7])),
    6167: ("colour balance track: blue, yellow to blue", balance_track([8, 12, 4, 10, 5, 5])),
}

# Every picture: number -> (what it shows, canvas).
PICTURES = {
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
    7001: ("check box unchecked", check(False, False)),
    7002: ("check box unchecked grey", check(False, True)),
    7003: ("check box checked", check(True, False)),
    7004: ("check box checked grey", check(True, True)),
    7006: ("lock icon", lock()),
}
PICTURES.update(preview_layers())
PICTURES.update(BALANCE_TRACKS)
PICTURES.update(list_items())
PICTURES[6990] = ("colour balance sample: colour patches and a grey ramp", balance_sample())
for _n in range(8):
    PICTURES[6137 + _n] = ("quality set %d" % (_n + 1), quality_set(_n, False))
    PICTURES[6152 + _n] = ("quality set %d greyed" % (_n + 1), quality_set(_n, True))


def write_all(table, rc_path, rel, cursors=None):
    lines = ["// Written by tools/pictures/make_pictures.py: the driver's own pictures.\n"]
    for number, (name, canvas) in sorted(table.items()):
        file_name = "p%d.bmp" % number
        with open(os.path.join(OUT, file_name), "wb") as f:
            f.write(canvas.bmp())
        lines.append('%d BITMAP "%s/%s"  // %s\n' % (number, rel, file_name, name))
    for number, (name, (canvas, (hot_x, hot_y))) in sorted((cursors or {}).items()):
        file_name = "c%d.cur" % number
        with open(os.path.join(OUT, file_name), "wb") as f:
            f.write(canvas.cur(hot_x, hot_y))
        lines.append('%d CURSOR "%s/%s"  // %s\n' % (number, rel, file_name, name))
    with open(rc_path, "w") as f:
        f.writelines(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    res = os.path.join(ROOT, "fixtures", "resources")
    os.makedirs(os.path.join(res, "second"), exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith((".bmp", ".cur")):
            os.remove(os.path.join(OUT, name))
    resource = {n: p for n, p in PICTURES.items() if library_of(n) == "resource"}
    second = {n: p for n, p in PICTURES.items() if library_of(n) == "second"}
    write_all(resource, os.path.join(res, "core", "pictures.rc"), "../pictures/ui", CURSORS)
    write_all(second, os.path.join(res, "second", "DalvCxXX.rc"), "../pictures/ui")


if __name__ == "__main__":
    main()
