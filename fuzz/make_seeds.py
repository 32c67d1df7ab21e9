#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers added with the page renderer, the
print inputs, the installation ini, settings files and the drawing calls
(fuzz/run.sh): small inputs of every kind each one reads, built here from the
layouts they follow. Seeds whose names end in -good are ones the reader takes
whole; the replay tests check that. Run from anywhere; writes below fuzz/.

    fuzz/make_seeds.py [render|png|text|installini|settings|drawing ...]
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(corpus, name, data):
    folder = os.path.join(HERE, corpus + "_corpus")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def rect(l, t, r, b):
    return le32(l) + le32(t) + le32(r) + le32(b)


def up4(n):
    return (n + 3) & ~3


def pad4(b):
    return b + bytes(up4(len(b)) - len(b))


# ---- job streams (render) --------------------------------------------------------------------


def block(tag, payload):
    return bytes([tag, 0, 0, 0]) + le32(len(payload)) + payload


def page_begin(w, h, dpi=100):
    return bytes([0x60, 0, 0, 0]) + le32(w) + le32(h) + le16(dpi) + le16(dpi)


PAGE_END = bytes([0x61, 0, 0, 0])


def colour(fg, bg=None, text=False):
    flags = 0x01 | (0x08 if bg is not None else 0) | (0x40 if text else 0)
    body = fg.to_bytes(3, "little") + (bg.to_bytes(3, "little") if bg is not None else b"")
    n = up4(4 + len(body))
    return bytes([0x30, n, flags, 0]) + body + bytes(n - 4 - len(body))


def rop(code):
    return bytes([0x31, code, 0, 0])


def mix(mode):
    return bytes([0x32, mode, 0, 0])


def fill(l, t, r, b):
    return bytes([0x10, 0, 1, 0]) + le32(40) + rect(l, t, r, b) + rect(l, t, r, b)


def clip_rect(l, t, r, b):
    return bytes([0x10, 0, 5, 0]) + le32(24) + rect(l, t, r, b)


CLIP_RESET = bytes([0x37, 0, 0, 0])


def line_width(width, pattern=0xFFFFFFFF, unit=1):
    return bytes([0x33, unit]) + le16(width) + le32(pattern)


def path(kind, subpaths, bounds):
    """subpaths: [(start, [segment]...)], a segment ('L', (x, y)) or ('B', p1, p2, p3),
    points in whole pixels (written in 28.4)."""
    data = b""
    values = 0
    bezier = False
    for start, segments in subpaths:
        data += le32(len(segments)) + le32(start[0] * 16) + le32(start[1] * 16)
        values += 3
        for s in segments:
            if s[0] == "L":
                data += le32(0) + le32(s[1][0] * 16) + le32(s[1][1] * 16)
                values += 3
            else:
                bezier = True
                data += le32(1) + b"".join(le32(p[0] * 16) + le32(p[1] * 16) for p in s[1:])
                values += 7
    flags = kind | (0x08 if kind in (1, 2) else 0) | (0x10 if len(subpaths) > 1 else 0)
    if len(subpaths) > 1:
        values += 1
    body = rect(*bounds) + le32(values) + data
    return bytes([0x11 if bezier else 0x12, 0, flags, 0]) + le32(8 + len(body)) + body


def spans(target, lines):
    data = b"".join(le16(y) + le16(l) + le16(r) for y, l, r in lines)
    n = up4(len(data) + 24)
    return bytes([0x13, 0, 0x0A, 0]) + le32(n) + rect(*target) + data + bytes(n - 24 - len(data))


def image(x, y, w, h, bpp, pixels, palette=None):
    fmt = {1: 0, 4: 1, 8: 2, 24: 3}[bpp]
    flags = fmt | (0x20 if palette is None else 0)
    row = (w * bpp + 31) // 32 * 4
    rows = b"".join(pad(pixels[i], row) for i in range(h))
    pal = b"" if palette is None else b"".join(c.to_bytes(3, "little") for c in palette)
    head = rect(x, y, x + w, y + h) + le32(0) + le32(0) + le32(w) + le32(h) + le32(x) + le32(y) + le32(w) + le32(h)
    body = head + pal + rows
    n = up4(8 + len(body))
    return bytes([0x20, 0, flags, 0]) + le32(n) + body + bytes(n - 8 - len(body))


def pad(b, n):
    return b[:n] + bytes(max(0, n - len(b)))


def pattern16(bits):
    data = bytes(bits)
    n = up4(6 + len(data))
    return bytes([0x40, 0x80, 16, 1]) + le16(len(data)) + data + bytes(n - 6 - len(data))


def face_bytes(face):
    b = face.encode("latin-1") + b"\0"
    if len(b) % 2:
        b += b"\0"
    return b + b"\0"


def font_select(face, em, escapement=0, flags=0x0008, weight=400):
    f = face_bytes(face)
    n = (len(f) - 1 + 28) & ~3
    body = le16(flags) + le16(weight) + le16(escapement) + le16(em) + le16(em) + le16(n) + le32(0) + le16(0) + le16(0x20)
    rec = bytes([0x50, 0, 0, 0x22]) + body + f
    return pad(rec, n)


def download_font(face, em, escapement=0):
    f = face_bytes(face)
    n = (len(f) - 1 + 36) & ~3
    body = le16(0x2000) + le16(400) + le16(escapement) + le16(em) + le16(em) + le16(n) + le32(0) + le16(0) + le16(0x20)
    rec = bytes([0x56, 0, 0x22, 0]) + body + bytes(8) + f
    return pad(rec, n)


def text(x, y, chars, advances):
    count = len(chars)
    flags = 0x80 if len(advances) == count and count != 1 else 0
    body = rect(x, y, x + 10 * count, y + 20) + le32(x) + le32(y) + le16(count) + le16(0)
    body += b"".join(struct.pack("<h", a) for a in advances) + b"".join(le16(ord(c)) for c in chars)
    n = up4(8 + len(body))
    return bytes([0x52, 0, flags, 0]) + le32(n) + body + bytes(n - 8 - len(body))


def char(x, y, ch, em=20):
    return bytes([0x51, 0, 0, 0]) + le32(36) + rect(x, y, x + em, y + em) + le32(x) + le32(y) + le16(ord(ch)) + b"\0\0"


def outline_char(x, y, ch, points):
    data = le32(len(points) - 1) + le32(points[0][0] * 16) + le32(points[0][1] * 16)
    for p in points[1:]:
        data += le32(0) + le32(p[0] * 16) + le32(p[1] * 16)
    outline = le32(3 + 3 * (len(points) - 1)) + data
    n = up4(36 + len(outline))
    head = rect(x, y, x + 10, y + 10) + le32(x) + le32(y) + le16(ord(ch)) + b"\0\0"
    return bytes([0x51, 0, 1, 0]) + le32(n) + head + outline + bytes(n - 36 - len(outline))


def glyph_bits(ch, w, h, bits):
    n = up4(28 + up4(len(bits)))
    return bytes([0x54, 0, 8, 0]) + le32(n) + le32(len(bits)) + le32(w) + le32(h) + le32(0) + le16(ord(ch)) + b"\0\0" + pad4(bits)


def glyph_run(x, y, entries):
    body = rect(x, y, x + 40, y + 20) + le32(x) + le32(y) + le16(len(entries)) + le16(0)
    body += b"".join(struct.pack("<hh", dx, dy) + le16(ord(c)) for dx, dy, c in entries)
    n = up4(8 + len(body))
    return bytes([0x55, 0, 8, 0]) + le32(n) + body + bytes(n - 8 - len(body))


def glyph(op, ch, x, y, w, h, bits, flags=8):
    length = len(bits)
    head = rect(x, y, x + w, y + h) + le32(x) + le32(y) + le32(64 if length else 0) + le32(x) + le32(y)
    head += le32(w) + le32(h) + le32(length) + le32(0) + le16(ord(ch)) + b"\0\0"
    return bytes([op, 0, flags, 0]) + le32(64 + up4(length)) + head + pad4(bits)


def job(*pages, header=b"J"):
    s = block(0xF3, header)
    for records in pages:
        s += block(0xF4, b"P") + block(0xF0, b"") + block(0xF5, records) + block(0xF1, b"")
    return s


def render_seeds():
    w, h = 96, 64
    shapes = (page_begin(w, h) + colour(0xFF0000) + rop(0xCC) + fill(4, 4, 40, 30) + colour(0x0000FF, 0xFFFF00)
              + mix(2) + pattern16([0xAA, 0x55] * 16) + fill(30, 20, 90, 60) + PAGE_END)
    write("render", "shapes-good.bin", job(shapes))
    lines = (page_begin(w, h) + colour(0x008000) + line_width(3) + bytes([0x35, 2, 0, 0]) + bytes([0x36, 2, 0, 0])
             + le32(10 * 256) + path(0, [((5, 5), [("L", (80, 10)), ("L", (40, 50))])], (5, 5, 80, 50))
             + line_width(1, 0x0F0F0F0F, 2) + bytes([0x34, 4, 0, 0])
             + path(0, [((5, 60), [("B", (20, 20), (60, 80), (90, 30))])], (5, 20, 90, 80)) + PAGE_END)
    write("render", "lines-good.bin", job(lines))
    fills = (page_begin(w, h) + colour(0x800080)
             + path(1, [((10, 10), [("L", (60, 10)), ("L", (10, 50))]), ((20, 20), [("L", (50, 20)), ("L", (20, 40))])],
                    (10, 10, 60, 50))
             + path(2, [((50, 5), [("L", (90, 60)), ("L", (40, 60))])], (40, 5, 90, 60))
             + path(4, [((70, 5), [("B", (95, 5), (95, 30), (70, 30))])], (70, 5, 95, 30)) + PAGE_END)
    write("render", "fills-good.bin", job(fills))
    clipped = (page_begin(w, h) + clip_rect(10, 10, 50, 40) + colour(0) + fill(0, 0, 96, 64) + CLIP_RESET
               + path(5, [((60, 10), [("L", (90, 30)), ("L", (60, 50))])], (60, 10, 90, 50)) + colour(0x00FFFF)
               + fill(55, 5, 95, 60) + CLIP_RESET + colour(0xFF00FF)
               + spans((0, 0, 96, 64), [(50, 5, 30), (51, 6, 28), (52, 8, 25)]) + PAGE_END)
    write("render", "clips-good.bin", job(clipped))
    pictures = (page_begin(w, h)
                + image(2, 2, 8, 4, 1, [bytes([0xA5]), bytes([0x5A]), bytes([0xF0]), bytes([0x0F])], [0xFF0000, 0x0000FF])
                + image(20, 2, 4, 2, 4, [bytes([0x01, 0x23]), bytes([0x45, 0x67])],
                        [i * 0x111111 for i in range(16)])
                + image(40, 2, 3, 3, 8, [bytes([0, 128, 255])] * 3, [i * 0x10101 for i in range(256)])
                + image(60, 2, 3, 2, 24, [bytes(range(9)), bytes(range(9, 18))]) + PAGE_END)
    write("render", "pictures-good.bin", job(pictures))
    words = (page_begin(200, 80) + colour(0, text=True) + font_select("Arial", 20) + text(5, 5, "Hi!", [12, 6, 0])
             + text(5, 30, "AAA", [15]) + char(120, 5, "Z") + font_select("Liberation Serif", 30, 90, 0x0088)
             + text(150, 10, "up", [20, 0]) + outline_char(100, 50, "O", [(0, 0), (8, 0), (8, 8), (0, 8)])
             + PAGE_END)
    write("render", "text-good.bin", job(words))
    box = bytes([0xFC, 0x84, 0x84, 0x84, 0x84, 0x84, 0xFC])
    glyphs = (page_begin(120, 40) + colour(0) + download_font("Arial", 20) + glyph_bits("A", 6, 7, box)
              + glyph_bits("B", 7, 7, bytes([0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE]))
              + glyph_run(5, 5, [(0, 0, "A"), (10, 0, "B"), (10, 0, "A")])
              + glyph(0x53, "C", 50, 5, 8, 2, bytes([0xFF, 0x81])) + glyph(0x53, "C", 60, 5, 8, 2, b"", 0x48)
              + glyph(0x57, "D", 80, 5, 8, 1, bytes([0xAA])) + PAGE_END)
    write("render", "glyphs-good.bin", job(glyphs))
    # Compressed bits (encoding 2): a literal FC, 84 and four copies, FC.
    packed = bytes([0x54, 0, 8, 0]) + le32(36) + le32(6) + le32(6) + le32(7) + le32(0) + le16(ord("E")) + bytes([2, 0])
    packed += bytes([0x00, 0xFC, 0x83, 0x84, 0x00, 0xFC, 0, 0])
    write("render", "compressed-good.bin",
          job(page_begin(60, 30) + download_font("Arial", 20) + packed + glyph_run(5, 5, [(0, 0, "E")]) + PAGE_END))
    write("render", "two-pages-good.bin", job(page_begin(32, 32) + fill(1, 1, 8, 8) + PAGE_END,
                                               page_begin(48, 16, 200) + fill(0, 0, 48, 2) + PAGE_END))
    # A wide and a tall page: the band is a few rows of a long page.
    write("render", "wide-good.bin", job(page_begin(60000, 40) + fill(59000, 0, 60000, 40) + PAGE_END))
    write("render", "tall-good.bin", job(page_begin(20, 30000, 600) + fill(0, 29990, 20, 30000) + PAGE_END))
    write("render", "unstarted-good.bin", block(0xF3, b"J") + block(0xF5, fill(0, 0, 4, 4) + PAGE_END)
          + block(0xF1, b""))
    write("render", "no-size-good.bin", job(PAGE_END))
    write("render", "huge-em-good.bin", job(page_begin(64, 64) + font_select("Arial", 8192) + text(0, 0, "W", [0])
                                            + PAGE_END))
    write("render", "far-text-good.bin", job(page_begin(64, 64) + font_select("Arial", 20)
                                             + text(-40000, 10, "AB", [32767, 0]) + PAGE_END))
    write("render", "broken.bin", job(page_begin(64, 64) + PAGE_END)[:-3])


# ---- PNG files (png) -------------------------------------------------------------------------


def chunk(kind, data):
    return le32_be(len(data)) + kind + data + le32_be(zlib.crc32(kind + data))


def le32_be(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def png(w, h, depth, colour_type, rows, extra=b"", interlace=0, level=9):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, interlace)
    raw = b"".join(b"\0" + r for r in rows)
    data = zlib.compress(raw, level)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def png_seeds():
    write("png", "rgb8-good.png", png(3, 2, 8, 2, [bytes(range(9)), bytes(range(100, 109))]))
    write("png", "rgba8-good.png", png(2, 2, 8, 6, [bytes([255, 0, 0, 128, 0, 255, 0, 0])] * 2))
    write("png", "gray1-good.png", png(9, 2, 1, 0, [bytes([0xA5, 0x80]), bytes([0x5A, 0x00])]))
    write("png", "gray2-good.png", png(4, 1, 2, 0, [bytes([0x1B])]))
    write("png", "gray4-good.png", png(3, 1, 4, 0, [bytes([0x12, 0x30])]))
    write("png", "gray16-good.png", png(2, 1, 16, 0, [bytes([0xFF, 0x00, 0x12, 0x34])]))
    write("png", "graya8-good.png", png(2, 1, 8, 4, [bytes([10, 255, 200, 0])]))
    write("png", "rgb16-good.png", png(1, 1, 16, 2, [bytes(range(6))]))
    plte = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]))
    trns = chunk(b"tRNS", bytes([255, 128, 0]))
    write("png", "palette2-good.png", png(4, 2, 2, 3, [bytes([0x1B]), bytes([0xE4])], plte))
    write("png", "palette8-trns-good.png", png(3, 1, 8, 3, [bytes([0, 1, 2])], plte + trns))
    write("png", "stored-good.png", png(2, 2, 8, 0, [bytes([1, 2]), bytes([3, 4])], level=0))
    # Adam7 of a 2 x 2 grey picture: pass 1 the pixel (0, 0), pass 6 (1, 0), pass 7 row 1.
    adam = b"\0" + bytes([10]) + b"\0" + bytes([20]) + b"\0" + bytes([30, 40])
    ihdr = struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 1)
    write("png", "interlaced-good.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(adam))
          + chunk(b"IEND", b""))
    # Rows of the Sub (1) and Up (2) filters.
    write("png", "filters-good.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 0, 0, 0, 0))
          + chunk(b"IDAT", zlib.compress(bytes([1, 5, 1, 1, 2, 9, 9, 9]))) + chunk(b"IEND", b""))
    good = png(2, 2, 8, 2, [bytes(6), bytes(6)])
    write("png", "bad-crc.png", good[:29] + bytes([good[29] ^ 0xFF]) + good[30:])  # the header's CRC
    write("png", "cut.png", good[:40])
    write("png", "huge.png", png(100000, 100000, 8, 2, [bytes(3)]))
    write("png", "zero-width.png", png(0, 1, 8, 0, [b""]))
    write("png", "not-png.png", b"GIF89a no picture")


# ---- text files (text) -----------------------------------------------------------------------


def text_seeds():
    def t(name, size, page, family, body):
        write("text", name, bytes([size, page, family]) + body)

    t("prose", 9, 0x55, 0, b"The quick brown fox jumps over the lazy dog. " * 6)
    t("lines", 0x8B, 0x33, 1, b"line one\nline two\r\nline three\rfour\n\n\nend\n")
    t("tabs-feeds", 11, 0x44, 0, b"a\tb\tc\n\tindented\fnew page\f\f")
    t("long-word", 5, 0x22, 2, b"x" * 600)
    t("utf8", 13, 0x66, 2, "Größe, café, Ωμέγα, жизнь, 日本語のテキスト €\n".encode("utf-8"))
    t("ill-formed", 7, 0x55, 3, b"abc\xff\xfe\xc3(\xe2\x82 def\xf0\x9f\x98\x80 end")
    t("controls", 12, 0x77, 1, bytes(range(0, 32)) + b"\x7fvisible")
    t("private", 8, 0x55, 0, "\ue000\ue123 user chars \uf8ff".encode("utf-8"))
    t("big-size", 31, 0x11, 0, b"W M\n")
    t("small-page", 0x9F, 0x00, 1, b"tiny page text wrapping")
    t("spaces", 10, 0x55, 0, b"   lead   and    trail   \n      \n")
    t("empty", 10, 0x55, 0, b"")


# ---- installation inis (installini) ------------------------------------------------------------


def installini_seeds():
    def ini(name, text, bom=False):
        data = text.replace("\n", "\r\n").encode("utf-8")
        if bom:
            data = b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")
        write("installini", name, data)

    ini("user-keys", "[Fuzz]\nSetUserID=alice01\nSetOwnerID=Alice Owner\nSetUserCode=12345678\n")
    ini("authentication", "[Fuzz]\nSetAuthenticationMode=1\nSetAuthenticationSecureMode=1\n"
        "SetAuthenticationNetworkKey=Key4242\nSetAuthenticationUserName=bob\n")
    ini("refused", "[Fuzz]\nSetUserID=too-long-user-id!\nSetUserCode=123456789\nSetAuthenticationNetworkKey=bad key!\n"
        "SetAuthenticationMode=7\n")
    ini("default-rst", "[Fuzz]\nDefaultRst=VDLXOF1.rst\nSetUserCode=\n")
    ini("outside", "[Fuzz]\nDefaultRst=C:\\Windows\\System32\\..\\..\\elsewhere\\x.rst\n")
    ini("directories", "[Fuzz]\nVDLXDirectory=C:\\VDLXData\nVDLXDirectoryClient=D:\\Data\n[Other]\nSetUserID=x\n")
    ini("done", "[Fuzz]\nBatchInstallDone=1\nDrvInstSet=1\nDefaultRstName=a.rst\n")
    ini("utf16", "[Fuzz]\nSetOwnerID=Ünïcödé\nSetUserCode=42\n", bom=True)
    ini("broken", "[Fuzz\nSetUserID\n=x\n[]\n[Fuzz]]\nSetUserCode=12\x00 34\n")
    ini("empty", "")


# ---- settings files (settings) -----------------------------------------------------------------


def settings_seeds():
    def rst(name, road, text):
        write("settings", name, bytes([road]) + text.replace("\n", "\r\n").encode("latin-1"))

    header = "RstVersion=1\nModelClass=1\nLanguage=0\n"
    body = "dmCopies=3\ndmOrientation=2\ndmPaperSize=9\ndmColor=1\nrdmUserID=u1\n"
    for road in range(4):
        rst("printer-%d" % road, road, "[Fuzz]\n" + header + body)
        rst("language-%d" % road, road, "[English]\n" + header + body + "[condition]\nA=1\n[disable]\nB=2\n[Readonly]\nC=1\n")
    rst("driver-section", 0, "[VDLX Office Printer]\n" + header + body + "[Fuzz]\n" + header)
    rst("mismatch", 0, "[Fuzz]\nRstVersion=999\n" + body)
    rst("no-header", 2, "[Fuzz]\n" + body)
    rst("odd-values", 1, "[Fuzz]\n" + header + "dmCopies=-5\ndmPaperSize=99999999999\nrdmUserID=" + "x" * 300
        + "\ndmOrientation=\n=novalue\n")
    rst("broken", 0, "[Fuzz\nRstVersion\n[]\n" + "k=v\n" * 10)
    rst("empty", 3, "")


# ---- drawing calls (drawing) -------------------------------------------------------------------


def coord(v):
    return bytes([0]) + le16(v + 128)


def draw_rect(l, t, r, b):
    return coord(l) + coord(t) + coord(r) + coord(b)


def drawing_seeds():
    solid = bytes([1]) + (0xFF0000).to_bytes(4, "little") + bytes([0])
    hatch = bytes([2, 3]) + le32(0) + le32(0xFFFFFF) + bytes([0])
    no_clip, rect_clip = bytes([0]), bytes([2]) + draw_rect(10, 10, 200, 200)

    def d(name, switches, *calls):
        write("drawing", name, bytes([switches]) + b"".join(calls))

    fill_call = bytes([0]) + draw_rect(10, 10, 100, 60) + solid + coord(0) + coord(0) + no_clip + bytes([1])
    d("fill", 0, fill_call, bytes([0]) + draw_rect(50, 50, 300, 90) + hatch + coord(0) + coord(0) + rect_clip + bytes([0]))
    # 3 x 2 pixels of 24 bits (rows of 12 bytes) without a translation; 8 x 3
    # of one bit (rows of 4 bytes) with a table of two colours.
    source24 = bytes([4, 2, 1, 1]) + bytes(range(24)) + bytes([0])
    source1 = bytes([0, 7, 2, 1]) + bytes([0xAA, 0, 0, 0, 0x55, 0, 0, 0, 0xF0, 0, 0, 0]) + bytes([1]) + le32(0) + le32(0xFFFFFF)
    d("blit", 1, bytes([1]) + source24 + draw_rect(20, 20, 23, 22) + bytes([0, 0]) + bytes([0]) + coord(0) + coord(0)
      + no_clip + bytes([0]),
      bytes([1]) + source1 + draw_rect(40, 40, 48, 43) + bytes([0, 0]) + solid + coord(0) + coord(0) + no_clip + bytes([2]))
    d("stretch", 2, bytes([2]) + source24 + draw_rect(300, 10, 10, 200) + bytes([0, 0, 3, 2]) + coord(0) + coord(0)
      + no_clip + bytes([3]))
    d("stretch-rop", 0, bytes([3]) + source1 + draw_rect(0, 0, 400, 300) + bytes([0, 0, 8, 3]) + coord(0) + coord(0) + hatch
      + rect_clip + bytes([6]))
    d("copy", 0x08, bytes([4]) + source24 + draw_rect(5, 5, 8, 7) + bytes([0, 0]) + no_clip)

    def path(points, flags=0x03):
        b = bytes([0]) + bytes([flags, len(points)])
        for x, y in points:
            b += coord(x) + coord(y) + bytes([0, 0])
        return b

    triangle = path([(10, 10), (200, 30), (60, 150)], 0x0B)
    curve = path([(10, 300), (100, 100), (200, 500), (300, 300)], 0x13)
    geometric = bytes([0x0D, 2, 1]) + le16(40) + bytes([4, 0, 3, 5, 10, 5, 10])
    cosmetic = bytes([0x00, 0, 0, 0])
    d("stroke", 0, bytes([5]) + triangle + geometric + bytes([0]) + solid + coord(0) + coord(0) + no_clip + le16(0x0D0D),
      bytes([5]) + curve + cosmetic + bytes([1, 3]) + solid + coord(0) + coord(0) + rect_clip + le16(0x0D0D))
    d("fill-path", 1, bytes([6]) + triangle + hatch + coord(0) + coord(0) + no_clip + le16(0x0D0D) + bytes([1]))
    d("stroke-fill", 0, bytes([7]) + curve + geometric + bytes([0]) + solid + hatch + coord(0) + coord(0) + no_clip
      + le16(0x0D0D) + bytes([0]))

    def text_call(font_bits, chars, accel, spacing=0, charinc=0, names=(0, 0)):
        b = bytes([8, 1, names[0], names[1], 0, 1, font_bits]) + bytes([len(chars)]) + coord(100) + coord(200)
        b += bytes([spacing])
        for c in chars:
            b += bytes([ord(c) - 0x20]) + le16(30 * 16)
        b += bytes([accel]) + (le16(charinc) if accel & 32 else b"")
        b += draw_rect(100, 168, 300, 208) + draw_rect(100, 205, 300, 207) + draw_rect(0, 0, 0, 0) + draw_rect(90, 160, 310, 210)
        b += bytes([3]) + solid + bytes([1]) + (0xFFFF80).to_bytes(4, "little") + bytes([0]) + coord(0) + coord(0) + no_clip
        b += le16(0x0D0D)
        return b

    d("text", 0, text_call(0, "Hello", 1))
    d("text-bitmaps", 0x04, text_call(0, "ABA", 1), text_call(1, "AB", 1))
    d("text-outlines", 0, text_call(4, "Xy", 1, names=(2, 3)))
    d("text-fixed", 0x04, text_call(0, "ABC", 0x25, charinc=40000))
    d("text-vertical", 0x40, text_call(0, "\x7e\x7f", 2, names=(1, 1)))
    d("switches", 0xFF, fill_call, text_call(3, "zz", 0x11))
    d("empty", 0)


ALL = {"render": render_seeds, "png": png_seeds, "text": text_seeds, "installini": installini_seeds,
       "settings": settings_seeds, "drawing": drawing_seeds}

if __name__ == "__main__":
    for name in sys.argv[1:] or ALL:
        ALL[name]()
