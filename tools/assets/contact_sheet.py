#!/usr/bin/env python3
"""Draws every bitmap into one PNG for review: each at 4x with its id on a neutral grey, then all
of them at 1x on a strip of the play field's sky and sea, at several depths.

Run with:  python3 tools/assets/contact_sheet.py [bitmap-dir] [out.png]
           (defaults: res/bitmaps and build-assets/contact-sheet.png)

The background colour of each picture is left out wherever it appears, as the game's masks do.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelart import write_png  # noqa: E402

WHITE_BACKGROUND = {123, 132, 133, 134, 135, 136, 137, 154, 155, 156, 157, 158, 159, 160}
GROUPS = [list(range(102, 110)), list(range(110, 118)),
          list(range(120, 124)) + list(range(125, 132)) + list(range(132, 138)) + [124, 139],
          [154, 155, 156, 157, 158, 159, 160]]
NEUTRAL, FRAME, INK = (128, 128, 128), (104, 104, 104), (16, 16, 16)
SCALE, GAP = 4, 12
DEPTHS = [2, 38, 90, 160, 240]  # sky, surface, light sea, full blue, deep

DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def read_xpm(path):
    text = open(path).read()
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    w, h, n, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + n]:
        code, spec = line[:cpp], line[cpp:].split()
        colours[code] = spec[spec.index("c") + 1]
    rows = strings[1 + n:1 + n + h]
    pix = []
    for row in rows:
        out = []
        for x in range(w):
            v = colours[row[x * cpp:(x + 1) * cpp]]
            out.append((int(v[1:3], 16), int(v[3:5], 16), int(v[5:7], 16)))
        pix.append(out)
    return w, h, pix


def sea(y):
    if y <= 50:
        return (4 * y, 255, 255)
    if y <= 195:
        return (195 - y, 195 - y, 255)
    return (0, 0, 450 - y)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.join(here, "..", "..")
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "res", "bitmaps")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(top, "build-assets", "contact-sheet.png")
    pics = {}
    for group in GROUPS:
        for ident in group:
            pics[ident] = read_xpm(os.path.join(src, "%d.xpm" % ident))

    rows_w = [sum(pics[i][0] * SCALE + GAP for i in g) + GAP for g in GROUPS]
    strip_w = sum(pics[i][0] + 3 for g in GROUPS for i in g) + 3
    width = max(rows_w + [strip_w])
    heights = [max(pics[i][1] for i in g) * SCALE + 5 * 3 + 3 * GAP for g in GROUPS]
    height = sum(heights) + 350 + GAP
    img = [[NEUTRAL + (255,) for _ in range(width)] for _ in range(height)]

    def put(x, y, c):
        if 0 <= x < width and 0 <= y < height:
            img[y][x] = tuple(c) + (255,)

    def label(x, y, text):
        for k, ch in enumerate(text):
            for j, bits in enumerate(DIGITS[ch]):
                for i, b in enumerate(bits):
                    if b == "1":
                        for dy in range(3):
                            for dx in range(3):
                                put(x + k * 12 + i * 3 + dx, y + j * 3 + dy, INK)

    def blit(ident, x0, y0, scale):
        w, h, pix = pics[ident]
        bg = (255, 255, 255) if ident in WHITE_BACKGROUND else (0, 0, 0)
        for y in range(h):
            for x in range(w):
                if pix[y][x] != bg:
                    for dy in range(scale):
                        for dx in range(scale):
                            put(x0 + x * scale + dx, y0 + y * scale + dy, pix[y][x])

    y = GAP
    for g, gh in zip(GROUPS, heights):
        x = GAP
        for ident in g:
            w, h, _ = pics[ident]
            label(x, y, str(ident))
            cy = y + 15 + GAP // 2
            for i in range(-1, w * SCALE + 1):
                put(x + i, cy - 1, FRAME)
                put(x + i, cy + h * SCALE, FRAME)
            for j in range(-1, h * SCALE + 1):
                put(x - 1, cy + j, FRAME)
                put(x + w * SCALE, cy + j, FRAME)
            blit(ident, x, cy, SCALE)
            x += w * SCALE + GAP
        y += gh

    for j in range(350):
        for i in range(width):
            put(i, y + j, sea(j))
    x = 3
    for g in GROUPS:
        for ident in g:
            w, h, _ = pics[ident]
            below = -350
            for d in DEPTHS + [348 - h]:
                if d >= below and d + h <= 350:
                    blit(ident, x, y + d, 1)
                    below = d + h + 2
            x += w + 3

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    write_png(out, width, height, img)
    print(out)


if __name__ == "__main__":
    main()
