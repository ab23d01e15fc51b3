#!/usr/bin/env python3
"""Draws the chart engine's built-in symbol images and fill patterns.

Writes src/charts/glue/generated/chart_symbol_data.cpp (the build does not
run this; the output is committed). Run it again after changing a picture:

    python3 tools/chart_symbols.py src/charts/glue/generated

Each image set is a list of glyphs by number, each a readable description:
a picture kind with its arguments, drawn round the glyph's anchor (the
object's position, counted from the image's bottom-left pixel, y up). The
numbers carry the meanings the kernel's symbol rules give them (lateral and
cardinal buoys, beacons, topmarks, light flares, rocks, wrecks, traffic
arrows); a number no rule names gets a plain mark.

Pixels: 0 is the background (left undrawn by a transparent draw), 15 the
outline; band colours are a light (6) and a dark (12) grey, so that the
colour patterns of buoys and beacons stay apart on a grey screen.

Images are stored as the kernel's image painter reads them: the bottom row
first, two pixels a byte, the first pixel in the upper nibble, rows padded
to the set's row size. Fill patterns are one bit a pixel, rows of
ceil(width / 8) bytes, the row's pixels right-aligned (pixel i at bit
i + padding, the lowest bit of a byte first).
"""

import math
import sys

BG, INK, LIGHT, DARK = 0, 15, 6, 12

# Band patterns of buoys and beacons, top to bottom: the kernel's rules
# select them as offsets from a shape's base glyph.
PATTERNS = {
    0: [],                        # no colour given: hollow
    1: [LIGHT],                   # one light colour (red, yellow, white)
    2: [DARK],                    # one dark colour (green, black)
    3: [LIGHT, DARK, LIGHT],      # red-green-red, yellow-black-yellow (west)
    4: [DARK, LIGHT, DARK],       # green-red-green, black-yellow-black (east)
    5: [DARK, LIGHT],             # green over red, black over yellow (north)
    6: [LIGHT, DARK],             # red over green, yellow over black (south)
    7: 'stripes',                 # red and white vertical stripes (safe water)
}


class Image:
    def __init__(self, w, h, anchor):
        self.w, self.h = w, h
        self.ax, self.ay = anchor
        self.px = [[BG] * w for _ in range(h)]  # px[y][x], y up from the bottom

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else None

    # Points relative to the anchor.
    def rel(self, pts):
        return [(self.ax + x, self.ay + y) for x, y in pts]

    def line(self, x0, y0, x1, y1, c=INK):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def polygon(self, pts, fill=None, bands=None, c=INK):
        """Fills (a colour, or bands top to bottom, or 'stripes') and outlines."""
        ys = [p[1] for p in pts]
        lo, hi = int(math.floor(min(ys))), int(math.ceil(max(ys)))
        for y in range(lo, hi + 1):
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if ya == yb or not (min(ya, yb) <= y + 0.5 < max(ya, yb)):
                    continue
                xs.append(xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[k] - 0.5)), int(math.floor(xs[k + 1] - 0.5)) + 1):
                    colour = self.band_colour(x, y, lo, hi, fill, bands)
                    if colour is not None:
                        self.set(x, y, colour)
        for i in range(len(pts)):
            (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
            self.line(xa, ya, xb, yb, c)

    @staticmethod
    def band_colour(x, y, lo, hi, fill, bands):
        if bands == 'stripes':
            return LIGHT if (x // 2) % 2 == 0 else BG
        if bands:
            n = len(bands)
            k = min(n - 1, int((hi - y) * n / max(1, hi - lo + 1)))
            return bands[k]
        return fill

    def circle(self, cx, cy, r, fill=None, bands=None, c=INK):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x - cx, y - cy)
                if d <= r - 0.5:
                    colour = self.band_colour(x, y, cy - r, cy + r, fill, bands)
                    if colour is not None:
                        self.set(x, y, colour)
                elif d <= r + 0.5:
                    self.set(x, y, c)

    def rows(self, row_bytes):
        out = []
        for y in range(self.h):  # bottom row first
            row = [0] * row_bytes
            for x in range(self.w):
                v = self.px[y][x] & 15
                row[x // 2] |= v << 4 if x % 2 == 0 else v
            out.extend(row)
        return out


# ---- pictures, drawn round the anchor with a size unit s ----------------------

def buoy(img, s, shape, pattern):
    bands = PATTERNS[pattern]
    fill = None
    if bands == []:
        bands = None
    a = img.rel
    h = 7 * s
    if shape == 'cone':
        pts = a([(-3 * s, 0), (3 * s, 0), (0, h)])
    elif shape == 'can':
        pts = a([(-3 * s, 0), (3 * s, 0), (3 * s, h - s), (-3 * s, h - s)])
    elif shape == 'pillar':
        pts = a([(-3 * s, 0), (3 * s, 0), (s, h + s), (-s, h + s)])
    elif shape == 'spar':
        pts = a([(-s, 0), (s, 0), (s, h + s), (-s, h + s)])
    elif shape == 'barrel':
        pts = a([(-4 * s, s), (-3 * s, 0), (3 * s, 0), (4 * s, s), (4 * s, 3 * s),
                 (3 * s, 4 * s), (-3 * s, 4 * s), (-4 * s, 3 * s)])
    elif shape == 'super':
        pts = a([(-5 * s, 0), (5 * s, 0), (4 * s, 3 * s), (-4 * s, 3 * s)])
        img.polygon(pts, fill=fill, bands=bands)
        img.line(img.ax, img.ay + 3 * s, img.ax, img.ay + 6 * s)
        pts = None
    elif shape == 'sphere':
        img.circle(img.ax, img.ay + 3 * s, 3 * s, fill=fill, bands=bands)
        pts = None
    else:
        raise ValueError(shape)
    if pts:
        img.polygon(pts, fill=fill, bands=bands)
    waterline(img, s)


def waterline(img, s):
    img.line(img.ax - 4 * s, img.ay, img.ax + 4 * s, img.ay)
    img.set(img.ax, img.ay - 1, INK)


def beacon(img, s, kind, pattern=0, top=None):
    bands = PATTERNS[pattern] or None
    a = img.rel
    if kind == 'stake':
        img.polygon(a([(-s, 0), (s, 0), (s, 8 * s), (-s, 8 * s)]), bands=bands)
    elif kind == 'tower':
        img.polygon(a([(-3 * s, 0), (3 * s, 0), (2 * s, 8 * s), (-2 * s, 8 * s)]), bands=bands)
    elif kind == 'lattice':
        img.polygon(a([(-3 * s, 0), (3 * s, 0), (0, 8 * s)]))
        img.line(img.ax - 2 * s, img.ay + 2 * s, img.ax + 2 * s, img.ay + 2 * s)
        img.line(img.ax - s, img.ay + 5 * s, img.ax + s, img.ay + 5 * s)
    elif kind == 'cairn':
        img.polygon(a([(-3 * s, 0), (3 * s, 0), (s, 4 * s), (-s, 4 * s)]), fill=DARK)
    img.line(img.ax - 3 * s, img.ay, img.ax + 3 * s, img.ay)
    if top:
        topmark_at(img, s, img.ax, img.ay + 9 * s, top, None)


def topmark_at(img, s, x, y, kind, fill):
    r = 2 * s
    up = [(x - r, y), (x + r, y), (x, y + 2 * r)]
    down = [(x - r, y + 2 * r), (x + r, y + 2 * r), (x, y)]
    if kind == 'cone up':
        img.polygon(up, fill=fill)
    elif kind == 'cone down':
        img.polygon(down, fill=fill)
    elif kind == 'sphere':
        img.circle(x, y + r, r, fill=fill)
    elif kind == 'two spheres':
        img.circle(x, y + r, r, fill=DARK)
        img.circle(x, y + 3 * r + 1, r, fill=DARK)
    elif kind == 'cylinder':
        img.polygon([(x - r, y), (x + r, y), (x + r, y + 2 * r), (x - r, y + 2 * r)], fill=fill)
    elif kind == 'board':
        img.polygon([(x - 2 * r, y), (x + 2 * r, y), (x + 2 * r, y + r), (x - 2 * r, y + r)], fill=fill)
    elif kind == 'x':
        img.line(x - r, y, x + r, y + 2 * r)
        img.line(x - r, y + 2 * r, x + r, y)
    elif kind in ('2 cones up', '2 cones down', '2 cones base', '2 cones point'):
        first, second = {'2 cones up': ('cone up', 'cone up'),
                         '2 cones down': ('cone down', 'cone down'),
                         '2 cones base': ('cone down', 'cone up'),
                         '2 cones point': ('cone up', 'cone down')}[kind]
        topmark_at(img, s, x, y, first, DARK)
        topmark_at(img, s, x, y + 2 * r + 1, second, DARK)
    else:
        raise ValueError(kind)
    img.line(x, img.ay, x, y)


def topmark(img, s, kind, fill=None):
    topmark_at(img, s, img.ax, img.ay + s, kind, fill)


def flare(img, s, pattern):
    """A light's flare: a teardrop from the anchor towards the image's far side."""
    tx, ty = img.w - 1 - img.ax, img.h - 1 - img.ay
    dx, dy = tx - img.ax, ty - img.ay
    length = math.hypot(dx, dy) or 1
    ux, uy = dx / length, dy / length
    reach = min(length, 14 * s)
    px, py = -uy, ux
    pts = [(img.ax + ux * reach * t + px * w, img.ay + uy * reach * t + py * w)
           for t, w in ((0, 0), (0.55, 2.2 * s), (0.85, 1.6 * s), (1, 0), (0.85, -1.6 * s),
                        (0.55, -2.2 * s))]
    img.polygon(pts, fill={0: LIGHT, 1: DARK, 2: None}[pattern])
    img.circle(img.ax, img.ay, 1)


def mark(img, s, label):
    """A plain mark: a ring round the position, and a small sign beside it by kind."""
    img.circle(img.ax, img.ay, 2 * s)
    img.set(img.ax, img.ay, INK)
    x, y = img.ax + 3 * s, img.ay - 3 * s
    if label == 'tower':
        img.polygon([(x, y - 6 * s), (x + 3 * s, y - 6 * s), (x + 2 * s, y), (x + s, y)], fill=DARK)
    elif label == 'flag':
        img.line(x, y, x, y - 7 * s)
        img.polygon([(x, y), (x + 4 * s, y - s), (x, y - 2 * s)], fill=DARK)
    elif label == 'cross':
        img.line(x + 2 * s, y, x + 2 * s, y - 6 * s)
        img.line(x, y - 2 * s, x + 4 * s, y - 2 * s)
    elif label == 'anchor':
        img.line(x + 2 * s, y, x + 2 * s, y - 6 * s)
        img.line(x, y - 5 * s, x + 2 * s, y - 6 * s)
        img.line(x + 4 * s, y - 5 * s, x + 2 * s, y - 6 * s)
    elif label == 'house':
        img.polygon([(x, y - 6 * s), (x + 4 * s, y - 6 * s), (x + 4 * s, y - 3 * s),
                     (x + 2 * s, y - s), (x, y - 3 * s)])
    elif label == 'dot':
        img.circle(x + 2 * s, y - 3 * s, s, fill=DARK)
    elif label == 'box':
        img.polygon([(x, y), (x + 4 * s, y), (x + 4 * s, y - 4 * s), (x, y - 4 * s)])


def rock(img, s, kind, dark):
    fill = DARK if dark else None
    if kind == 'awash':
        img.polygon([(img.ax - 3 * s, img.ay), (img.ax, img.ay + 3 * s), (img.ax + 3 * s, img.ay),
                     (img.ax, img.ay - 3 * s)], fill=fill)
        img.line(img.ax - 3 * s, img.ay, img.ax + 3 * s, img.ay)
    elif kind == 'covers':
        img.circle(img.ax, img.ay, 3 * s, fill=fill)
        img.line(img.ax - 2 * s, img.ay, img.ax + 2 * s, img.ay)
    elif kind == 'submerged':
        img.line(img.ax - 3 * s, img.ay - 3 * s, img.ax + 3 * s, img.ay + 3 * s)
        img.line(img.ax - 3 * s, img.ay + 3 * s, img.ax + 3 * s, img.ay - 3 * s)
        if dark:
            img.circle(img.ax, img.ay, s, fill=DARK)
    else:  # 'scale': the class whose picture depends on the scale only
        img.circle(img.ax, img.ay, 2 * s, fill=fill)


def wreck(img, s, kind, dark):
    a = img.ax
    img.line(a - 5 * s, img.ay, a + 5 * s, img.ay)
    if kind in ('showing', 'hull'):
        img.polygon([(a - 4 * s, img.ay), (a + 4 * s, img.ay), (a + 3 * s, img.ay + 2 * s),
                     (a - 3 * s, img.ay + 2 * s)], fill=DARK if dark else None)
        if kind == 'showing':
            img.line(a, img.ay + 2 * s, a, img.ay + 5 * s)
    else:
        for dx in (-2 * s, 0, 2 * s):
            img.line(a + dx, img.ay - 2 * s, a + dx, img.ay + 2 * s)


def arrow(img, s, degrees, both):
    """A traffic arrow along a bearing (degrees clockwise from north)."""
    r = min(img.w, img.h) / 2 - 2
    ux, uy = math.sin(math.radians(degrees)), math.cos(math.radians(degrees))
    x0, y0 = img.ax - ux * r, img.ay - uy * r
    x1, y1 = img.ax + ux * r, img.ay + uy * r
    img.line(x0, y0, x1, y1)
    img.line(x0 + uy, y0 - ux, x1 + uy, y1 - ux)

    def head(xh, yh, sx, sy):
        for side in (-1, 1):
            img.line(xh, yh, xh - sx * 4 * s + side * sy * 3 * s, yh - sy * 4 * s - side * sx * 3 * s)

    head(x1, y1, ux, uy)
    if both:
        head(x0, y0, -ux, -uy)


# ---- the image sets -----------------------------------------------------------

BUOY_BASES = [('barrel', 14, 5), ('can', 19, 8), ('cone', 29, 8), ('pillar', 37, 8),
              ('sphere', 45, 8), ('spar', 53, 8), ('super', 61, 3)]
TOPMARKS = [(85, 'cone up', None), (86, 'cone down', None), (87, '2 cones base', None),
            (88, '2 cones point', None), (89, '2 cones down', None), (90, '2 cones up', None),
            (91, 'sphere', None), (92, 'two spheres', None), (93, 'cylinder', None),
            (94, 'board', None), (95, 'x', None), (96, 'cylinder', LIGHT),
            (97, 'cylinder', DARK), (98, 'cone up', LIGHT), (99, 'cone up', DARK),
            (100, 'sphere', LIGHT)]
# The kinds of aids that are neither buoys, beacons nor topmarks (large-scale
# numbers).
OTHER_AIDS = [(66, 'simple', 1), (67, 'simple', 0), (68, 'simple', 3), (69, 'simple', 4),
              (70, 'simple', 7), (71, 'simple', 6), (72, 'simple', 5), (73, 'radar', 0),
              (75, 'daymark', 0), (76, 'daymark', 1), (77, 'daymark', 2), (78, 'fog', 0),
              (79, 'light float', 0), (80, 'light vessel', 0), (81, 'reflector', 0),
              (82, 'radio', 0), (83, 'racon', 0), (84, 'retro', 0)]


def aid_glyphs(small):
    """Set 20 (small False) or set 27 (small True): {number: description}."""
    g = {}
    # Beacons: the same numbers at both scales (the tower and cairn move).
    beacons = {0: ('stake', 1, None), 1: ('stake', 2, None), 2: ('stake', 3, '2 cones point'),
               3: ('stake', 4, '2 cones base'), 4: ('stake', 5, '2 cones up'),
               5: ('stake', 6, '2 cones down'), 6: ('stake', 7, 'sphere'),
               7: ('lattice', 0, None), 8: ('stake', 0, None)}
    if not small:
        beacons.update({9: ('stake', 1, 'cylinder'), 10: ('stake', 2, 'cylinder'),
                        11: ('stake', 1, 'cone up'), 12: ('stake', 2, 'cone up'),
                        13: ('tower', 0, None), 74: ('cairn', 0, None)})
    else:
        beacons.update({9: ('tower', 0, None), 62: ('cairn', 0, None)})
    for n, (kind, pattern, top) in beacons.items():
        g[n] = ('beacon', kind, pattern, top)
    shift = 4 if small else 0
    for shape, base, count in BUOY_BASES:
        for k in range(count):
            g[base + k - shift] = ('buoy', shape, k)
    g[27 - shift] = ('buoy', 'can', 1)
    g[28 - shift] = ('buoy', 'can', 2)
    g[17 - shift] = ('buoy', 'barrel', 1)
    g[18 - shift] = ('buoy', 'barrel', 2)
    g[64 - shift] = ('buoy', 'super', 1)
    g[65 - shift] = ('buoy', 'super', 2)
    if not small:
        for n, kind, pattern in OTHER_AIDS:
            g[n] = ('aid', kind, pattern)
        for n, kind, fill in TOPMARKS:
            g[n] = ('topmark', kind, fill)
    else:
        g[63] = ('aid', 'light float', 0)
        g[64] = ('aid', 'light vessel', 0)
        for n, kind, fill in TOPMARKS:
            g[n - 20] = ('topmark', kind, fill)
    return g


def draw_aid(img, s, d):
    kind = d[0]
    if kind == 'beacon':
        beacon(img, s, d[1], d[2], d[3])
    elif kind == 'buoy':
        buoy(img, s, d[1], d[2])
    elif kind == 'topmark':
        topmark(img, s, d[1], d[2])
    elif kind == 'aid':
        what, pattern = d[1], d[2]
        if what == 'simple':
            buoy(img, s, 'can', pattern)
        elif what == 'radar':
            img.circle(img.ax, img.ay, 4 * s)
            img.set(img.ax, img.ay, INK)
        elif what == 'daymark':
            shapes = {0: [(-2, 2), (2, 2), (2, 6), (-2, 6)], 1: [(-3, 2), (3, 2), (3, 8), (-3, 8)],
                      2: [(-3, 2), (3, 2), (0, 7)]}[pattern]
            img.polygon(img.rel([(x * s, y * s) for x, y in shapes]), fill=LIGHT)
            img.line(img.ax, img.ay, img.ax, img.ay + 2 * s)
        elif what == 'fog':
            for r in (3, 5, 7):
                for t in range(-30, 31, 5):
                    img.set(img.ax + r * s * math.cos(math.radians(t + 45)),
                            img.ay + r * s * math.sin(math.radians(t + 45)), INK)
        elif what in ('light float', 'light vessel'):
            hull = [(-5, 0), (5, 0), (6, 2), (-6, 2)] if what == 'light vessel' else [(-3, 0), (3, 0), (4, 2), (-4, 2)]
            img.polygon(img.rel([(x * s, y * s) for x, y in hull]), fill=DARK)
            img.line(img.ax, img.ay + 2 * s, img.ax, img.ay + 6 * s)
            img.circle(img.ax, img.ay + 7 * s, s)
        elif what == 'reflector':
            img.polygon(img.rel([(-2 * s, 4 * s), (2 * s, 4 * s), (0, 8 * s)]))
            img.line(img.ax, img.ay, img.ax, img.ay + 4 * s)
        elif what == 'radio':
            img.circle(img.ax, img.ay, 4 * s)
            img.circle(img.ax, img.ay, s, fill=DARK)
        elif what == 'racon':
            img.circle(img.ax, img.ay, 5 * s)
            img.line(img.ax - 5 * s, img.ay, img.ax + 5 * s, img.ay)
        elif what == 'retro':
            img.polygon(img.rel([(-2 * s, 0), (2 * s, 0), (2 * s, 4 * s), (-2 * s, 4 * s)]), fill=LIGHT)
    else:
        mark(img, s, 'dot')


# Set 22: the general point symbols, by the kernel's rules' numbers.
GENERAL = {0: 'tower', 1: 'flag', 2: 'house', 3: 'cross', 4: 'tower', 5: 'tower',
           6: 'box', 7: 'tower', 8: 'flag', 9: 'anchor', 10: 'dot', 11: 'tower',
           12: 'box', 13: 'tower', 14: 'tower', 16: 'box', 17: 'box', 18: 'flag',
           19: 'house', 20: 'anchor', 21: 'tower', 22: 'flag', 23: 'box', 25: 'cross',
           26: 'anchor', 27: 'flag', 28: 'house', 29: 'tower', 30: 'tower', 32: 'box',
           33: 'flag', 35: 'box', 36: 'cross', 37: 'dot', 38: 'flag', 39: 'box',
           40: 'box', 42: 'house', 43: 'house', 46: 'tower', 47: 'tower', 49: 'anchor',
           50: 'tower', 51: 'tower'}


def image_set(slot, w, h, row_bytes, count, anchors, default_anchor, draw):
    images = []
    anchor_list = []
    for n in range(count):
        anchor = anchors.get(n, default_anchor(n) if callable(default_anchor) else default_anchor)
        img = Image(w, h, anchor)
        draw(img, n)
        images.append(img.rows(row_bytes))
        anchor_list.append(anchor)
    return dict(slot=slot, w=w, h=h, row_bytes=row_bytes, count=count, images=images,
                anchors=anchor_list)


def sets():
    large = aid_glyphs(False)
    small = aid_glyphs(True)
    out = []
    out.append(image_set(20, 32, 28, 16, 101,
                         {37: (7, 12), 1: (5, 11)},
                         lambda n: (5, 11) if n <= 13 or n == 74 else (7, 12) if n < 66 else (12, 10),
                         lambda img, n: draw_aid(img, 2, large.get(n, ('mark',)))))
    out.append(image_set(22, 29, 33, 16, 52,
                         {17: (4, 28), 10: (3, 30)}, (4, 28),
                         lambda img, n: mark(img, 1, GENERAL.get(n, 'dot'))))
    # Rocks, wrecks and the scale rule's picture, small (23) and large (25).
    def seabed(small_set):
        table = ({0: ('scale', False), 1: ('submerged', False), 2: ('covers', False),
                  3: ('awash', False), 4: ('awash', False), 8: ('scale', True),
                  9: ('covers', True), 10: ('awash', True)} if small_set else
                 {0: ('scale', False), 2: ('submerged', False), 3: ('covers', False),
                  4: ('awash', False), 5: ('awash', False), 9: ('scale', True),
                  10: ('covers', True), 11: ('awash', True)})
        wrecks = ({5: ('sunken', False), 6: ('hull', False), 7: ('showing', False),
                   11: ('hull', True)} if small_set else
                  {1: ('hull', False), 6: ('sunken', False), 7: ('hull', False),
                   8: ('showing', False), 12: ('hull', True)})

        def draw(img, n):
            s = 1 if small_set else 2
            if n in wrecks:
                wreck(img, s, *wrecks[n])
            elif n in table:
                rock(img, s, *table[n])
            else:
                mark(img, 1, 'dot')
        return draw
    out.append(image_set(23, 14, 12, 8, 12, {}, (7, 6), seabed(True)))
    lights = {0: (5, 11), 1: (2, 16), 2: (2, 16), 3: (4, 13), 4: (4, 13), 5: (8, 12),
              6: (6, 13), 7: (6, 13)}
    # Light flares: 0 a spotlight, 5 a strip light; 1, 3, 6 red or yellow,
    # 2, 4, 7 any other colour; 1 and 2 on a buoy or beacon.
    light_pattern = {0: 2, 1: 0, 2: 1, 3: 0, 4: 1, 5: 2, 6: 0, 7: 1}
    out.append(image_set(24, 18, 18, 12, 8, lights, (6, 13),
                         lambda img, n: flare(img, 1, light_pattern[n])))
    out.append(image_set(25, 28, 21, 16, 13, {}, (14, 8), seabed(False)))

    def traffic(img, n):
        if 1 <= n <= 16:
            arrow(img, 1, (n - 1) * 22.5 + 11.25, False)
        elif 17 <= n <= 24:
            arrow(img, 1, (n - 17) * 22.5 + 11.25, True)
        else:
            mark(img, 1, 'flag' if n == 25 else 'dot')
    out.append(image_set(26, 30, 29, 16, 26, {}, (15, 14), traffic))
    out.append(image_set(27, 24, 15, 12, 81, {33: (7, 2)},
                         lambda n: (4, 2) if n <= 9 or n == 62 else (7, 2) if n < 65 else (10, 2),
                         lambda img, n: draw_aid(img, 1, small.get(n, ('mark',)))))
    return out


def patterns():
    """Fill patterns 1..3: (slot, width, height, bit rows)."""
    def make(w, h, on):
        row_bytes = (w + 7) // 8
        pad = (8 - w % 8) % 8
        data = []
        for y in range(h):
            row = [0] * row_bytes
            for x in range(w):
                if on(x, y):
                    bit = x + pad
                    row[bit // 8] |= 1 << (bit % 8)
            data.extend(row)
        return data
    return [
        # Diagonal hatch.
        (1, 16, 16, make(16, 16, lambda x, y: (x + y) % 8 == 0)),
        # Dots on a staggered grid.
        (2, 16, 20, make(16, 20, lambda x, y: y % 5 == 0 and (x + (y // 5) * 4) % 8 == 0)),
        # Sparse crosses for large areas.
        (3, 105, 105, make(105, 105, lambda x, y: (x % 21 == 10 and abs(y % 21 - 10) <= 2) or
                           (y % 21 == 10 and abs(x % 21 - 10) <= 2))),
    ]


def emit(path):
    lines = [
        '// The chart engine\'s built-in symbol images and fill patterns (see',
        '// chart_symbols.h). Made by tools/chart_symbols.py. Do not edit: change the',
        '// generator and run it again.',
        '',
        '#include "charts/glue/chart_symbols.h"',
        '',
        'namespace charts::glue {',
        '',
        'namespace {',
        '',
    ]
    all_sets = sets()
    for st in all_sets:
        lines.append('const uint8_t kImages%d[] = {' % st['slot'])
        for n, rows in enumerate(st['images']):
            lines.append('    // %d' % n)
            for i in range(0, len(rows), 32):
                lines.append('    ' + ''.join('%d,' % b for b in rows[i:i + 32]))
        lines.append('};')
        lines.append('const kernel::ChartImageAnchor kAnchors%d[] = {' % st['slot'])
        for i in range(0, st['count'], 6):
            lines.append('    ' + ' '.join('{%d, %d},' % a for a in st['anchors'][i:i + 6]))
        lines.append('};')
        lines.append('')
    for slot, w, h, data in patterns():
        lines.append('const uint8_t kPattern%d[] = {' % slot)
        for i in range(0, len(data), 32):
            lines.append('    ' + ''.join('%d,' % b for b in data[i:i + 32]))
        lines.append('};')
    lines += ['', '}  // namespace', '',
              'const ChartSymbolSet kChartSymbolSets[kChartSymbolSetCount] = {']
    for st in all_sets:
        lines.append('    {%d, %d, %d, %d, %d, kImages%d, kAnchors%d},' % (
            st['slot'], st['w'], st['h'], st['row_bytes'] * st['h'], st['count'], st['slot'],
            st['slot']))
    lines.append('};')
    lines.append('')
    lines.append('const ChartFillPattern kChartFillPatterns[kChartFillPatternCount] = {')
    for slot, w, h, data in patterns():
        lines.append('    {%d, %d, %d, %d, kPattern%d},' % (slot, w, h, len(data), slot))
    lines += ['};', '', '}  // namespace charts::glue', '']
    with open(path, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: chart_symbols.py <output folder>')
    emit(sys.argv[1] + '/chart_symbol_data.cpp')
