#!/usr/bin/env python3
"""Draws the application's icons, palette previews, illustrations and logo.

Every picture is made of simple shapes (lines, rings, rounded boxes, polygons) rendered with
anti-aliased edges from signed distances, in one light stroke colour for a dark theme; disabled
variants are the same drawing recoloured grey. Only the Python standard library is used.

    tools/gen_resources.py [resources-dir]     (default: resources/ next to this tools/ folder)

The output is committed; run this again after changing a drawing.
"""

import math
import os
import struct
import sys
import zlib

# Colours (r, g, b).
FG = (0xE6, 0xE6, 0xE6)  # normal strokes
DIS = (0x5C, 0x5C, 0x5C)  # disabled strokes
BLUE = (0x00, 0x5F, 0xFC)
GREEN = (0x11, 0xF1, 0x27)
ORANGE = (0xFF, 0x8A, 0x00)
RED = (0xF0, 0x3C, 0x3C)
GREY = (0x95, 0x95, 0x95)
DARK = (0x37, 0x37, 0x37)
LINE = (0x3F, 0x3F, 0x3F)
WHITE = (0xFF, 0xFF, 0xFF)


# ----------------------------------------------------------------------------------------------
# Canvas with straight-alpha RGBA floats and "over" compositing.


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, color, cov):
        if cov <= 0.0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        cov = min(cov, 1.0)
        p = self.px[y * self.w + x]
        a0 = p[3]
        a = cov + a0 * (1.0 - cov)
        for i in range(3):
            c = color[i] / 255.0
            p[i] = (c * cov + p[i] * a0 * (1.0 - cov)) / a if a > 0 else 0.0
        p[3] = a

    def shape(self, sdf, box, color, alpha=1.0):
        """Fills where sdf(x, y) < 0; `box` = (x0, y0, x1, y1) bounds the work."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0) - 1), min(self.h, int(math.ceil(y1)) + 2)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(math.ceil(x1)) + 2)):
                d = sdf(x + 0.5, y + 0.5)
                self.blend(x, y, color, max(0.0, min(1.0, 0.5 - d)) * alpha)

    def png(self):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                rows.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# ----------------------------------------------------------------------------------------------
# Shapes. Each takes the canvas and draws in colour `c`.


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def line(cv, c, pts, w=2.0, closed=False):
    """A polyline of width w; drawn as one union so joints are not painted twice."""
    segs = list(zip(pts, pts[1:] + pts[:1] if closed else pts[1:]))
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    box = (min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w)
    cv.shape(lambda x, y: min(seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - w / 2,
             box, c)


def disc(cv, c, cx, cy, r):
    cv.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), c)


def ring(cv, c, cx, cy, r, w=2.0):
    cv.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2,
             (cx - r - w, cy - r - w, cx + r + w, cy + r + w), c)


def arc(cv, c, cx, cy, r, a0, a1, w=2.0):
    """Arc from angle a0 to a1 (degrees, clockwise on screen from +x)."""
    n = max(8, int(abs(a1 - a0) / 6))
    pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
            cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    line(cv, c, pts, w)


def rbox_sdf(x0, y0, x1, y1, rad):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - rad, (y1 - y0) / 2 - rad

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad
    return f


def box(cv, c, x0, y0, x1, y1, rad=0.0, alpha=1.0):
    cv.shape(rbox_sdf(x0, y0, x1, y1, rad), (x0, y0, x1, y1), c, alpha)


def frame(cv, c, x0, y0, x1, y1, rad=0.0, w=2.0):
    f = rbox_sdf(x0, y0, x1, y1, rad)
    cv.shape(lambda x, y: abs(f(x, y)) - w / 2, (x0 - w, y0 - w, x1 + w, y1 + w), c)


def poly(cv, c, pts):
    n = len(pts)

    def f(x, y):
        d = min(seg_dist(x, y, *pts[i], *pts[(i + 1) % n]) for i in range(n))
        inside = False
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    cv.shape(f, (min(xs), min(ys), max(xs), max(ys)), c)


def tick(cv, c, s, w=2.0):
    line(cv, c, [(0.22 * s, 0.52 * s), (0.42 * s, 0.72 * s), (0.78 * s, 0.3 * s)], w)


def cross(cv, c, x0, y0, x1, y1, w=2.0):
    line(cv, c, [(x0, y0), (x1, y1)], w)
    line(cv, c, [(x1, y0), (x0, y1)], w)


def chevron(cv, c, cx, cy, size, direction, w=2.0):
    """A chevron pointing left, right, up or down."""
    h = size / 2
    pts = {"left": [(cx + h / 2, cy - h), (cx - h / 2, cy), (cx + h / 2, cy + h)],
           "right": [(cx - h / 2, cy - h), (cx + h / 2, cy), (cx - h / 2, cy + h)],
           "up": [(cx - h, cy + h / 2), (cx, cy - h / 2), (cx + h, cy + h / 2)],
           "down": [(cx - h, cy - h / 2), (cx, cy + h / 2), (cx + h, cy - h / 2)]}[direction]
    line(cv, c, pts, w)


# ----------------------------------------------------------------------------------------------
# Drawings. Each is f(canvas, colour) on a canvas of the given size.


def d_minimize(cv, c):
    line(cv, c, [(6, 12), (18, 12)], 1.6)


def d_maximize(cv, c):
    frame(cv, c, 6, 6, 18, 18, 1, 1.6)


def d_restore(cv, c):
    frame(cv, c, 5, 8, 16, 19, 1, 1.6)
    line(cv, c, [(8, 5), (19, 5), (19, 16)], 1.6)


def d_close(cv, c):
    cross(cv, c, 6.5, 6.5, 17.5, 17.5, 1.6)


def d_divider(cv, c):
    line(cv, LINE, [(12, 4), (12, 20)], 1.0)


def d_document(cv, c):
    line(cv, c, [(3, 7), (3, 19), (21, 19), (21, 9), (11, 9), (9, 6), (3, 6), (3, 7)], 1.8)


def d_temperature(cv, c):
    line(cv, c, [(10, 14), (10, 5)], 1.8)
    arc(cv, c, 12, 5, 2, 180, 360, 1.8)
    line(cv, c, [(14, 5), (14, 14)], 1.8)
    arc(cv, c, 12, 17, 3.6, -57, 237, 1.8)
    disc(cv, c, 12, 17, 1.6)
    line(cv, c, [(17, 7), (20, 7)], 1.5)
    line(cv, c, [(17, 10), (19, 10)], 1.5)


def d_analyze(cv, c):
    line(cv, c, [(3, 3), (3, 21), (21, 21)], 1.8)
    line(cv, c, [(6, 16), (10, 11), (14, 14), (20, 6)], 1.8)


def d_gear(cv, c, cx=12, cy=12, s=1.0):
    teeth = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = (9 if i % 2 == 0 else 7) * s
        teeth.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    line(cv, c, teeth, 1.6 * s, closed=True)
    ring(cv, c, cx, cy, 3 * s, 1.6 * s)


def d_set(cv, c):
    d_gear(cv, c)


def d_move(cv, c):
    poly(cv, c, [(6, 3), (18, 14), (12.5, 14.5), (15.5, 20.5), (13, 21.5), (10, 15.5), (6, 19)])


def d_track(cv, c):
    ring(cv, c, 12, 12, 7, 1.8)
    disc(cv, c, 12, 12, 2)
    for a, b in [((12, 1.5), (12, 5)), ((12, 19), (12, 22.5)), ((1.5, 12), (5, 12)),
                 ((19, 12), (22.5, 12))]:
        line(cv, c, [a, b], 1.8)


def d_point(cv, c):
    line(cv, c, [(12, 4), (12, 20)], 1.8)
    line(cv, c, [(4, 12), (20, 12)], 1.8)
    ring(cv, c, 12, 12, 4, 1.6)


def d_line(cv, c):
    line(cv, c, [(6, 18), (18, 6)], 1.8)
    disc(cv, c, 5, 19, 2.2)
    disc(cv, c, 19, 5, 2.2)


def d_rectangle(cv, c):
    frame(cv, c, 4, 6, 20, 18, 1, 1.8)


def d_circle(cv, c):
    ring(cv, c, 12, 12, 8, 1.8)


def d_polygon(cv, c):
    pts = [(12 + 8.5 * math.cos(math.radians(-90 + 72 * i)),
            12.5 + 8.5 * math.sin(math.radians(-90 + 72 * i))) for i in range(5)]
    line(cv, c, pts, 1.8, closed=True)


def magnifier(cv, c, plus):
    ring(cv, c, 10, 10, 6, 1.8)
    line(cv, c, [(14.5, 14.5), (20, 20)], 2.2)
    line(cv, c, [(7, 10), (13, 10)], 1.6)
    if plus:
        line(cv, c, [(10, 7), (10, 13)], 1.6)


def d_enlarge(cv, c):
    magnifier(cv, c, True)


def d_zoomout(cv, c):
    magnifier(cv, c, False)


def d_turn(cv, c):
    arc(cv, c, 12, 13, 7, 200, 470, 1.8)
    poly(cv, c, [(2.5, 9), (8.5, 9.5), (4.5, 14)])


def d_flip_horizontal(cv, c):
    line(cv, c, [(12, 3), (12, 21)], 1.4)
    poly(cv, c, [(10, 6), (10, 18), (3, 18)])
    line(cv, c, [(14, 6), (14, 18), (21, 18), (14, 6)], 1.4)


def d_flip_vertically(cv, c):
    line(cv, c, [(3, 12), (21, 12)], 1.4)
    poly(cv, c, [(6, 10), (18, 10), (18, 3)])
    line(cv, c, [(6, 14), (18, 14), (18, 21), (6, 14)], 1.4)


def d_save(cv, c):
    line(cv, c, [(4, 4), (17, 4), (20, 7), (20, 20), (4, 20), (4, 4)], 1.8)
    frame(cv, c, 8, 4, 15, 9, 0, 1.4)
    frame(cv, c, 7, 13, 17, 20, 0, 1.4)


def d_saveas(cv, c):
    line(cv, c, [(13, 20), (4, 20), (4, 4), (17, 4), (20, 7), (20, 12)], 1.8)
    frame(cv, c, 8, 4, 15, 9, 0, 1.4)
    line(cv, c, [(18, 14), (18, 22)], 1.8)
    line(cv, c, [(14, 18), (22, 18)], 1.8)


def d_csv(cv, c):
    s = cv.w / 24.0
    line(cv, c, [(5 * s, 3 * s), (15 * s, 3 * s), (19 * s, 7 * s), (19 * s, 21 * s), (5 * s, 21 * s),
                 (5 * s, 3 * s)], 1.8 * s)
    for y in (10, 14, 18):
        line(cv, c, [(8 * s, y * s), (16 * s, y * s)], 1.4 * s)
    line(cv, c, [(12 * s, 9 * s), (12 * s, 18 * s)], 1.4 * s)


def d_conpal(cv, c):
    s = cv.w / 24.0
    frame(cv, c, 2.5 * s, 6 * s, 10.5 * s, 18 * s, 1.5 * s, 1.6 * s)
    frame(cv, c, 13.5 * s, 6 * s, 21.5 * s, 18 * s, 1.5 * s, 1.6 * s)
    line(cv, c, [(12 * s, 3 * s), (12 * s, 21 * s)], 1.2 * s)


def d_add_contrast(cv, c):
    ring(cv, GREY, 20, 20, 17, 2)
    line(cv, GREY, [(20, 12), (20, 28)], 2.4)
    line(cv, GREY, [(12, 20), (28, 20)], 2.4)


def side_button(direction):
    """The 23 x 62 collapse buttons beside a view cell."""
    def draw(cv, c):
        box(cv, DARK, 0, 0, cv.w, cv.h, 4)
        chevron(cv, c, cv.w / 2, cv.h / 2, 10, direction, 1.8)
    return draw


def d_fullscreen(cv, c):
    for (x, y, dx, dy) in [(5, 5, 1, 1), (19, 5, -1, 1), (5, 19, 1, -1), (19, 19, -1, -1)]:
        line(cv, c, [(x, y + 5 * dy), (x, y), (x + 5 * dx, y)], 1.8)


def d_fullscreen_close(cv, c):
    for (x, y, dx, dy) in [(10, 10, -1, -1), (14, 10, 1, -1), (10, 14, -1, 1), (14, 14, 1, 1)]:
        line(cv, c, [(x, y + 5 * dy), (x, y), (x + 5 * dx, y)], 1.8)


def d_player_play(cv, c):
    s = cv.w / 24.0
    poly(cv, c, [(8 * s, 5 * s), (19 * s, 12 * s), (8 * s, 19 * s)])


def d_player_pause(cv, c):
    s = cv.w / 24.0
    box(cv, c, 7 * s, 5 * s, 10.5 * s, 19 * s, 1 * s)
    box(cv, c, 13.5 * s, 5 * s, 17 * s, 19 * s, 1 * s)


def d_player_last(cv, c):
    box(cv, c, 5, 6, 7.5, 18, 0.8)
    poly(cv, c, [(19, 6), (19, 18), (9, 12)])


def d_player_next(cv, c):
    box(cv, c, 16.5, 6, 19, 18, 0.8)
    poly(cv, c, [(5, 6), (5, 18), (15, 12)])


def d_player_slider(cv, c):
    disc(cv, c, cv.w / 2, cv.h / 2, cv.w / 2 - 1)
    disc(cv, BLUE, cv.w / 2, cv.h / 2, cv.w / 2 - 4)


def d_photo(cv, c):
    line(cv, c, [(3, 8), (8, 8), (10, 5), (14, 5), (16, 8), (21, 8), (21, 19), (3, 19), (3, 8)], 1.8)
    ring(cv, c, 12, 13, 3.5, 1.8)


def d_record(cv, c):
    ring(cv, c, 12, 12, 9, 1.8)
    disc(cv, RED, 12, 12, 5)


def d_recording(cv, c):
    ring(cv, c, 12, 12, 9, 1.8)
    box(cv, RED, 8, 8, 16, 16, 1.5)


def d_shutter(cv, c):
    ring(cv, c, 12, 12, 9, 1.8)
    for i in range(6):
        a = math.radians(60 * i)
        b = math.radians(60 * i + 95)
        line(cv, c, [(12 + 9 * math.cos(a), 12 + 9 * math.sin(a)),
                     (12 + 4 * math.cos(b), 12 + 4 * math.sin(b))], 1.4)


def d_ruler_close(cv, c):
    frame(cv, GREY, 2, 7, 22, 17, 5, 1.6)
    disc(cv, GREY, 7, 12, 3)


def d_ruler_open(cv, c):
    box(cv, BLUE, 1.5, 6.5, 22.5, 17.5, 5.5)
    disc(cv, WHITE, 17, 12, 3)


def d_ruleritem(cv, c):
    # The handle stands left of the colour bar: its notch points right, at the bar.
    box(cv, (0x26, 0x26, 0x26), 1, 1, cv.w - 7, cv.h - 1, 4)
    frame(cv, LINE, 1, 1, cv.w - 7, cv.h - 1, 4, 1.0)
    poly(cv, (0x26, 0x26, 0x26),
         [(cv.w - 0.5, cv.h / 2), (cv.w - 8, cv.h / 2 - 5), (cv.w - 8, cv.h / 2 + 5)])


def pencil(cv, c, s):
    line(cv, c, [(5 * s, 19 * s), (6 * s, 15 * s), (16 * s, 5 * s), (19 * s, 8 * s),
                 (9 * s, 18 * s), (5 * s, 19 * s)], 1.6 * s)
    line(cv, c, [(14 * s, 7 * s), (17 * s, 10 * s)], 1.4 * s)


def d_edit(cv, c):
    pencil(cv, c, cv.w / 24.0)


def d_delete(cv, c):
    s = cv.w / 24.0
    line(cv, c, [(4 * s, 6.5 * s), (20 * s, 6.5 * s)], 1.8 * s)
    line(cv, c, [(9 * s, 6 * s), (9 * s, 3.5 * s), (15 * s, 3.5 * s), (15 * s, 6 * s)], 1.6 * s)
    line(cv, c, [(6 * s, 7 * s), (7 * s, 20 * s), (17 * s, 20 * s), (18 * s, 7 * s)], 1.8 * s)
    line(cv, c, [(10 * s, 10 * s), (10 * s, 16.5 * s)], 1.4 * s)
    line(cv, c, [(14 * s, 10 * s), (14 * s, 16.5 * s)], 1.4 * s)


def d_downward(cv, c):
    chevron(cv, c, cv.w / 2, cv.h / 2, 10, "down", 1.8)


def d_setting_item(cv, c):
    chevron(cv, GREY, cv.w / 2, cv.h / 2, 10, "right", 1.8)


def d_loading(cv, c):
    ring(cv, LINE, cv.w / 2, cv.h / 2, cv.w / 2 - 4, 3.5)
    arc(cv, BLUE, cv.w / 2, cv.h / 2, cv.w / 2 - 4, -90, 30, 3.5)


def d_item_point(cv, c):
    line(cv, c, [(8, 2), (8, 14)], 1.4)
    line(cv, c, [(2, 8), (14, 8)], 1.4)


def d_item_line(cv, c):
    line(cv, c, [(3, 13), (13, 3)], 1.6)


def d_item_rectangle(cv, c):
    frame(cv, c, 2.5, 3.5, 13.5, 12.5, 0.5, 1.4)


def d_item_circle(cv, c):
    ring(cv, c, 8, 8, 5.5, 1.4)


def d_item_polygon(cv, c):
    pts = [(8 + 6 * math.cos(math.radians(-90 + 72 * i)),
            8.5 + 6 * math.sin(math.radians(-90 + 72 * i))) for i in range(5)]
    line(cv, c, pts, 1.4, closed=True)


def d_item_select(cv, c):
    box(cv, BLUE, 1, 1, 15, 15, 3)
    tick(cv, WHITE, 16, 1.6)


def d_item_noselect(cv, c):
    frame(cv, GREY, 1.5, 1.5, 14.5, 14.5, 3, 1.2)


def d_import(cv, c):
    line(cv, c, [(4, 14), (4, 20), (20, 20), (20, 14)], 1.8)
    line(cv, c, [(12, 3), (12, 15)], 1.8)
    line(cv, c, [(7.5, 10.5), (12, 15), (16.5, 10.5)], 1.8)


def d_information(cv, c):
    ring(cv, GREY, cv.w / 2, cv.h / 2, cv.w / 2 - 1.5, 1.3)
    disc(cv, GREY, cv.w / 2, cv.h * 0.3, 1.1)
    line(cv, GREY, [(cv.w / 2, cv.h * 0.45), (cv.w / 2, cv.h * 0.75)], 1.5)


def d_refresh(cv, c):
    s = cv.w / 24.0
    arc(cv, c, 12 * s, 12 * s, 7 * s, -60, 230, 1.8 * s)
    poly(cv, c, [(14.5 * s, 2.5 * s), (19.5 * s, 6.5 * s), (13.5 * s, 9 * s)])


def d_selectall(cv, c):
    s = cv.w / 24.0
    frame(cv, c, 7 * s, 3 * s, 21 * s, 17 * s, 2 * s, 1.6 * s)
    line(cv, c, [(3 * s, 8 * s), (3 * s, 21 * s), (16 * s, 21 * s)], 1.6 * s)
    line(cv, c, [(10 * s, 10 * s), (13 * s, 13 * s), (18 * s, 7 * s)], 1.6 * s)


def d_ranking(cv, c):
    s = cv.w / 24.0
    for i, wdt in enumerate((16, 11, 6)):
        line(cv, c, [(4 * s, (6 + 6 * i) * s), ((4 + wdt) * s, (6 + 6 * i) * s)], 1.8 * s)


def d_selected(cv, c):
    disc(cv, BLUE, 12, 12, 10)
    tick(cv, WHITE, 24, 2.0)


def d_unselected(cv, c):
    disc(cv, (0, 0, 0), 12, 12, 10)
    ring(cv, WHITE, 12, 12, 9.5, 1.5)


def d_frame(cv, c):
    box(cv, (0xFF, 0x5A, 0x1F), 0, 0, cv.w, cv.h, 4)
    s = cv.w / 20.0
    line(cv, WHITE, [(9 * s, 12 * s), (9 * s, 5 * s)], 1.4 * s)
    line(cv, WHITE, [(11 * s, 5 * s), (11 * s, 12 * s)], 1.4 * s)
    arc(cv, WHITE, 10 * s, 5 * s, 1 * s, 180, 360, 1.4 * s)
    disc(cv, WHITE, 10 * s, 14 * s, 2.6 * s)


def d_video(cv, c):
    disc(cv, (0, 0, 0), cv.w / 2, cv.h / 2, cv.w / 2 - 1)
    ring(cv, WHITE, cv.w / 2, cv.h / 2, cv.w / 2 - 2, 1.6)
    s = cv.w / 40.0
    poly(cv, WHITE, [(16 * s, 12 * s), (28 * s, 20 * s), (16 * s, 28 * s)])


def d_yes(cv, c):
    tick(cv, BLUE, cv.w, 2.0)


def d_frame_success(cv, c):
    disc(cv, GREEN, cv.w / 2, cv.h / 2, cv.w / 2 - 2)
    tick(cv, (0x26, 0x26, 0x26), cv.w, 2.4)


def d_frame_fail(cv, c):
    disc(cv, ORANGE, cv.w / 2, cv.h / 2, cv.w / 2 - 2)
    line(cv, (0x26, 0x26, 0x26), [(cv.w / 2, 7), (cv.w / 2, 16)], 2.6)
    disc(cv, (0x26, 0x26, 0x26), cv.w / 2, 20.5, 1.6)


# Illustrations and logo.


def logo_mark(cv, x, y, s):
    """The product mark: a rounded square lens housing with a warm-to-cold ring."""
    box(cv, BLUE, x, y, x + 32 * s, y + 32 * s, 8 * s)
    ring(cv, WHITE, x + 16 * s, y + 16 * s, 9 * s, 2.4 * s)
    disc(cv, (0xFF, 0x8A, 0x00), x + 16 * s, y + 16 * s, 4.5 * s)
    disc(cv, WHITE, x + 25 * s, y + 7 * s, 1.6 * s)


# Stroke letters on a 10 x 14 cell.
LETTERS = {
    "V": [[(0, 0), (5, 14), (10, 0)]],
    "E": [[(10, 0), (0, 0), (0, 14), (10, 14)], [(0, 7), (8, 7)]],
    "X": [[(0, 0), (10, 14)], [(10, 0), (0, 14)]],
    "M": [[(0, 14), (0, 0), (5, 8), (10, 0), (10, 14)]],
    "O": "ring",
    "R": [[(0, 14), (0, 0), (7, 0), (10, 3), (10, 5), (7, 7.5), (0, 7.5)], [(5, 7.5), (10, 14)]],
}


def stroke_text(cv, c, text, x, y, s, w):
    for ch in text:
        glyph = LETTERS[ch]
        if glyph == "ring":
            cv.shape(lambda px, py, cx=x + 5 * s, cy=y + 7 * s:
                     abs(math.hypot((px - cx) / (5 * s), (py - cy) / (7 * s)) - 1) * 5 * s - w / 2,
                     (x - w, y - w, x + 10 * s + w, y + 14 * s + w), c)
        else:
            for stroke in glyph:
                line(cv, c, [(x + px * s, y + py * s) for px, py in stroke], w)
        x += 14 * s


# The sizes of the program's icon (pixels, square).
APP_ICON_SIZES = (48, 128)


def d_logo(cv, c):
    logo_mark(cv, 2, 4, 1.0)
    stroke_text(cv, WHITE, "VEXMOR", 44, 11, 1.28, 2.4)


def d_group31(cv, c):
    logo_mark(cv, 0, 0, 2.0)


def d_no_device(cv, c):
    # A camera with a dashed cable: no camera connected.
    box(cv, (0x2C, 0x2C, 0x2C), 70, 30, 180, 110, 14)
    frame(cv, LINE, 70, 30, 180, 110, 14, 2)
    ring(cv, GREY, 125, 70, 26, 4)
    ring(cv, LINE, 125, 70, 14, 3)
    box(cv, GREY, 150, 40, 166, 48, 2)
    for i in range(5):
        line(cv, LINE, [(125 - 40 + i * 16, 130), (125 - 30 + i * 16, 130)], 3)
    line(cv, LINE, [(125, 110), (125, 124)], 3)


def d_no_file(cv, c):
    # An empty folder.
    line(cv, GREY, [(15, 30), (15, 88), (95, 88), (95, 38), (52, 38), (45, 28), (15, 28),
                    (15, 30)], 3)
    line(cv, LINE, [(38, 62), (72, 62)], 3)


def d_group23(cv, c):
    box(cv, DARK, 0, 0, 32, 32, 8)
    line(cv, FG, [(16, 9), (16, 23)], 2)
    line(cv, FG, [(9, 16), (23, 16)], 2)


# Palettes: colour stops from cold (bottom of the bar) to hot (top).
PALETTES = [
    ("01-white hot", [(0, (0, 0, 0)), (1, (255, 255, 255))]),
    ("02-rainbow", [(0, (20, 0, 120)), (0.2, (0, 60, 255)), (0.4, (0, 220, 220)),
                    (0.6, (40, 230, 40)), (0.8, (255, 220, 0)), (1, (255, 20, 0))]),
    ("03-jungle", [(0, (0, 20, 10)), (0.35, (0, 110, 60)), (0.65, (160, 200, 40)),
                   (1, (255, 250, 200))]),
    ("04-black hot", [(0, (255, 255, 255)), (1, (0, 0, 0))]),
    ("05-red hot", [(0, (0, 0, 0)), (0.6, (200, 200, 200)), (0.8, (255, 120, 60)),
                    (1, (255, 0, 0))]),
    ("06-arctic", [(0, (0, 0, 60)), (0.4, (0, 80, 200)), (0.7, (120, 200, 255)),
                   (0.85, (255, 200, 60)), (1, (255, 255, 240))]),
    ("07-golden red", [(0, (20, 0, 0)), (0.4, (150, 20, 0)), (0.7, (240, 120, 0)),
                       (1, (255, 240, 120))]),
    ("08-iron red", [(0, (0, 0, 20)), (0.25, (80, 0, 140)), (0.5, (200, 30, 80)),
                     (0.75, (255, 140, 0)), (1, (255, 255, 200))]),
    ("09-shimme", [(0, (10, 10, 40)), (0.3, (90, 40, 160)), (0.55, (40, 170, 200)),
                   (0.8, (230, 220, 120)), (1, (255, 255, 255))]),
    ("10-medical", [(0, (0, 0, 80)), (0.3, (0, 150, 255)), (0.5, (0, 220, 80)),
                    (0.7, (255, 255, 0)), (0.85, (255, 100, 0)), (1, (255, 0, 120))]),
]


def palette_colour(stops, t):
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(c0[i] + (c1[i] - c0[i]) * f for i in range(3))
    return stops[-1][1]


def palette_preview(stops, w=10, h=1024):
    cv = Canvas(w, h)
    for y in range(h):
        col = palette_colour(stops, 1.0 - y / (h - 1))
        for x in range(w):
            cv.px[y * w + x] = [col[0] / 255, col[1] / 255, col[2] / 255, 1.0]
    return cv


# (resource path under resources/, size, drawing, disabled copy name or None)
ICON = "image/icon/"
GROUP = "image/group/"
ITEMS = [
    ("-.png", 24, d_minimize, None),
    ("fagnda.png", 24, d_maximize, None),
    ("fagnda2.png", 24, d_restore, None),
    ("closure.png", 24, d_close, None),
    ("dividingline.png", 24, d_divider, None),
    ("document.png", 24, d_document, None),
    ("temperature.png", 24, d_temperature, None),
    ("analyze.png", 24, d_analyze, None),
    ("set.png", 24, d_set, None),
    ("move.png", 24, d_move, "title_disable_move.png"),
    ("track.png", 24, d_track, "title_disable_track.png"),
    ("point.png", 24, d_point, "title_disable_point.png"),
    ("line.png", 24, d_line, "title_disable_line.png"),
    ("rectangle.png", 24, d_rectangle, "title_disable_rectangle.png"),
    ("circle.png", 24, d_circle, "title_disable_circle.png"),
    ("polygon.png", 24, d_polygon, "title_disable_polygon.png"),
    ("enlarge.png", 24, d_enlarge, "title_disable_enlarge.png"),
    ("zoomout.png", 24, d_zoomout, "title_disable_zoomout.png"),
    ("turn.png", 24, d_turn, "title_disable_turn.png"),
    ("flip_horizontal.png", 24, d_flip_horizontal, "title_disable_horizontalflip.png"),
    ("flip_vertically.png", 24, d_flip_vertically, "title_disable_vertically.png"),
    ("save.png", 24, d_save, "title_disable_save.png"),
    ("saveas.png", 24, d_saveas, "title_disable_saveas.png"),
    ("csv.png", 36, d_csv, "title_disable_csv.png"),
    ("conpal.png", 36, d_conpal, "title_disable_contrast.png"),
    ("add_contrast.png", 40, d_add_contrast, None),
    ("left1.png", (23, 62), side_button("left"), None),
    ("left2.png", (23, 62), side_button("right"), None),
    ("right1.png", (23, 62), side_button("right"), None),
    ("right2.png", (23, 62), side_button("left"), None),
    ("fullscreen.png", 24, d_fullscreen, None),
    ("fullscreen_close.png", 24, d_fullscreen_close, None),
    ("player_play.png", 32, d_player_play, None),
    ("player_pause.png", 32, d_player_pause, None),
    ("player_last.png", 24, d_player_last, "player_last_disable.png"),
    ("player_next.png", 24, d_player_next, "player_next_disable.png"),
    ("player_slider.png", 16, d_player_slider, None),
    ("photo.png", 24, d_photo, None),
    ("record.png", 24, d_record, None),
    ("recording.png", 24, d_recording, None),
    ("shutter.png", 24, d_shutter, None),
    ("isothermal_ruler_close.png", 24, d_ruler_close, None),
    ("isothermal_ruler_open.png", 24, d_ruler_open, None),
    ("ruleritem.png", (67, 29), d_ruleritem, None),
    ("measure.png", 24, d_edit, None),
    ("measure2.png", 20, d_edit, None),
    ("edit.png", 20, d_edit, "edit-prohibit.png"),
    ("delete.png", 20, d_delete, "delete-prohibit.png"),
    ("downward.png", 24, d_downward, None),
    ("setting_item.png", 24, d_setting_item, None),
    ("loading.png", 40, d_loading, None),
    ("item_point.png", 16, d_item_point, None),
    ("item_line.png", 16, d_item_line, None),
    ("item_rectangle.png", 16, d_item_rectangle, None),
    ("item_circle.png", 16, d_item_circle, None),
    ("item_polygon.png", 16, d_item_polygon, None),
    ("item_select.png", 16, d_item_select, None),
    ("item_noselect.png", 16, d_item_noselect, None),
    ("import.png", 24, d_import, None),
    ("information.png", 17, d_information, None),
    ("refresh.png", 20, d_refresh, None),
    ("selectall.png", 20, d_selectall, None),
    ("ranking.png", 20, d_ranking, None),
    ("selected.png", 24, d_selected, None),
    ("unselected.png", 24, d_unselected, None),
    ("frame.png", 20, d_frame, None),
    ("video.png", 40, d_video, None),
    ("yes.png", 20, d_yes, None),
    ("frame_success.png", 28, d_frame_success, None),
    ("frame_fail.png", 28, d_frame_fail, None),
]
PICTURES = [
    ("image/logo/logo.png", (165, 40), d_logo),
    (GROUP + "Group 31.png", (64, 64), d_group31),
    (GROUP + "Group 1000008666.png", (250, 160), d_no_device),
    (GROUP + "Group 1000008665.png", (110, 110), d_no_file),
    (GROUP + "Group 23.png", (32, 32), d_group23),
]


def render(size, drawing, colour):
    w, h = size if isinstance(size, tuple) else (size, size)
    cv = Canvas(w, h)
    drawing(cv, colour)
    return cv


def recolour(cv, colour):
    """The disabled look: every visible pixel takes the grey, keeping its coverage."""
    out = Canvas(cv.w, cv.h)
    for i, p in enumerate(cv.px):
        out.px[i] = [colour[0] / 255, colour[1] / 255, colour[2] / 255, p[3]]
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    outputs = {}
    for name, size, drawing, disabled in ITEMS:
        cv = render(size, drawing, FG)
        outputs[ICON + name] = cv
        if disabled:
            outputs[ICON + disabled] = recolour(cv, DIS)
    for path, size, drawing in PICTURES:
        outputs[path] = render(size, drawing, FG)
    for name, stops in PALETTES:
        outputs[GROUP + "colorize/colorize-" + name + ".png"] = palette_preview(stops)
    # The program's icon: the product mark alone, square, in the sizes of the icon theme; the
    # window shows it from the resources, the desktop from packaging/icons.
    app_icons = {}
    for size in APP_ICON_SIZES:
        icon = Canvas(size, size)
        logo_mark(icon, 0, 0, size / 32.0)
        app_icons[size] = icon
        outputs["image/logo/vexmor-%d.png" % size] = icon

    for path, cv in outputs.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(cv.png())

    # The resource collection: icons under ":/icon/", illustrations under ":/group/", the logo
    # under ":/logo/".
    prefixes = {"icon": "image/icon/", "group": "image/group/", "logo": "image/logo/"}
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">']
    for prefix, folder in prefixes.items():
        lines.append('<qresource prefix="/%s">' % prefix)
        for path in sorted(p for p in outputs if p.startswith(folder)):
            lines.append("    <file>%s</file>" % path)
        lines.append("</qresource>")
    lines.append("</RCC>")
    with open(os.path.join(root, "images.qrc"), "w") as f:
        f.write("\n".join(lines) + "\n")
    # The desktop entry's icons: vexmor.png (128 x 128) and vexmor-<size>.png for the other sizes.
    for size, icon in app_icons.items():
        name = "vexmor.png" if size == 128 else "vexmor-%d.png" % size
        icon_path = os.path.join(here, "..", "packaging", "icons", name)
        os.makedirs(os.path.dirname(icon_path), exist_ok=True)
        with open(icon_path, "wb") as f:
            f.write(icon.png())
    print("wrote %d pictures and the desktop icons" % len(outputs))


if __name__ == "__main__":
    main()
