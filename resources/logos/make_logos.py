#!/usr/bin/env python3
"""Draws the product's logo and the maker's logo as PNG files beside this script.

Standard library only: shapes are described by distance functions, sampled 4 x 4 times per pixel
for smooth edges, and written with zlib as 8-bit RGBA PNGs. Run it again after changing a shape:

    python3 resources/logos/make_logos.py
"""
import math
import os
import struct
import zlib

SIZE = 256
SAMPLES = 4
HERE = os.path.dirname(os.path.abspath(__file__))

PLUM = (59, 35, 48)
PRIMARY = (180, 85, 122)
PRIMARY_DARK = (142, 63, 96)
PRIMARY_LIGHT = (201, 107, 141)
PINK_PALE = (250, 224, 232)
GOLD = (212, 175, 55)
GOLD_LIGHT = (240, 214, 120)


def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def over(dst, src_rgb, src_alpha):
    """Source-over compositing of one colour with coverage onto a premultiplied-free RGBA pixel."""
    r, g, b, a = dst
    out_a = src_alpha + a * (1 - src_alpha)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    blend = lambda s, d: (s * src_alpha + d * a * (1 - src_alpha)) / out_a
    return (blend(src_rgb[0], r), blend(src_rgb[1], g), blend(src_rgb[2], b), out_a)


def render(layers):
    """layers: list of (inside(x, y) -> bool, colour(x, y) -> rgb). Coordinates run -1..1."""
    rows = []
    step = 2.0 / (SIZE * SAMPLES)
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            pixel = (0.0, 0.0, 0.0, 0.0)
            for inside, colour in layers:
                hits = 0
                cx = cy = 0.0
                for sy in range(SAMPLES):
                    y = -1 + (py * SAMPLES + sy + 0.5) * step
                    for sx in range(SAMPLES):
                        x = -1 + (px * SAMPLES + sx + 0.5) * step
                        if inside(x, y):
                            hits += 1
                            cx += x
                            cy += y
                if hits:
                    coverage = hits / (SAMPLES * SAMPLES)
                    pixel = over(pixel, colour(cx / hits, cy / hits), coverage)
            row.extend(max(0, min(255, round(c))) for c in pixel[:3])
            row.append(max(0, min(255, round(pixel[3] * 255))))
        rows.append(row)
    return rows


def solid(rgb):
    return lambda x, y: rgb


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def ellipse(cx, cy, rx, ry, angle):
    ca, sa = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u = dx * ca + dy * sa
        v = -dx * sa + dy * ca
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    return inside


def product_logo():
    """A plum medallion with a gold rim and a five-petal flower: the salon's rose."""
    medallion = lambda x, y: mix(PRIMARY, PLUM, min(1.0, math.hypot(x + 0.3, y + 0.35) / 1.6))
    layers = [
        (disc(0, 0, 0.98), solid(GOLD)),
        (disc(0, 0, 0.9), medallion),
        (ring(0, 0, 0.8, 0.83), solid(GOLD_LIGHT)),
    ]
    for k in range(5):
        a = -math.pi / 2 + k * 2 * math.pi / 5
        petal_colour = lambda x, y, a=a: mix(PINK_PALE, PRIMARY_LIGHT, min(1.0, math.hypot(x, y) / 0.6))
        layers.append((ellipse(0.3 * math.cos(a), 0.3 * math.sin(a), 0.34, 0.2, a), petal_colour))
    for k in range(5):
        a = -math.pi / 2 + math.pi / 5 + k * 2 * math.pi / 5
        layers.append((ellipse(0.2 * math.cos(a), 0.2 * math.sin(a), 0.2, 0.11, a), solid(PRIMARY_LIGHT)))
    layers.append((disc(0, 0, 0.14), solid(GOLD)))
    layers.append((disc(-0.04, -0.04, 0.05), solid(GOLD_LIGHT)))
    return render(layers)


def maker_logo():
    """An open gold ring with a plum orbit dot: the maker's mark."""
    def open_ring(x, y):
        d = math.hypot(x, y)
        if not 0.58 <= d <= 0.86:
            return False
        angle = math.atan2(y, x)
        return not (-0.95 < angle < -0.45)

    gold = lambda x, y: mix(GOLD_LIGHT, GOLD, (y + 1) / 2)
    layers = [
        (open_ring, gold),
        (disc(0.72 * math.cos(-0.7), 0.72 * math.sin(-0.7), 0.13), solid(PRIMARY)),
        (disc(0, 0, 0.3), solid(PRIMARY_DARK)),
        (disc(0, 0, 0.16), solid(GOLD_LIGHT)),
    ]
    return render(layers)


def main():
    write_png(os.path.join(HERE, "sorvane-logo.png"), SIZE, SIZE, product_logo())
    write_png(os.path.join(HERE, "orventa-logo.png"), SIZE, SIZE, maker_logo())


if __name__ == "__main__":
    main()
