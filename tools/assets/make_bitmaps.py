#!/usr/bin/env python3
"""Draws every bitmap of the game into res/bitmaps/<id>.xpm.

Regenerate with:  python3 tools/assets/make_bitmaps.py [output-dir]   (default: res/bitmaps)

Deterministic: the same run always writes the same files. Black-background pictures keep their
figure off pure black and white-background pictures off pure white, because the loader makes
exactly that colour transparent wherever it appears.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelart import Canvas, Noise, mix, rgb8, sample_rotated, snap8  # noqa: E402

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


# ---------------------------------------------------------------- submarines (63 x 19, bow left)

class Hull:
    def __init__(self, **kw):
        self.__dict__.update(kw)

    def half_height(self, x):
        if x < self.x0 or x > self.x1:
            return -1.0
        if x < self.x0 + self.bow:
            t = (self.x0 + self.bow - x) / self.bow
            return self.h * max(0.0, 1 - t ** self.bow_exp) ** 0.5
        if x > self.x1 - self.stern:
            t = (x - (self.x1 - self.stern)) / self.stern
            return self.h + (self.h_end - self.h) * t ** 1.4
        return self.h


def submarine(hull, colours, tower, extras):
    """hull: a Hull; colours: light, base, dark, rim; tower: (x0, x1, top row, top colour)."""
    light, base, dark, rim = colours
    c = Canvas(63, 19)
    cy = hull.cy
    for x in range(63):
        h = hull.half_height(x)
        for y in range(19):
            if h >= 0 and abs(y - cy) <= h:
                rel = (y - (cy - h)) / (2 * h) if h > 0 else 0.5
                c.set(x, y, light if rel < 0.2 else base if rel < 0.66 else dark)
    tx0, tx1, ttop, tcol, tcol_light = tower
    hull_top = int(math.ceil(cy - hull.half_height((tx0 + tx1) / 2)))
    for y in range(ttop, hull_top + 1):
        # the sail's leading edge is raked back a little
        x_start = tx0 + (1 if y == ttop else 0)
        for x in range(x_start, tx1 + 1):
            if y <= ttop + 1:
                col = tcol_light if (y == ttop and x < tx1) else tcol
            else:
                col = light if x == x_start else (dark if x == tx1 else base)
            c.set(x, y, col)
    # rudder and diving planes: a fin above and below the tail, swept back
    x1 = hull.x1
    reach = hull.h_end + 2.6
    c.polygon([(x1 - 9, cy + 0.5), (x1 - 2, cy + 0.5 - reach), (x1 + 0.5, cy + 0.5 - reach),
               (x1 + 0.5, cy + 0.5)], dark)
    c.polygon([(x1 - 9, cy + 0.5), (x1 - 2, cy + 0.5 + reach), (x1 + 0.5, cy + 0.5 + reach),
               (x1 + 0.5, cy + 0.5)], dark)
    for draw in extras.get("before", []):
        draw(c)
    c.outline(rim)
    for draw in extras.get("after", []):
        draw(c)
    return c


def prop_disc(cy, x1, silver, shade):
    def draw(c):
        c.set(x1 + 1, cy, shade)
        c.ellipse(x1 + 3.5, cy, 1.3, 4.6, silver)
        for y in range(cy - 3, cy + 4):
            c.set(x1 + 4, y, shade)
        c.set(x1 + 3, cy, shade)
    return draw


def screw_prop(cy, x1, light, dark):
    def draw(c):
        c.set(x1 + 1, cy, dark)
        c.set(x1 + 2, cy, dark)
        c.set(x1 + 3, cy, dark)
        # two twisted blades: the upper one catches the light, the lower one is in shadow
        for i, (dx, dy) in enumerate([(3, -1), (3, -2), (4, -3), (4, -4), (5, -5)]):
            c.set(x1 + dx, cy + dy, light)
            c.set(x1 + dx - 1, cy + dy, light if i else dark)
        for dx, dy in [(3, 1), (3, 2), (2, 3), (2, 4), (1, 5)]:
            c.set(x1 + dx, cy + dy, dark)
            c.set(x1 + dx + 1, cy + dy, dark)
    return draw


def small_rudder(cy, x1, col):
    def draw(c):
        for y in range(cy - 2, cy + 3):
            c.set(x1 + 1, y, col)
        c.set(x1 + 2, cy - 1, col)
        c.set(x1 + 2, cy + 1, col)
    return draw


def portholes(xs, y, glass, frame):
    def draw(c):
        for x in xs:
            c.set(x, y, glass)
            c.set(x + 1, y, frame)
    return draw


def periscope(x, top, bottom, col):
    def draw(c):
        for y in range(top, bottom + 1):
            c.set(x, y, col)
        c.set(x - 1, top, col)
    return draw


def scout():
    light, base, dark, rim = rgb8(104, 224, 208), rgb8(0, 168, 160), rgb8(0, 104, 112), rgb8(0, 48, 56)
    hull = Hull(x0=2, x1=53, bow=11, bow_exp=2.0, stern=14, h=3.5, h_end=1.2, cy=12)
    return submarine(hull, (light, base, dark, rim),
                     (24, 30, 5, rgb8(232, 200, 0), rgb8(248, 240, 96)),
                     {"before": [prop_disc(12, 53, rgb8(208, 216, 224), rgb8(128, 136, 144))],
                      "after": [periscope(27, 1, 3, rim),
                                portholes([9, 15, 39], 11, rgb8(200, 248, 240), dark)]})


def torpedo_boat():
    light, base, dark, rim = rgb8(240, 240, 248), rgb8(192, 192, 200), rgb8(128, 128, 144), rgb8(56, 56, 72)
    hull = Hull(x0=1, x1=54, bow=14, bow_exp=1.3, stern=13, h=4.0, h_end=1.3, cy=12)

    def hatches(c):
        # flush deck hatches: dark lids set into the deck, in a row fore and aft of the sail
        for x in (8, 13, 35, 40, 45):
            top = 12 - int(hull.half_height(x))
            c.set(x - 1, top + 1, dark)
            c.set(x, top + 1, rim)
            c.set(x + 1, top + 1, rim)
            c.set(x + 2, top + 1, dark)

    def tubes(c):
        c.set(4, 11, rim)
        c.set(4, 13, rim)
    return submarine(hull, (light, base, dark, rim),
                     (21, 31, 4, rgb8(216, 0, 184), rgb8(248, 96, 232)),
                     {"before": [small_rudder(12, 54, dark)],
                      "after": [hatches, tubes, periscope(25, 1, 2, rim), periscope(28, 0, 2, rim)]})


def missile_boat():
    light, base, dark, rim = rgb8(184, 184, 88), rgb8(128, 128, 32), rgb8(88, 88, 16), rgb8(40, 40, 8)
    hull = Hull(x0=2, x1=53, bow=8, bow_exp=2.4, stern=12, h=4.4, h_end=1.4, cy=13)
    rod, tip = rgb8(232, 232, 208), rgb8(224, 40, 24)

    def deck(c):
        # raised casing that carries the launch tubes
        for x in range(29, 50):
            for y in (7, 8):
                c.set(x, y, light if y == 7 else base)
        for x in (31, 35, 39, 43, 47):
            for y in range(3, 7):
                c.set(x, y, rod)
            c.set(x, 2, tip)
    return submarine(hull, (light, base, dark, rim),
                     (14, 23, 4, rgb8(40, 176, 40), rgb8(112, 232, 96)),
                     {"before": [deck, screw_prop(13, 53, rgb8(216, 216, 200), rgb8(120, 120, 88))],
                      "after": [periscope(18, 1, 3, rim),
                                portholes([7, 25], 12, rgb8(232, 232, 176), dark)]})


def bonus_boat():
    light, base, dark, rim = rgb8(248, 240, 136), rgb8(240, 192, 24), rgb8(192, 128, 0), rgb8(104, 56, 0)
    hull = Hull(x0=3, x1=55, bow=15, bow_exp=2.0, stern=15, h=5.0, h_end=2.2, cy=12)
    glass, frame = rgb8(96, 192, 248), rgb8(168, 96, 0)

    def windows(c):
        for x in (11, 19, 37, 45):
            c.rect(x, 11, x + 1, 12, glass)
            c.set(x, 11, rgb8(216, 248, 248))
            c.set(x + 2, 11, frame)
            c.set(x + 2, 12, frame)
            c.set(x, 13, frame)
            c.set(x + 1, 13, frame)
    return submarine(hull, (light, base, dark, rim),
                     (24, 33, 3, rgb8(224, 24, 24), rgb8(248, 112, 96)),
                     {"before": [small_rudder(12, 55, dark)],
                      "after": [windows, periscope(29, 0, 1, rim)]})


# ---------------------------------------------------------------- explosions (62 x 63, 8 bits)

_FIRE = [(0.00, (96, 8, 8)), (0.10, (152, 24, 8)), (0.24, (216, 64, 8)), (0.40, (248, 128, 16)),
         (0.56, (248, 184, 32)), (0.70, (248, 232, 80)), (0.83, (248, 248, 176)),
         (0.93, (248, 248, 248))]


def fire_colour(heat, steps=40):
    heat = min(1.0, max(0.0, round(heat * steps) / steps))
    for (h0, c0), (h1, c1) in zip(_FIRE, _FIRE[1:]):
        if heat <= h1:
            return snap8(mix(c0, c1, (heat - h0) / (h1 - h0)))
    return _FIRE[-1][1]


def explosion(stage):
    c = Canvas(62, 63)
    cx, cy = 30.5, 31.0
    grow = stage / 7.0
    radius = 12.0 + 19.5 * grow
    ragged = 0.05 + 0.22 * grow
    seed = 101 + stage
    rnd = Noise(seed)
    lobes = [(k, 0.4 + 0.6 * rnd.next(), 2 * math.pi * rnd.next()) for k in range(3, 10)]
    norm = sum(a for _, a, _ in lobes)
    for y in range(63):
        for x in range(62):
            dx, dy = x - cx, y - cy
            d = math.hypot(dx, dy)
            ang = math.atan2(dy, dx)
            wobble = sum(a * math.sin(k * ang + p) for k, a, p in lobes) / norm
            grain = Noise.smooth2(x / 3.5, y / 3.5, seed) - 0.5
            edge = radius * (1 + ragged * wobble + ragged * 0.8 * grain)
            edge = min(edge, 31.0)
            r = d / edge
            if r > 1.0:
                continue
            billow = Noise.smooth2(x / 6.0 + 40, y / 6.0, seed) - 0.5
            heat = (1 - r) * 1.1 + billow * (0.15 + 0.35 * grow)
            # later stages tear open: soot-dark gaps show what lies behind
            if stage >= 3 and 0.45 < r < 0.97:
                hole = Noise.smooth2(x / 2.6 + 9, y / 2.6 + 3, seed * 7)
                if hole > 0.86 - 0.05 * (stage - 3):
                    continue
            c.set(x, y, fire_colour(heat))
    return c


# ---------------------------------------------------------------- 15 x 15 pictures

def rounded_box_sdf(u, v, hw, hl, r):
    qx, qy = abs(u) - (hw - r), abs(v) - (hl - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


class ChargeColours:
    light, base, dark = rgb8(224, 224, 232), rgb8(168, 168, 184), rgb8(112, 112, 128)
    cap = rgb8(88, 88, 104)
    blue, blue_dark = rgb8(48, 104, 232), rgb8(24, 56, 160)
    red, red_dark = rgb8(232, 48, 40), rgb8(160, 24, 24)
    rim = rgb8(40, 40, 56)


def charge_shape(hw, hl, band):
    """The barrel, upright: a blue and a red band near each end, darker on its right side."""
    k = ChargeColours

    def shape(u, v):
        if rounded_box_sdf(u, v, hw, hl, 1.4) > 0:
            return None
        side = 0 if u < -hw * 0.3 else (2 if u > hw * 0.4 else 1)
        end = hl - abs(v)
        if end < band * 0.8:
            return k.cap
        if end < band * 1.8:
            return (k.blue, k.blue, k.blue_dark)[side]
        if end < band * 2.8:
            return (k.red, k.red, k.red_dark)[side]
        return (k.light, k.base, k.dark)[side]
    return shape


def depth_charge(angle):
    c = Canvas(15, 15)
    sample_rotated(c, 7, 7, angle, charge_shape(3.5, 5.6, 1.0))
    c.outline(ChargeColours.rim)
    return c


def missile(angle):
    body_l, body, body_d = rgb8(216, 216, 224), rgb8(160, 160, 176), rgb8(104, 104, 120)
    red, rim = rgb8(232, 40, 32), rgb8(40, 40, 56)

    def shape(u, v):
        if v > 6.6 or v < -6.2:
            return None
        hw = 1.05
        if v > 3.6:
            hw = 1.05 * (6.6 - v) / 3.0
        elif v < -3.9:
            hw = 1.05 + 1.3 * (-3.9 - v) / 2.3
        if abs(u) > hw:
            return None
        if -3.4 < v < -2.0:
            return red
        if v < -3.9:
            return body_d
        return body_l if u < -0.35 else (body_d if u > 0.45 else body)
    c = Canvas(15, 15)
    sample_rotated(c, 7, 7, angle, shape)
    c.outline(rim)
    return c


def mine():
    c = Canvas(15, 15)
    body, spike, tip = rgb8(24, 24, 32), rgb8(120, 120, 136), rgb8(200, 200, 216)
    for k in range(8):
        a = k * math.pi / 4
        x = 7 + round(6.4 * math.cos(a))
        y = 7 + round(6.4 * math.sin(a))
        c.line(7, 7, x, y, spike)
        c.set(x, y, tip)
    for x, y in ((7, 0), (7, 14), (0, 7), (14, 7)):
        # the straight spikes get a knob across their tip
        if x == 7:
            c.set(6, y, spike)
            c.set(8, y, spike)
        else:
            c.set(x, 6, spike)
            c.set(x, 8, spike)
    c.ellipse(7, 7, 4.4, 4.4, body)
    for x, y in ((4, 9), (5, 10), (9, 3), (10, 4)):
        c.set(x, y, rgb8(56, 56, 72))
    c.set(5, 5, rgb8(176, 176, 192))
    c.set(6, 5, rgb8(104, 104, 120))
    c.set(5, 6, rgb8(104, 104, 120))
    c.set(7, 7, rgb8(200, 32, 32))
    return c


def check_rows(rows):
    for r in rows:
        if len(r) != 15:
            raise ValueError("row %r is %d wide" % (r, len(r)))
    return rows


def shield_item():
    rows = check_rows([
        ".....OOOOO.....",
        "...OOYYYYYOO...",
        "..OYYYYYYYYYO..",
        ".OYYYYYYYYYYyO.",
        ".OYKKKKYKKKKyO.",
        "OYKKwKKKKwKKKyO",
        "OYYKKKYYYKKKyyO",
        "OYYYYYYYYYYYyyO",
        "OYYYYYYYYYYYyyO",
        "OYYKYYYYYYYKyyO",
        ".OYYKYYYYYKyyO.",
        ".OYYYKKKKKyyyO.",
        "..OYYYYYYyyyO..",
        "...OOyyyyyOO...",
        ".....OOOOO.....",
    ])
    c = Canvas(15, 15)
    c.plot(rows, {"O": rgb8(128, 80, 0), "Y": rgb8(248, 216, 0), "y": rgb8(216, 160, 0),
                  "K": rgb8(16, 16, 24), "w": rgb8(200, 232, 248)})
    return c


def nuke_item():
    olive, olive_l, olive_d = rgb8(136, 136, 40), rgb8(192, 192, 88), rgb8(88, 88, 16)
    red, rim, fin = rgb8(224, 32, 24), rgb8(40, 40, 8), rgb8(104, 104, 32)

    def shape(u, v):
        if v > 6.4 or v < -6.0:
            return None
        hw = 2.1
        if v > 2.8:
            hw = 2.1 * max(0.0, (6.4 - v) / 3.6) ** 0.7
        elif v < -3.6:
            hw = 2.1 + 1.2 * (-3.6 - v) / 2.4
            if abs(u) > hw:
                return None
            return fin if abs(u) > 1.6 else olive_d
        if abs(u) > hw:
            return None
        if -0.6 < v < 0.8:
            return red
        return olive_l if u < -0.7 else (olive_d if u > 0.9 else olive)
    c = Canvas(15, 15)
    sample_rotated(c, 7, 7, 45, shape)
    c.outline(rim)
    return c


def clock_item():
    c = Canvas(15, 15)
    pink_d, pink, face = rgb8(192, 56, 128), rgb8(248, 128, 184), rgb8(248, 248, 232)
    hand, tick = rgb8(24, 24, 40), rgb8(136, 136, 152)
    c.ellipse(7, 7, 6.5, 6.5, pink_d)
    c.ellipse(6.7, 6.7, 6.0, 6.0, pink)
    c.ellipse(7, 7, 4.6, 4.6, face)
    for x, y in ((7, 3), (11, 7), (7, 11), (3, 7)):
        c.set(x, y, tick)
    c.line(7, 7, 7, 4, hand)
    c.line(7, 7, 10, 8, hand)
    c.set(7, 7, rgb8(200, 24, 24))
    c.set(4, 2, rgb8(248, 216, 232))
    c.set(3, 3, rgb8(248, 216, 232))
    c.outline(rgb8(104, 16, 64))
    return c


def pig_item():
    c = Canvas(15, 15)
    pink, pink_l, pink_d = rgb8(248, 160, 184), rgb8(248, 208, 216), rgb8(216, 104, 144)
    snout, nostril, eye, rim = rgb8(232, 112, 152), rgb8(120, 24, 64), rgb8(24, 16, 24), rgb8(136, 40, 80)
    c.polygon([(1, 1), (5, 3), (2.5, 6)], pink_d)
    c.polygon([(14, 1), (10, 3), (12.5, 6)], pink_d)
    c.ellipse(7, 8, 6.1, 5.6, pink)
    c.ellipse(5, 6, 2.5, 1.6, pink_l)
    c.ellipse(7, 10, 3.1, 2.1, snout)
    c.set(6, 10, nostril)
    c.set(8, 10, nostril)
    c.set(4, 7, eye)
    c.set(10, 7, eye)
    c.set(2, 10, pink_d)
    c.set(12, 10, pink_d)
    c.outline(rim)
    return c


def card_item():
    c = Canvas(15, 15)
    paper, shade, edge = rgb8(248, 248, 248), rgb8(208, 208, 216), rgb8(96, 96, 112)
    red, orange, orange_d = rgb8(216, 24, 32), rgb8(248, 152, 24), rgb8(200, 96, 8)
    c.rect(2, 1, 12, 13, paper)
    c.rect(12, 2, 12, 13, shade)
    c.rect(3, 13, 12, 13, shade)
    # folded top-right corner
    for i in range(4):
        for j in range(4 - i):
            c.set(12 - j, 1 + i, orange if j + i < 3 else orange_d)
    c.set(12, 1, None)
    spiral = ["..RRRR..",
              ".R....R.",
              "R..RR..R",
              "R.R..R.R",
              "R.R.R..R",
              "R..R..R.",
              ".R...R..",
              "..RRR..."]
    c.plot(spiral, {"R": red}, 3, 4)
    c.outline(edge)
    return c


def raspberry_item():
    c = Canvas(15, 15)
    red_d, red, red_l, shine = rgb8(152, 8, 48), rgb8(216, 32, 72), rgb8(248, 96, 128), rgb8(248, 200, 216)
    leaf, leaf_d, rim = rgb8(64, 184, 48), rgb8(24, 112, 32), rgb8(88, 8, 32)
    c.ellipse(7, 9, 5.2, 5.0, red_d)
    for cx, cy in ((5, 6), (9, 6), (3, 9), (7, 8.5), (11, 9), (5, 11.5), (9, 11.5), (7, 13.5)):
        c.ellipse(cx, cy, 1.6, 1.6, red)
        c.set(int(cx) - 1 if cx == int(cx) else int(cx), int(cy) - 1, red_l)
    c.set(5, 6, shine)
    c.polygon([(3, 4.6), (7.5, 2.5), (12, 4.6), (7.5, 5.6)], leaf)
    c.line(7, 0, 7, 3, leaf_d)
    c.set(8, 0, leaf_d)
    c.set(5, 4, leaf_d)
    c.set(10, 4, leaf_d)
    c.outline(rim)
    return c


# ---------------------------------------------------------------- the player's ship (64 x 27)

SHIP_GREY = {"light": rgb8(200, 200, 208), "base": rgb8(152, 152, 160), "dark": rgb8(104, 104, 112),
             "deep": rgb8(72, 72, 80), "rim": rgb8(40, 40, 48), "glass": rgb8(32, 56, 104),
             "deck": rgb8(176, 168, 152)}
SHIP_GOLD = {"light": rgb8(248, 248, 152), "base": rgb8(248, 208, 40), "dark": rgb8(208, 144, 0),
             "deep": rgb8(160, 96, 0), "rim": rgb8(96, 56, 0), "glass": rgb8(144, 64, 0),
             "deck": rgb8(248, 232, 96)}


def ship():
    k = SHIP_GREY
    c = Canvas(64, 27)
    # hull, bow to the left; row 21 sits on the waterline when the ship sails at y 30
    c.polygon([(1.5, 11.5), (12, 14), (62.5, 14), (62.5, 19), (58.5, 25), (11, 25)], k["base"])
    for y in range(12, 26):
        for x in range(64):
            if c.get(x, y) is not None:
                if y >= 21:
                    c.set(x, y, k["deep"])
                elif c.get(x, y - 1) is None:
                    c.set(x, y, k["light"])
    c.rect(12, 20, 62, 20, k["dark"])
    # superstructure: deckhouse, bridge, mast, funnel
    c.rect(20, 9, 39, 13, k["base"])
    c.rect(20, 9, 39, 9, k["light"])
    c.rect(23, 5, 34, 8, k["light"])
    c.rect(23, 8, 34, 8, k["base"])
    c.rect(41, 5, 46, 13, k["dark"])
    c.rect(41, 5, 41, 13, k["base"])
    c.rect(41, 5, 46, 6, k["deep"])
    # gun turrets fore and aft with their barrels
    c.rect(9, 11, 15, 13, k["base"])
    c.rect(10, 10, 14, 10, k["light"])
    c.rect(49, 11, 55, 13, k["base"])
    c.rect(50, 10, 54, 10, k["light"])
    c.rect(17, 12, 18, 13, k["dark"])
    c.outline(k["rim"])
    for x in range(25, 34, 2):
        c.set(x, 6, k["glass"])
    for x in range(22, 39, 4):
        c.set(x, 11, k["glass"])
    for x in range(15, 59, 6):
        c.set(x, 17, k["rim"])
    c.line(3, 11, 8, 11, k["rim"])
    c.line(56, 11, 61, 11, k["rim"])
    c.line(29, 0, 29, 4, k["rim"])
    c.line(27, 1, 31, 1, k["rim"])
    c.line(37, 3, 37, 8, k["rim"])
    c.set(14, 12, k["deck"])
    c.set(54, 12, k["deck"])
    return c


def gold_ship(grey):
    return grey.recolored({SHIP_GREY[name]: SHIP_GOLD[name] for name in SHIP_GREY})


# ---------------------------------------------------------------- jellyfish (32 x 30)

def jellyfish(phase):
    c = Canvas(32, 30)
    rim, dark, base, light, shine = (rgb8(88, 24, 120), rgb8(136, 48, 176), rgb8(184, 88, 224),
                                     rgb8(224, 152, 248), rgb8(248, 232, 248))
    olive, olive_d = rgb8(144, 144, 40), rgb8(96, 96, 16)
    for i, x0 in enumerate((6, 10, 14, 18, 22, 26)):
        amp = 1.5 if i % 2 else 2.0
        prev = None
        for y in range(13, 30 - (i % 3)):
            x = int(round(x0 + amp * math.sin((y - 13) * 0.55 + phase + i * 1.3)))
            col = olive_d if (y + i) % 5 == 0 else olive
            c.set(x, y, col)
            if prev is not None and abs(prev - x) > 1:
                c.set((prev + x) // 2, y, col)
            prev = x
    bubbles = [(8, 10, 4.6), (23, 10, 4.6), (11, 5, 4.0), (20, 5, 4.0), (15.5, 9, 5.6), (15.5, 3.6, 3.2)]
    for bx, by, r in bubbles:
        c.ellipse(bx, by, r, r, rim)
        c.ellipse(bx, by, r - 1, r - 1, dark)
        c.ellipse(bx - 0.6, by - 0.6, r - 1.6, r - 1.6, base)
        c.ellipse(bx - 1.2, by - 1.2, max(0.7, r - 3.2), max(0.7, r - 3.2), light)
        c.set(int(round(bx - r * 0.45)), int(round(by - r * 0.45)), shine)
    return c


# ---------------------------------------------------------------- fire fish (62 x 32, 8 bits)

def fish_body(x, y):
    """Inside test of the fish's body: a blunt armoured head tapering to the tail."""
    if x < 26:
        rx, ry = 21.0, 9.0
    else:
        rx, ry = 20.0, 9.0 - 2.5 * ((x - 26) / 20.0) ** 2
    return ((x - 26) / rx) ** 2 + ((y - 16) / ry) ** 2


def fire_fish(frame):
    c = Canvas(62, 32)
    rim = rgb8(40, 40, 48)
    spine, spine_l = rgb8(96, 96, 112), rgb8(176, 176, 192)
    fin, fin_l, fin_d = rgb8(216, 40, 168), rgb8(248, 120, 224), rgb8(144, 16, 112)
    flex = (0, 2)[frame]
    # spines along the back, raked towards the tail
    for i, x in enumerate((14, 20, 26, 32, 38)):
        top = next(y for y in range(32) if fish_body(x + 2, y) <= 1.0)
        lift = (frame + i) % 2
        c.polygon([(x, top + 3), (x + 5, top + 3), (x + 10, top - 5 + lift)], spine)
        c.line(x + 1, top, x + 8, top - 4 + lift, spine_l)
    # forked tail
    c.polygon([(42, 16), (61, 4 + flex), (55, 16), (61, 28 - flex)], fin_d)
    c.polygon([(45, 16), (59, 6 + flex), (54, 16)], fin)
    # belly fin, swept differently in the two frames
    belly = ([(18, 21), (32, 21), (30, 30), (22, 28)],
             [(18, 21), (32, 21), (36, 29), (28, 29)])[frame]
    c.polygon(belly, fin)
    c.polygon(belly[:2] + [((belly[2][0] + belly[3][0]) / 2, 25)], fin_l)
    # body: armoured, lit from above, the head plate apart from the scaled flank
    for y in range(32):
        for x in range(62):
            if fish_body(x, y) <= 1.0:
                t = (y - 7.0) / 18.0
                col = snap8(mix((216, 216, 224), (80, 80, 96), t))
                seam = (x - 26 + 0.12 * (y - 16) ** 2) % 6
                if x > 20 and seam < 0.9:
                    col = snap8(mix(col, (48, 48, 64), 0.55))
                if 15.5 < x - 0.09 * (y - 16) ** 2 < 17.0:
                    col = snap8(mix(col, (40, 40, 56), 0.75))
                c.set(x, y, col)
    # orange mark on the back
    c.ellipse(29, 9.6, 6.5, 1.8, rgb8(248, 136, 24))
    c.ellipse(28, 9.0, 3.5, 0.8, rgb8(248, 208, 80))
    # pectoral fin behind the head
    pec = ([(18, 16), (25, 18), (19, 22)], [(18, 16), (26, 15), (21, 21)])[frame]
    c.polygon(pec, fin_d)
    # open jaws, glowing inside
    c.polygon([(3, 14.5), (12, 17.5), (3, 20.5)], None)
    c.polygon([(5, 15.5), (11, 17.5), (5, 19.5)], rgb8(200, 40, 16))
    c.set(6, 17, rgb8(248, 160, 32))
    c.set(7, 17, rgb8(248, 224, 96))
    c.outline(rim)
    c.set(7, 15, rgb8(232, 232, 216))
    c.set(7, 19, rgb8(232, 232, 216))
    # big angry eye
    c.ellipse(11, 12.0, 2.3, 2.1, rgb8(248, 232, 176))
    c.rect(11, 11, 12, 12, rgb8(16, 16, 24))
    c.set(11, 11, rgb8(248, 248, 248))
    c.line(8, 9, 13, 10, rim)
    return c


# ---------------------------------------------------------------- fireball (15 x 31, 8 bits)

def fireball():
    c = Canvas(15, 31)
    blobs = [(7.0, 7.0, 6.4, 6.6), (7.5, 16.0, 2.6, 3.0), (6.5, 21.5, 2.0, 2.2),
             (7.5, 26.0, 1.5, 1.6), (7.0, 29.4, 0.9, 1.0)]
    for y in range(31):
        for x in range(15):
            best = None
            for bx, by, rx, ry in blobs:
                r = math.hypot((x - bx) / rx, (y - by) / ry)
                if r <= 1.0:
                    heat = (1 - r) * (1.0 if by < 10 else 0.75)
                    heat += (Noise.smooth2(x / 2.0, y / 2.0, 5) - 0.5) * 0.25
                    best = heat if best is None else max(best, heat)
            if best is not None:
                c.set(x, y, fire_colour(0.12 + best * 0.95, steps=24))
    c.outline(rgb8(128, 24, 8))
    return c


# ---------------------------------------------------------------- the table

def pictures():
    """(id, canvas, background, colour limit) for every bitmap, mirrors made from their twins."""
    subs = {102: scout(), 104: torpedo_boat(), 106: missile_boat(), 108: bonus_boat()}
    out = []
    for i, pic in subs.items():
        out.append((i, pic, BLACK, 16))
        out.append((i + 1, pic.mirrored(), BLACK, 16))
    for stage in range(8):
        out.append((110 + stage, explosion(stage), BLACK, 256))
    tilted = depth_charge(45)
    out += [(120, tilted, BLACK, 16), (121, depth_charge(0), BLACK, 16),
            (122, tilted.mirrored(), BLACK, 16), (123, mine(), WHITE, 16)]
    grey = ship()
    out += [(124, grey, BLACK, 16), (139, gold_ship(grey), BLACK, 16)]
    lean = {125: 45, 126: 30, 127: 15, 128: 0}
    for i, a in lean.items():
        out.append((i, missile(a), BLACK, 16))
    for twin, i in ((127, 129), (126, 130), (125, 131)):
        out.append((i, missile(lean[twin]).mirrored(), BLACK, 16))
    out += [(132, shield_item(), WHITE, 16), (133, nuke_item(), WHITE, 16),
            (134, clock_item(), WHITE, 16), (135, pig_item(), WHITE, 16),
            (136, card_item(), WHITE, 16), (137, raspberry_item(), WHITE, 16)]
    out += [(154, jellyfish(0.0), WHITE, 16), (155, jellyfish(math.pi), WHITE, 16)]
    fish0, fish1 = fire_fish(0), fire_fish(1)
    out += [(156, fish0, WHITE, 256), (157, fish1, WHITE, 256),
            (158, fish1.mirrored(), WHITE, 256), (159, fish0.mirrored(), WHITE, 256)]
    out.append((160, fireball(), WHITE, 256))
    return sorted(out, key=lambda t: t[0])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "res", "bitmaps")
    os.makedirs(dest, exist_ok=True)
    for ident, pic, bg, limit in pictures():
        pic.write_xpm(os.path.join(dest, "%d.xpm" % ident), "brinefall_%d" % ident, bg, limit)


if __name__ == "__main__":
    main()
