#!/usr/bin/env python3
"""Draws the program icon, an upright depth charge, as res/icons/brinefall-<N>.png.

Regenerate with:  python3 tools/assets/make_icons.py [output-dir]   (default: res/icons)

16 x 16 is pixel art, the same barrel as the game's charge; the larger sizes are drawn smooth,
with edges anti-aliased into the alpha channel.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bitmaps import ChargeColours, rounded_box_sdf  # noqa: E402
from pixelart import Canvas, mix, write_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)


ICON_16 = [
    "....OOOOOOOO....",
    "...OccccccccO...",
    "..OBBBBBBBBbbO..",
    "..ORRRRRRRRrrO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..OLWLMMMMMDDO..",
    "..ORRRRRRRRrrO..",
    "..OBBBBBBBBbbO..",
    "...OccccccccO...",
    "....OOOOOOOO....",
]


def pixel_icon():
    k = ChargeColours
    legend = {"O": k.rim, "c": k.cap, "B": k.blue, "b": k.blue_dark, "R": k.red, "r": k.red_dark,
              "L": k.base, "W": k.light, "M": k.base, "D": k.dark}
    c = Canvas(16, 16)
    c.plot(ICON_16, legend)
    return [[(p + (255,)) if p is not None else (0, 0, 0, 0) for p in row] for row in c.px]


def smooth_colour(u, v, hw, hl, rim_w):
    """Colour of the barrel at (u, v) in icon units (16 across), or None outside it."""
    d = rounded_box_sdf(u, v, hw, hl, 1.6)
    if d > 0:
        return None
    if d > -rim_w:
        return (40, 40, 56)
    # a lit cylinder: brightest a little left of the axis, darkening towards both sides
    s = u / hw
    light = max(0.0, 1.0 - 1.3 * (s + 0.3) ** 2)
    spec = math.exp(-((s + 0.45) / 0.12) ** 2) * 0.5
    end = hl - abs(v)
    band = 1.25
    if end < band * 0.9:
        base, dark = (120, 120, 136), (64, 64, 80)
    elif end < band * 1.9:
        base, dark = (64, 120, 240), (16, 40, 128)
    elif end < band * 2.9:
        base, dark = (240, 64, 56), (128, 16, 16)
    else:
        base, dark = (200, 200, 212), (96, 96, 112)
    col = mix(dark, base, light)
    return mix(col, (255, 255, 255), spec)


def smooth_icon(n):
    grid = 4
    scale = 16.0 / n
    rim_w = max(1.0, n / 32.0) * scale
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for j in range(grid):
                for i in range(grid):
                    u = (x + (i + 0.5) / grid) * scale - 8.0
                    v = 8.0 - (y + (j + 0.5) / grid) * scale
                    col = smooth_colour(u, v, 4.6, 7.4, rim_w)
                    if col is not None:
                        cover += 1
                        for k in range(3):
                            acc[k] += col[k]
            if cover:
                row.append(tuple(int(round(a / cover)) for a in acc)
                           + (int(round(255 * cover / (grid * grid))),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "res", "icons")
    os.makedirs(dest, exist_ok=True)
    for n in SIZES:
        rows = pixel_icon() if n == 16 else smooth_icon(n)
        write_png(os.path.join(dest, "brinefall-%d.png" % n), n, n, rows)


if __name__ == "__main__":
    main()
