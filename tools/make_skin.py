#!/usr/bin/env python3
"""Writes every picture the program loads: the default skin (data/image/skin/Default/) and the pictures
outside the skin (data/image/): the slider's tab and rail pictures and the MIDI-in channel map's grid.

A dark, clean look in which the display's own colours read well: the program draws yellow outlines,
blue, red and green bars and cyan instrument names over backmain.bmp, so the background stays dark and
quiet, with plates behind the channel strips, a Sound Canvas bezel right of the first row and a wave
emblem left of the second. Pictures drawn with transparency use magenta RGB(255,0,255) as their
transparent colour; the slider tabs are icons with an alpha channel.

Python standard library only, so that the output is the same on every machine.
Usage: python3 tools/make_skin.py [data folder]   (default: data/ beside tools/)
"""
import math
import os
import struct
import sys

MAGENTA = (255, 0, 255)

# ---- canvas -------------------------------------------------------------------------------------


class Canvas:
    """RGB pixels, row by row; every drawing call is clipped; right and bottom edges excluded."""

    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]
        self.alpha = None  # per-pixel alpha for icons (None: opaque)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def blend(self, x, y, c, a):
        if 0 <= x < self.w and 0 <= y < self.h:
            o = self.px[y][x]
            self.px[y][x] = tuple(int(round(o[i] + (c[i] - o[i]) * a)) for i in range(3))

    def fill(self, l, t, r, b, c):
        for y in range(max(t, 0), min(b, self.h)):
            row = self.px[y]
            for x in range(max(l, 0), min(r, self.w)):
                row[x] = c

    def vgradient(self, l, t, r, b, top, bottom):
        n = max(b - t - 1, 1)
        for y in range(t, b):
            f = (y - t) / n
            self.fill(l, y, r, y + 1, mix(top, bottom, f))

    def hgradient(self, l, t, r, b, left, right):
        n = max(r - l - 1, 1)
        for x in range(l, r):
            self.fill(x, t, x + 1, b, mix(left, right, (x - l) / n))

    def frame(self, l, t, r, b, c):
        self.fill(l, t, r, t + 1, c)
        self.fill(l, b - 1, r, b, c)
        self.fill(l, t, l + 1, b, c)
        self.fill(r - 1, t, r, b, c)

    def round_rect(self, l, t, r, b, fill, outline=None, radius=3):
        """Rectangle with corners cut along a circle; fill and outline may be None."""
        def inset(y):
            if y < t or y >= b:
                return radius
            d = min(y - t, b - 1 - y)
            if d >= radius:
                return 0
            v = (radius - d - 0.5) / radius
            return int(radius - round(radius * math.sqrt(max(0.0, 1 - v * v))))
        for y in range(t, b):
            i = inset(y)
            x0, x1 = l + i, r - 1 - i
            if fill is not None:
                self.fill(x0, y, x1 + 1, y + 1, fill)
            if outline is None:
                continue
            if y in (t, b - 1):
                self.fill(x0, y, x1 + 1, y + 1, outline)
                continue
            run = max(i, max(inset(y - 1), inset(y + 1)) - 1) - i + 1
            self.fill(x0, y, x0 + run, y + 1, outline)
            self.fill(x1 + 1 - run, y, x1 + 1, y + 1, outline)

    def line(self, x0, y0, x1, y1, c, include_end=True):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            if (x0, y0) == (x1, y1):
                if include_end:
                    self.set(x0, y0, c)
                return
            self.set(x0, y0, c)
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, c):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def disc(self, cx, cy, radius, c):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.set(x, y, c)

    def paste(self, other, x, y, transparent=None):
        for j in range(other.h):
            for i in range(other.w):
                p = other.px[j][i]
                if p != transparent:
                    self.set(x + i, y + j, p)


def mix(a, b, f):
    return tuple(int(round(a[i] + (b[i] - a[i]) * f)) for i in range(3))


# ---- pixel fonts ----------------------------------------------------------------------------------

# 5 x 7 capitals, digits and a few marks; '#' is a lit pixel.
FONT5 = {
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'C': [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'F': ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'I': ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    'K': ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'N': ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'P': ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'V': ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    'X': ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    'Y': ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    'Z': ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    '0': [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    '1': ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    '2': [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    '3': ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    '4': ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    '5': ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    '6': [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    '7': ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    '8': [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    '9': [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    '!': ["#", "#", "#", "#", "#", ".", "#"],
    '%': ["##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"],
    '-': [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ' ': ["...", "...", "...", "...", "...", "...", "..."],
}

# 3 x 5 digits for the small numbers of the channel map and the channel plates.
FONT3 = {
    '0': ["###", "#.#", "#.#", "#.#", "###"],
    '1': [".#.", "##.", ".#.", ".#.", "###"],
    '2': ["###", "..#", "###", "#..", "###"],
    '3': ["###", "..#", ".##", "..#", "###"],
    '4': ["#.#", "#.#", "###", "..#", "..#"],
    '5': ["###", "#..", "###", "..#", "###"],
    '6': ["###", "#..", "###", "#.#", "###"],
    '7': ["###", "..#", ".#.", ".#.", ".#."],
    '8': ["###", "#.#", "###", "#.#", "###"],
    '9': ["###", "#.#", "###", "..#", "###"],
    'I': ["###", ".#.", ".#.", ".#.", "###"],
    'N': ["#..#", "##.#", "#.##", "#..#", "#..#"],
    'O': ["###", "#.#", "#.#", "#.#", "###"],
    'U': ["#.#", "#.#", "#.#", "#.#", "###"],
    'T': ["###", ".#.", ".#.", ".#.", ".#."],
    'G': ["###", "#..", "#.#", "#.#", "###"],
    'S': ["###", "#..", "###", "..#", "###"],
    'X': ["#.#", "#.#", ".#.", "#.#", "#.#"],
}


def text_width(text, font=FONT5, scale=1, gap=1):
    if not text:
        return 0
    return sum(len(font[ch][0]) * scale + gap * scale for ch in text) - gap * scale


def draw_text(cv, x, y, text, colour, font=FONT5, scale=1, gap=1, shadow=None):
    if shadow is not None:
        draw_text(cv, x + scale, y + scale, text, shadow, font, scale, gap)
    for ch in text:
        glyph = font[ch]
        for j, row in enumerate(glyph):
            for i, bit in enumerate(row):
                if bit == '#':
                    cv.fill(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, colour)
        x += (len(glyph[0]) + gap) * scale


# ---- files ------------------------------------------------------------------------------------------


def bmp_bytes(cv):
    """24-bit uncompressed BMP, bottom-up rows padded to four bytes."""
    stride = (cv.w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(cv.h - 1, -1, -1):
        row = bytearray()
        for r, g, b in cv.px[y]:
            row += bytes((b, g, r))
        row += b'\0' * (stride - len(row))
        pixels += row
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, cv.w, cv.h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    return header + info + bytes(pixels)


def ico_bytes(cv):
    """One 32-bit image with alpha, plus the 1-bit AND mask older readers use."""
    alpha = cv.alpha or [[255] * cv.w for _ in range(cv.h)]
    xor = bytearray()
    for y in range(cv.h - 1, -1, -1):
        for x in range(cv.w):
            r, g, b = cv.px[y][x]
            a = alpha[y][x]
            xor += bytes((b, g, r, a)) if a else bytes(4)
    mask_stride = ((cv.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(cv.h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(cv.w):
            if alpha[y][x] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack('<IiiHHIIiiII', 40, cv.w, cv.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    head = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', cv.w % 256, cv.h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return head + entry + image


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


# ---- the display's geometry (as the channel display draws it) ---------------------------------------

def channel_x0(ch):
    return 1 + 56 * ch if ch < 8 else 169 + 56 * (ch - 8)


def channel_r(ch):
    return 0 if ch < 8 else 230


BG_TOP = (18, 22, 40)
BG_BOTTOM = (6, 8, 16)
PLATE = (24, 30, 52)
PLATE_EDGE = (40, 50, 84)
DIM = (70, 86, 128)
ACCENT = (112, 255, 255)     # the names' cyan
YELLOW = (255, 255, 0)
NAVY = (0, 0, 84)            # the playback bar


def backmain():
    cv = Canvas(640, 480)
    cv.vgradient(0, 10, 640, 480, BG_TOP, BG_BOTTOM)
    # a faint dot grid gives the dark background some texture
    for y in range(14, 480, 8):
        for x in range(4, 640, 8):
            cv.blend(x, y, (60, 72, 110), 0.35)
    # the about band: the program prints its about line here in blue
    cv.vgradient(0, 0, 640, 10, (196, 208, 232), (150, 166, 204))
    cv.fill(0, 9, 640, 10, (90, 104, 150))
    # plates behind the channel strips: name area down to the level area
    for ch in range(16):
        x0, r = channel_x0(ch), channel_r(ch)
        cv.round_rect(x0 - 1, r + 31, x0 + 56, r + 250, PLATE, PLATE_EDGE, radius=4)
        # the channel number, small and dim, bottom right of the name area
        num = str(ch + 1)
        draw_text(cv, x0 + 53 - text_width(num, FONT3), r + 66, num, DIM, FONT3)
    # Sound Canvas bezel: the text line and the dot page appear inside it
    cv.round_rect(449, 68, 632, 213, (14, 18, 32), PLATE_EDGE, radius=6)
    cv.round_rect(452, 71, 629, 99, (8, 10, 20), None, radius=3)
    cv.round_rect(452, 103, 629, 210, (8, 10, 20), None, radius=3)
    draw_text(cv, 454, 200, "SOUND CANVAS", (48, 60, 96), FONT5, 1)
    # the name and emblem above and below it
    logo = "KORVIL"
    lw = text_width(logo, FONT5, 3)
    lx = 540 - lw // 2
    for i, ch in enumerate(logo):
        colour = mix(ACCENT, (64, 127, 255), i / (len(logo) - 1))
        draw_text(cv, lx + text_width(logo[:i], FONT5, 3) + (3 if i else 0), 36, ch, colour, FONT5, 3,
                  shadow=(0, 0, 0))
    sub = "MIDI SYNTHESIZER"
    draw_text(cv, 540 - text_width(sub) // 2, 60, sub, DIM)
    waves_emblem(cv, 6, 268)
    keyboard(cv, 8, 428, 152, 44)
    return cv


def waves_emblem(cv, x, y):
    """Four oscillator waves in little screens: square, triangle, saw and sine."""
    colours = [(255, 192, 32), (0, 192, 0), (255, 128, 0), (64, 127, 255)]
    for k in range(4):
        bx = x + (k % 2) * 80
        by = y + (k // 2) * 70
        cv.round_rect(bx, by, bx + 76, by + 64, (10, 12, 24), PLATE_EDGE, radius=4)
        mid = by + 32
        cv.fill(bx + 4, mid, bx + 72, mid + 1, (34, 42, 70))
        pts = []
        for i in range(64):
            t = (i / 32.0) % 1.0
            if k == 0:
                v = 1 if t < 0.5 else -1
            elif k == 1:
                v = 4 * t - 1 if t < 0.5 else 3 - 4 * t
            elif k == 2:
                v = 2 * t - 1
            else:
                v = math.sin(2 * math.pi * t)
            pts.append((bx + 6 + i, int(round(mid - 22 * v))))
        cv.polyline(pts, colours[k])
    label = "KORVIL"
    # a small caption under the screens
    draw_text(cv, x + 78 - text_width(label) // 2, y + 145, label, DIM)


def keyboard(cv, x, y, w, h):
    """A two-octave keyboard, the emblem's foot."""
    whites = 14
    kw = w // whites
    for i in range(whites):
        kx = x + i * kw
        cv.vgradient(kx, y, kx + kw - 1, y + h, (220, 226, 240), (170, 178, 200))
        cv.fill(kx + kw - 1, y, kx + kw, y + h, (40, 46, 70))
    for i in range(whites - 1):
        if i % 7 in (2, 6):
            continue
        bx = x + (i + 1) * kw - kw // 3
        cv.vgradient(bx, y, bx + (2 * kw) // 3, y + (h * 3) // 5, (30, 34, 50), (6, 8, 14))
    cv.frame(x - 1, y - 1, x + whites * kw + 1, y + h + 1, PLATE_EDGE)


def backtop():
    """The window's own picture: the title strip (y 0 to 10) with the minimise and close spots."""
    cv = Canvas(640, 523, NAVY)
    cv.vgradient(0, 0, 640, 10, (34, 40, 72), (14, 16, 34))
    cv.fill(0, 9, 640, 10, (60, 72, 120))
    # minimise spot: x 567 to 587
    cv.round_rect(568, 1, 587, 9, (40, 48, 86), (90, 104, 160), radius=2)
    cv.fill(574, 6, 581, 7, (220, 230, 255))
    # close spot: x 607 to 627
    cv.round_rect(608, 1, 627, 9, (120, 24, 32), (200, 70, 80), radius=2)
    for i in range(5):
        cv.set(615 + i, 3 + i, (255, 235, 235))
        cv.set(619 - i, 3 + i, (255, 235, 235))
    return cv


def posbar(filled):
    cv = Canvas(372, 27, NAVY)
    if filled:
        cv.round_rect(0, 2, 372, 25, (0, 0, 0), None, radius=4)
        for y in range(3, 24):
            f = abs(y - 11.5) / 11.5
            left = mix((112, 255, 255), (20, 120, 200), f)
            right = mix((64, 127, 255), (16, 40, 150), f)
            cv.hgradient(1, y, 371, y + 1, left, right)
        cv.round_rect(0, 2, 372, 25, None, (180, 255, 255), radius=4)
    else:
        cv.round_rect(0, 2, 372, 25, (8, 10, 26), (60, 72, 120), radius=4)
        cv.fill(4, 13, 368, 14, (30, 36, 70))
    # ticks at every tenth of the bar
    for i in range(1, 10):
        x = i * 372 // 10
        tick = (0, 60, 120) if filled else (50, 60, 104)
        cv.fill(x, 3, x + 1, 6, tick)
        cv.fill(x, 21, x + 1, 24, tick)
    return cv


def cpulow():
    cv = Canvas(96, 16, (220, 0, 0))
    cv.vgradient(0, 0, 96, 16, (240, 40, 30), (160, 0, 0))
    cv.frame(0, 0, 96, 16, (255, 200, 60))
    text = "CPU OVERLOAD!"
    draw_text(cv, 48 - text_width(text) // 2, 4, text, (255, 255, 255), shadow=(90, 0, 0))
    return cv


def mwconfig():
    """The settings button's picture: a cog, right of the "S" that a label writes over the left."""
    cv = Canvas(23, 15, MAGENTA)
    cx, cy = 15.5, 7.5
    green = (0, 192, 0)
    for k in range(8):
        a = k * math.pi / 4
        tx, ty = cx + 5.2 * math.cos(a), cy + 5.2 * math.sin(a)
        cv.disc(tx, ty, 1.4, green)
    cv.disc(cx, cy, 4.6, green)
    cv.disc(cx, cy, 1.8, MAGENTA)
    return cv


def menu_glyph(kind, invert):
    ink = (255, 255, 255) if invert else (0, 0, 0)
    if kind == 'range':
        cv = Canvas(16, 15, MAGENTA)
        # a wave dash between two program numbers
        pts = [(1, 9), (3, 7), (5, 7), (7, 8), (9, 9), (11, 9), (13, 7), (14, 7)]
        cv.polyline(pts, ink)
        cv.polyline([(p[0], p[1] - 1) for p in pts], ink)
    else:
        cv = Canvas(16, 16, MAGENTA)
        pts = [(3, 8), (6, 11), (12, 4)]
        for d in range(2):
            cv.polyline([(p[0], p[1] + d) for p in pts], ink)
    return cv


def sysmode(text, colour):
    cv = Canvas(16, 11, (64, 64, 64))
    cv.round_rect(0, 0, 16, 11, colour, None, radius=2)
    draw_text(cv, 8 - text_width(text, FONT3) // 2, 3, text, (255, 255, 255), FONT3)
    return cv


def tab_icon(kind):
    """16 x 16 icons of the configuration tabs on magenta."""
    cv = Canvas(16, 16, MAGENTA)
    dark = (30, 36, 60)
    if kind == 'sound':      # a speaker with waves
        cv.fill(2, 6, 5, 10, dark)
        cv.polyline([(5, 6), (9, 2), (9, 13), (5, 9)], dark)
        cv.fill(6, 5, 9, 11, dark)
        cv.polyline([(11, 5), (12, 7), (12, 9), (11, 10)], (64, 127, 255))
        cv.polyline([(13, 3), (14, 6), (14, 10), (13, 12)], (64, 127, 255))
    elif kind == 'gui':      # a little window
        cv.frame(1, 2, 15, 14, dark)
        cv.fill(2, 3, 14, 5, (64, 127, 255))
        cv.fill(3, 7, 6, 12, (255, 255, 0))
        cv.fill(7, 9, 10, 12, (0, 192, 0))
        cv.fill(11, 6, 13, 12, (220, 0, 0))
    elif kind == 'midicc':   # three faders
        for i, (x, knob) in enumerate(((3, 9), (8, 4), (13, 7))):
            cv.fill(x, 2, x + 1, 15, dark)
            cv.fill(x - 2, knob, x + 3, knob + 3, (255, 192, 32))
            cv.frame(x - 2, knob, x + 3, knob + 3, dark)
    elif kind == 'modsha':   # a wave
        pts = [(1, 8)] + [(1 + i, int(round(8 - 5 * math.sin(i * math.pi / 7)))) for i in range(15)]
        cv.polyline(pts, (0, 160, 0))
        cv.fill(1, 14, 15, 15, dark)
    elif kind in ('midiin', 'midiou'):  # a MIDI socket with an arrow
        cv.disc(8.0, 7.0, 6.0, dark)
        for a in (200, 240, 270, 300, 340):
            r = math.radians(a)
            cv.set(int(8 + 3.5 * math.cos(r)), int(7 + 3.5 * math.sin(r)), (255, 255, 255))
        arrow = (0, 192, 0) if kind == 'midiin' else (220, 0, 0)
        if kind == 'midiin':
            cv.polyline([(8, 11), (8, 15)], arrow)
            cv.polyline([(6, 13), (8, 15), (10, 13)], arrow)
        else:
            cv.polyline([(8, 15), (8, 11)], arrow)
            cv.polyline([(6, 13), (8, 11), (10, 13)], arrow)
    elif kind == 'inst':     # a note
        cv.disc(5.0, 12.0, 2.6, dark)
        cv.fill(7, 2, 8, 12, dark)
        cv.polyline([(7, 2), (12, 4), (12, 6)], dark)
        cv.polyline([(8, 3), (12, 5)], dark)
    elif kind == 'pcspk':    # a PC speaker grille
        cv.frame(2, 2, 14, 14, dark)
        for y in range(4, 13, 2):
            for x in range(4, 13, 2):
                cv.set(x, y, dark)
    elif kind == 'ard':      # a board with a chip
        cv.fill(1, 3, 15, 13, (0, 110, 140))
        cv.fill(5, 6, 11, 10, dark)
        for x in range(3, 14, 2):
            cv.set(x, 4, (230, 230, 230))
    return cv


def slider_tab(locked):
    """The slider's tab: a knob 9 pixels wide in a 16 x 16 icon, the rest transparent."""
    cv = Canvas(16, 16)
    cv.alpha = [[0] * 16 for _ in range(16)]
    face_top, face_bottom = ((255, 220, 120), (200, 120, 20)) if locked else ((200, 230, 255), (80, 130, 220))
    edge = (255, 240, 200) if locked else (230, 245, 255)
    shade = (90, 50, 0) if locked else (20, 40, 100)
    for y in range(1, 15):
        c = mix(face_top, face_bottom, (y - 1) / 13)
        for x in range(4, 13):
            if (x in (4, 12)) and y in (1, 14):
                continue  # rounded corners
            cv.set(x, y, c)
            cv.alpha[y][x] = 255
    for y in range(2, 14):
        cv.set(4, y, edge)
        cv.set(12, y, shade)
    cv.fill(5, 1, 12, 2, edge)
    cv.fill(5, 14, 12, 15, shade)
    for y in (6, 8, 10):  # grip lines
        cv.fill(6, y, 11, y + 1, shade)
    return cv


def slider_rail(locked):
    """A 92-pixel rail on the black window: a groove with a coloured fill line."""
    cv = Canvas(92, 16, (0, 0, 0))
    groove = (110, 64, 0) if locked else (30, 52, 110)
    line = (255, 160, 32) if locked else (64, 127, 255)
    cv.round_rect(0, 5, 92, 11, (10, 10, 16), groove, radius=2)
    cv.fill(3, 8, 89, 9, mix(line, (0, 0, 0), 0.55))
    for i in range(0, 9):
        x = 4 + i * 84 // 8
        cv.fill(x, 13, x + 1, 15, (60, 60, 70))
    return cv


def chanmapbevel():
    """The MIDI-in channel map's grid: header strips 0-20, then 16 x 16 bevelled cells of 8 pixels."""
    cv = Canvas(149, 149, (230, 234, 242))
    cv.vgradient(0, 0, 149, 21, (210, 218, 236), (184, 194, 220))
    cv.hgradient(0, 21, 21, 149, (210, 218, 236), (184, 194, 220))
    ink = (40, 48, 80)
    # corner: "IN" along the top, "OUT" down the side
    draw_text(cv, 11, 2, "IN", ink, FONT3)
    draw_text(cv, 2, 9, "OUT", ink, FONT3)
    cv.line(1, 1, 19, 19, (150, 160, 190))
    for i in range(16):
        num = str(i + 1)
        x = 21 + 8 * i
        # header column: numbers stacked when two digits do not fit across 8 pixels
        if len(num) == 1:
            draw_text(cv, x + 2, 13, num, ink, FONT3)
        else:
            draw_text(cv, x + 2, 2, num[0], ink, FONT3)
            draw_text(cv, x + 2, 13, num[1], ink, FONT3)
        draw_text(cv, 19 - text_width(num, FONT3), x + 2, num, ink, FONT3)
    for t in range(16):
        for i in range(16):
            x, y = 21 + 8 * i, 21 + 8 * t
            base = (34, 40, 66) if (i + t) % 2 else (40, 47, 76)
            cv.fill(x, y, x + 8, y + 8, base)
            cv.fill(x, y, x + 8, y + 1, (70, 80, 120))       # light top
            cv.fill(x, y, x + 1, y + 8, (70, 80, 120))       # light left
            cv.fill(x, y + 7, x + 8, y + 8, (14, 16, 30))    # dark bottom
            cv.fill(x + 7, y, x + 8, y + 8, (14, 16, 30))    # dark right
    # the diagonal: every channel on itself
    for i in range(16):
        x = 21 + 8 * i
        cv.blend(x + 3, x + 3, (112, 255, 255), 0.4)
        cv.blend(x + 4, x + 4, (112, 255, 255), 0.4)
    return cv


TAB_ICONS = [('cwsound.bmp', 'sound'), ('cwgui.bmp', 'gui'), ('cwmidicc.bmp', 'midicc'),
             ('cwmodsha.bmp', 'modsha'), ('cwmidiin.bmp', 'midiin'), ('cwmidiou.bmp', 'midiou'),
             ('cwinst.bmp', 'inst'), ('cwpcspk.bmp', 'pcspk'), ('cward.bmp', 'ard')]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    image = os.path.join(data, 'image')
    skin = os.path.join(image, 'skin', 'Default')
    files = {
        'backtop.bmp': backtop(),
        'icon/mwconfig.bmp': mwconfig(),
        'backmain.bmp': backmain(),
        'posback.bmp': posbar(False),
        'posfront.bmp': posbar(True),
        'cpulow.bmp': cpulow(),
        'menu/karamade.bmp': menu_glyph('range', False),
        'menu/karamade_invert.bmp': menu_glyph('range', True),
        'menu/tick.bmp': menu_glyph('tick', False),
        'menu/tick_invert.bmp': menu_glyph('tick', True),
        'icon/standard/stdgs.bmp': sysmode('GS', (200, 60, 40)),
        'icon/standard/stdxg.bmp': sysmode('XG', (40, 110, 200)),
    }
    for name, kind in TAB_ICONS:
        files['icon/config/' + name] = tab_icon(kind)
    for name, cv in files.items():
        write(os.path.join(skin, name), bmp_bytes(cv))
    write(os.path.join(image, 'slider_tab_n.ico'), ico_bytes(slider_tab(False)))
    write(os.path.join(image, 'slider_tab_mo.ico'), ico_bytes(slider_tab(True)))
    write(os.path.join(image, 'slider_rail92_n.bmp'), bmp_bytes(slider_rail(False)))
    write(os.path.join(image, 'slider_rail92_mo.bmp'), bmp_bytes(slider_rail(True)))
    write(os.path.join(image, 'chanmapbevel.bmp'), bmp_bytes(chanmapbevel()))


if __name__ == '__main__':
    main()
