"""Small raster canvas shared by the asset generators (Python 3 standard library only).

A pixel is None (the picture's background) or an (r, g, b) tuple. Pictures are written as XPM
with an explicit background colour, so the loader can make exactly that colour transparent.
"""
import math
import struct
import zlib

# Printable XPM pixel characters; '"' and '\\' would need escaping in the C string.
_XPM_CHARS = (" .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyz"
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ`?")


def rgb8(r, g, b):
    """A palette colour that 16-bit colour shows unchanged: every channel a multiple of 8."""
    for c in (r, g, b):
        if c % 8 or not 0 <= c <= 248:
            raise ValueError("channel %d is not a multiple of 8 in 0..248" % c)
    return (r, g, b)


def snap8(c):
    """Rounds a computed colour to the nearest channels that are multiples of 8."""
    return tuple(min(248, max(0, int(round(v / 8.0)) * 8)) for v in c)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[None] * w for _ in range(h)]

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [row[:] for row in self.px]
        return c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, pts, c):
        """Fills the pixels whose centres lie inside the polygon (even-odd rule)."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys)) - 1), min(self.h, int(max(ys)) + 2)):
            for x in range(self.w):
                if _inside(pts, x, y):
                    self.set(x, y, c)

    def plot(self, rows, legend, ox=0, oy=0):
        """Paints a character grid; '.' and characters missing from the legend are skipped."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in legend:
                    self.set(ox + i, oy + j, legend[ch])

    def outline(self, c, diagonal=False):
        """Rings the figure with colour c, so it reads on any part of the gradient."""
        nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            nb += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        ring = [(x, y) for y in range(self.h) for x in range(self.w)
                if self.px[y][x] is None
                and any(self.get(x + dx, y + dy) is not None for dx, dy in nb)]
        for x, y in ring:
            self.px[y][x] = c

    def mirrored(self):
        m = Canvas(self.w, self.h)
        m.px = [row[::-1] for row in self.px]
        return m

    def recolored(self, mapping):
        m = self.copy()
        m.px = [[mapping.get(p, p) if p is not None else None for p in row] for row in m.px]
        return m

    def colours(self):
        seen = []
        for row in self.px:
            for p in row:
                if p is not None and p not in seen:
                    seen.append(p)
        return seen

    def write_xpm(self, path, name, background, max_colours):
        palette = self.colours()
        if background in palette:
            raise ValueError("%s: figure uses the background colour %r" % (name, background))
        if len(palette) + 1 > max_colours:
            raise ValueError("%s: %d colours, at most %d allowed"
                             % (name, len(palette) + 1, max_colours))
        entries = [background] + palette
        cpp = 1 if len(entries) <= len(_XPM_CHARS) else 2
        codes = []
        for i in range(len(entries)):
            if cpp == 1:
                codes.append(_XPM_CHARS[i])
            else:
                codes.append(_XPM_CHARS[i // len(_XPM_CHARS)] + _XPM_CHARS[i % len(_XPM_CHARS)])
        code_of = {None: codes[0]}
        for i, col in enumerate(palette):
            code_of[col] = codes[i + 1]
        out = ["/* XPM */", "static const char *const %s[] = {" % name,
               '"%d %d %d %d",' % (self.w, self.h, len(entries), cpp)]
        for code, col in zip(codes, entries):
            out.append('"%s c #%02X%02X%02X",' % ((code, ) + tuple(col)))
        for y, row in enumerate(self.px):
            sep = "," if y + 1 < self.h else ""
            out.append('"%s"%s' % ("".join(code_of[p] for p in row), sep))
        out.append("};")
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(out) + "\n")


def _inside(pts, x, y):
    px, py = x + 0.5, y + 0.5
    inside = False
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        if (y0 > py) != (y1 > py):
            xc = x0 + (py - y0) * (x1 - x0) / (y1 - y0)
            if px < xc:
                inside = not inside
    return inside


def sample_rotated(canvas, cx, cy, angle_deg, shape, grid=4):
    """Draws shape(u, v) -> colour or None, turned clockwise by angle_deg about (cx, cy).

    v runs along the figure's axis (positive = its top when upright), u across it. Each pixel
    takes the colour that covers most of its grid x grid sub-samples, so edges stay crisp.
    """
    a = math.radians(angle_deg)
    ax, ay = math.sin(a), -math.cos(a)   # the axis, pointing to the figure's top
    qx, qy = math.cos(a), math.sin(a)    # across it, to the figure's right
    for y in range(canvas.h):
        for x in range(canvas.w):
            votes = {}
            for sj in range(grid):
                for si in range(grid):
                    dx = x + (si + 0.5) / grid - 0.5 - cx
                    dy = y + (sj + 0.5) / grid - 0.5 - cy
                    col = shape(dx * qx + dy * qy, dx * ax + dy * ay)
                    votes[col] = votes.get(col, 0) + 1
            best = max(votes.items(), key=lambda kv: (kv[1], kv[0] is not None, kv[0] or ()))
            if best[0] is not None:
                canvas.set(x, y, best[0])


def write_png(path, w, h, rgba_rows):
    """Writes an 8-bit RGBA PNG; rgba_rows is h lists of w (r, g, b, a) tuples."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for p in row:
            raw.extend(bytes(p))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Noise:
    """Deterministic value noise from a fixed seed, so every run draws the same pictures."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF

    @staticmethod
    def hash2(ix, iy, seed):
        h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0

    @staticmethod
    def smooth2(x, y, seed):
        ix, iy = math.floor(x), math.floor(y)
        fx, fy = x - ix, y - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        h = Noise.hash2
        top = h(ix, iy, seed) * (1 - fx) + h(ix + 1, iy, seed) * fx
        bot = h(ix, iy + 1, seed) * (1 - fx) + h(ix + 1, iy + 1, seed) * fx
        return top * (1 - fy) + bot * fy
