#!/usr/bin/env python3
"""Draws the program's own pictures and writes them as 16-colour files.

  resources/icons/Image0.ico .. Image9.ico   the ten built-in flying icons (32x32)
  resources/hoverkin.ico                     the program's icon (32x32)
  resources/about.bmp                        the about page's picture (96x96)

Every picture is made of simple filled shapes sampled at pixel centres, in the standard 16-colour
VGA palette; icons get a transparent background (AND mask 1) and a dark outline around their
silhouette so they read well on any backdrop. Run it again after changing a drawing:
    python3 resources/icons/make_icons.py
"""

import math
import os
import struct

# The standard VGA / Windows 16-colour palette, as (r, g, b).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Canvas:
    """A grid of palette indices; None is transparent."""

    def __init__(self, size, fill=None):
        self.size = size
        self.px = [[fill] * size for _ in range(size)]

    def shade(self, inside, colour):
        for y in range(self.size):
            for x in range(self.size):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = colour

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shade(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.shade(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def polygon(self, pts, colour):
        def inside(x, y):
            hit = False
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit
        self.shade(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        def near(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy or 1)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
        self.shade(near, colour)

    def pixel(self, x, y, colour):
        self.px[y][x] = colour

    def outline(self, colour=BLACK):
        """Rings the silhouette: transparent pixels next to a drawn one take `colour`."""
        n = self.size
        ring = [(x, y) for y in range(n) for x in range(n) if self.px[y][x] is None and any(
            0 <= x + dx < n and 0 <= y + dy < n and self.px[y + dy][x + dx] is not None
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        for x, y in ring:
            self.px[y][x] = colour


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- the ten built-in icons -------------------------------------------------------------------

def star():
    c = Canvas(32)
    pts = star_points(16, 17, 15, 6.2)
    c.polygon(pts, YELLOW)
    for i in (1, 3, 5, 7, 9):  # the shaded side of each arm
        c.polygon([pts[i - 1], pts[i], (16, 17)], OLIVE)
    c.circle(13, 13, 1.6, WHITE)
    c.outline()
    return c


def heart():
    c = Canvas(32)
    c.circle(10, 11, 7.5, RED)
    c.circle(22, 11, 7.5, RED)
    c.polygon([(3.2, 13.5), (28.8, 13.5), (16, 29)], RED)
    c.polygon([(16, 29), (28.8, 13.5), (22, 17)], MAROON)
    c.ellipse(8.5, 9, 2.5, 2, WHITE)
    c.outline()
    return c


def house():
    c = Canvas(32)
    c.rect(22, 4, 26, 12, MAROON)                       # chimney
    c.rect(6, 15, 26, 29, SILVER)                       # walls
    c.polygon([(2, 16), (16, 3), (30, 16)], RED)        # roof
    c.polygon([(16, 3), (30, 16), (25, 16)], MAROON)
    c.rect(9, 19, 15, 29, MAROON)                       # door
    c.pixel(13, 24, YELLOW)                             # door knob
    c.rect(18, 19, 24, 25, BLUE)                        # window
    c.rect(20, 19, 21, 25, WHITE)
    c.rect(18, 21, 24, 22, WHITE)
    c.rect(4, 29, 28, 30, GREEN)                        # a strip of lawn
    c.outline()
    return c


def fish():
    c = Canvas(32)
    c.polygon([(6, 16), (1.5, 8), (1.5, 24)], TEAL)     # tail
    c.polygon([(13, 9), (17, 3), (22, 9)], TEAL)        # top fin
    c.ellipse(17.5, 16, 12.5, 8.5, AQUA)                # body
    c.ellipse(17.5, 19.5, 10.5, 4, TEAL)                # darker belly
    c.ellipse(17.5, 18, 10.5, 4, AQUA)
    c.line(11, 10, 11, 22, 1.2, TEAL)                   # gill
    c.circle(23.5, 13.5, 2.8, WHITE)                    # eye
    c.circle(24, 13.5, 1.4, BLACK)
    c.pixel(28, 18, MAROON)                             # mouth
    c.outline()
    return c


def tree():
    c = Canvas(32)
    c.rect(13.5, 20, 18.5, 30, MAROON)                  # trunk
    c.polygon([(11, 30), (21, 30), (18.5, 26), (13.5, 26)], MAROON)
    for x, y, r in ((16, 8, 7), (9, 14, 6.5), (23, 14, 6.5), (12, 19, 5.5), (20, 19, 5.5)):
        c.circle(x, y, r, GREEN)
    for x, y, r in ((13.5, 6.5, 2.5), (7.5, 12.5, 2), (19, 11, 2)):
        c.circle(x, y, r, LIME)
    c.circle(22, 16, 1.3, RED)                          # apples
    c.circle(11, 18, 1.3, RED)
    c.outline()
    return c


def sun():
    c = Canvas(32)
    for i in range(12):
        a = math.radians(i * 30)
        c.line(16 + 10 * math.cos(a), 16 + 10 * math.sin(a),
               16 + 13.5 * math.cos(a), 16 + 13.5 * math.sin(a), 2.4, YELLOW if i % 2 else RED)
    c.circle(16, 16, 9, YELLOW)
    c.circle(12.5, 14, 1.2, BLACK)                      # a smiling face
    c.circle(19.5, 14, 1.2, BLACK)
    c.shade(lambda x, y: 16 < y < 21.5 and abs(math.hypot(x - 16, y - 15.5) - 5) < 0.8, MAROON)
    c.outline()
    return c


def moon():
    c = Canvas(32)
    c.shade(lambda x, y: math.hypot(x - 14, y - 16) <= 13 and math.hypot(x - 21, y - 11) > 11,
            YELLOW)
    c.shade(lambda x, y: math.hypot(x - 14, y - 16) <= 13 and math.hypot(x - 21, y - 11) > 11 and
            math.hypot(x - 15.5, y - 14.5) > 11, OLIVE)  # shadow along the outer rim
    c.polygon(star_points(25, 24, 5, 2), WHITE)         # a small star beside it
    c.outline()
    return c


def bell():
    c = Canvas(32)
    c.circle(16, 4.5, 2.5, OLIVE)                       # hanging loop
    c.circle(16, 4.5, 1, None)
    body = lambda x, y: 6 <= y <= 25 and abs(x - 16) <= 6 + (y - 6) ** 2 / 40
    c.shade(body, YELLOW)
    c.ellipse(16, 25, 13.5, 2.5, YELLOW)
    c.shade(lambda x, y: body(x, y) and x > 19.5, OLIVE)  # shaded right side
    c.shade(lambda x, y: body(x, y) and 20 <= y < 22, MAROON)  # band
    c.line(11, 11, 10, 18, 1.5, WHITE)                  # shine
    c.circle(16, 28.5, 2.5, MAROON)                     # clapper
    c.outline()
    return c


def umbrella():
    c = Canvas(32)
    canopy = lambda x, y: y <= 17 and math.hypot(x - 16, y - 17) <= 14.5
    scallops = lambda x, y: any(math.hypot(x - sx, y - 18.5) < 3.4 for sx in (5.2, 12.4, 19.6, 26.8))
    c.shade(lambda x, y: canopy(x, y) and not scallops(x, y), RED)
    # white panels between the ribs
    c.shade(lambda x, y: canopy(x, y) and not scallops(x, y) and
            int((math.degrees(math.atan2(17 - y, x - 16)) // 36)) % 2 == 1, WHITE)
    c.line(16, 1.5, 16, 26, 1.6, MAROON)                # shaft
    c.shade(lambda x, y: y >= 26 and abs(math.hypot(x - 13, y - 26) - 3) < 0.9 and x <= 16.5,
            MAROON)                                     # the hook
    c.outline()
    return c


def cat():
    c = Canvas(32)
    c.polygon([(4, 3), (14, 10), (5, 16)], GRAY)        # ears
    c.polygon([(28, 3), (18, 10), (27, 16)], GRAY)
    c.polygon([(6, 6.5), (11.5, 10.5), (6.5, 13)], FUCHSIA)
    c.polygon([(26, 6.5), (20.5, 10.5), (25.5, 13)], FUCHSIA)
    c.ellipse(16, 18, 13, 11, GRAY)                     # head
    c.ellipse(16, 23, 7, 5, SILVER)                     # muzzle
    c.ellipse(10.5, 16, 3, 3.5, LIME)                   # eyes
    c.ellipse(21.5, 16, 3, 3.5, LIME)
    c.rect(10, 13, 11.2, 19.5, BLACK)
    c.rect(21, 13, 22.2, 19.5, BLACK)
    c.polygon([(14, 20.5), (18, 20.5), (16, 23)], FUCHSIA)  # nose
    for y0, y1 in ((21.5, 20), (23, 23), (24.5, 26)):   # whiskers
        c.line(9.5, y0, 1.5, y1, 0.9, BLACK)
        c.line(22.5, y0, 30.5, y1, 0.9, BLACK)
    c.line(16, 23, 16, 25.5, 0.9, BLACK)
    c.outline()
    return c


# ---- the program's icon and the about picture ---------------------------------------------------

def saucer(c, ox, oy, s):
    """A flying saucer centred at (ox, oy), s = scale (1 fills a 32x32 canvas)."""
    c.ellipse(ox, oy - 3 * s, 7.5 * s, 7.5 * s, AQUA)                 # dome
    c.ellipse(ox - 2.5 * s, oy - 6 * s, 2 * s, 1.6 * s, WHITE)        # shine on the dome
    c.ellipse(ox, oy + 3 * s, 15 * s, 5.5 * s, GRAY)                  # hull, lower side
    c.ellipse(ox, oy + 1.5 * s, 15 * s, 5 * s, SILVER)                # hull, upper side
    c.rect(ox - 7.5 * s, oy - 3 * s, ox + 7.5 * s, oy - 0.5 * s, AQUA)  # dome meets hull
    c.ellipse(ox, oy - 0.5 * s, 7.5 * s, 1.6 * s, TEAL)
    for i, colour in enumerate((YELLOW, RED, YELLOW, RED, YELLOW)):  # lights
        c.circle(ox + (i - 2) * 5.4 * s, oy + 3.5 * s - abs(i - 2) * 0.6 * s, 1.2 * s, colour)


def program_icon():
    c = Canvas(32)
    saucer(c, 16, 14, 1)
    c.polygon([(11, 22), (21, 22), (26, 31), (6, 31)], None)
    c.shade(lambda x, y: 21 <= y < 31 and abs(x - 16) <= 4 + (y - 21) * 0.5 and
            (int(x) + int(y)) % 2 == 0, YELLOW)        # dotted tractor beam
    c.outline()
    return c


def about_picture():
    c = Canvas(96, NAVY)
    for x, y in ((8, 9), (30, 5), (71, 8), (88, 20), (14, 33), (82, 44), (5, 58), (59, 3),
                 (44, 15), (91, 70), (22, 50)):
        c.pixel(x, y, WHITE)
    for x, y in ((18, 16), (77, 28)):
        c.polygon(star_points(x, y, 4, 1.6), YELLOW)
    c.circle(86, 10, 6, YELLOW)                         # the moon
    c.circle(83, 8, 5.5, NAVY)
    c.ellipse(48, 104, 70, 26, GREEN)                   # a hill
    c.ellipse(30, 92, 20, 8, LIME)
    # the beam, then the saucer above it
    c.shade(lambda x, y: 40 <= y < 86 and abs(x - 48) <= 9 + (y - 40) * 0.45 and
            (int(x) + int(y)) % 2 == 0, AQUA)
    saucer(c, 48, 30, 2.3)
    # a little heart riding up the beam, and a star
    c.circle(44, 60, 3.6, RED)
    c.circle(51, 60, 3.6, RED)
    c.polygon([(40.5, 61.5), (54.5, 61.5), (47.5, 69)], RED)
    c.polygon(star_points(48, 78, 6, 2.5), YELLOW)
    return c


# ---- file formats -------------------------------------------------------------------------------

def dib_4bit(c, with_mask):
    """BITMAPINFOHEADER, palette, 4-bit colour rows and (for icons) AND-mask rows, bottom-up."""
    n = c.size
    height = 2 * n if with_mask else n
    colour_stride = (n * 4 + 31) // 32 * 4
    mask_stride = (n + 31) // 32 * 4
    image_size = colour_stride * n + (mask_stride * n if with_mask else 0)
    out = struct.pack('<IiiHHIIiiII', 40, n, height, 1, 4, 0, image_size, 0, 0, 16, 0)
    out += b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    rows = []
    for y in reversed(range(n)):
        row = bytearray(colour_stride)
        for x in range(n):
            idx = c.px[y][x] or 0  # transparent pixels: colour 0 under a set mask bit
            row[x // 2] |= idx << (0 if x % 2 else 4)
        rows.append(bytes(row))
    if with_mask:
        for y in reversed(range(n)):
            row = bytearray(mask_stride)
            for x in range(n):
                if c.px[y][x] is None:
                    row[x // 8] |= 0x80 >> (x % 8)
            rows.append(bytes(row))
    return out + b''.join(rows)


def ico_bytes(c):
    dib = dib_4bit(c, with_mask=True)
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', c.size, c.size, 16, 0, 1, 4, len(dib), 6 + 16)
    return header + entry + dib


def bmp_bytes(c):
    dib = dib_4bit(c, with_mask=False)
    return struct.pack('<2sIHHI', b'BM', 14 + len(dib), 0, 0, 14 + 40 + 64) + dib


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    resources = os.path.dirname(here)
    drawings = [star, heart, house, fish, tree, sun, moon, bell, umbrella, cat]
    for i, draw in enumerate(drawings):
        with open(os.path.join(here, f'Image{i}.ico'), 'wb') as f:
            f.write(ico_bytes(draw()))
    with open(os.path.join(resources, 'hoverkin.ico'), 'wb') as f:
        f.write(ico_bytes(program_icon()))
    with open(os.path.join(resources, 'about.bmp'), 'wb') as f:
        f.write(bmp_bytes(about_picture()))


if __name__ == '__main__':
    main()
