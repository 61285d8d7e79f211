#!/usr/bin/env python3
"""Draws the panel's icon: a 32 by 32, 16-colour ICO (the program's main
icon), the same picture as PNG, and a scalable SVG for the desktop."""
import math, struct, sys, zlib
from pathlib import Path

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREEN, SILVER, GRAY, RED, LIME, YELLOW, WHITE = 0, 2, 7, 8, 9, 10, 11, 15
N = 32


def picture():
    px = [[SILVER] * N for _ in range(N)]
    for i in range(N):  # raised frame
        px[0][i] = px[i][0] = WHITE
        px[N - 1][i] = px[i][N - 1] = GRAY
    for y in range(2, N - 2):
        for x in range(2, N - 2):
            px[y][x] = BLACK
    cx, cy, r = 15.5, 33.0, 25.0
    for k in range(21):  # ticks along a 100-degree arc
        a = math.radians(140 - 5 * k)
        colour = GREEN if k < 12 else YELLOW if k < 17 else RED
        length = 4 if k % 5 == 0 else 2
        for t in range(length):
            x, y = cx + math.cos(a) * (r - t), cy - math.sin(a) * (r - t)
            if 2 <= int(x) < N - 2 and 2 <= int(y) < N - 2:
                px[int(y)][int(x)] = colour
    a = math.radians(70)  # the needle
    for s in range(0, 230):
        t = s / 10
        x, y = cx + math.cos(a) * t, cy - math.sin(a) * t
        if 2 <= int(x) < N - 2 and 2 <= int(y) < N - 2:
            px[int(y)][int(x)] = WHITE
    for y in range(N - 6, N - 3):  # a lit lamp at the bottom left
        for x in range(4, 10):
            px[y][x] = LIME
    return px


def ico(px):
    rows = b""
    for y in reversed(range(N)):  # 4 bits a pixel, bottom-up
        rows += bytes((px[y][x] << 4) | px[y][x + 1] for x in range(0, N, 2))
    mask = b"\0" * (4 * N)  # every pixel opaque
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 4, 0, len(rows) + len(mask), 0, 0, 16, 0)
    image = header + palette + rows + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", N, N, 16, 0, 1, 4, len(image), 22) + image


def png(px):
    raw = b"".join(b"\0" + b"".join(bytes(PALETTE[c]) for c in row) for row in px)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


SVG = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">
  <rect x="1" y="1" width="62" height="62" rx="3" fill="#c0c0c0" stroke="#808080" stroke-width="2"/>
  <rect x="5" y="5" width="54" height="54" fill="#000"/>
  <g stroke-width="2" fill="none">
    <path d="M 7.7 34.9 A 50 50 0 0 1 38.9 16.5" stroke="#008000"/>
    <path d="M 38.9 16.5 A 50 50 0 0 1 49.4 18.2" stroke="#ffff00"/>
    <path d="M 49.4 18.2 A 50 50 0 0 1 56.3 34.9" stroke="#ff0000"/>
  </g>
  <line x1="32" y1="66" x2="47" y2="20" stroke="#c0c0c0" stroke-width="2"/>
  <rect x="9" y="48" width="12" height="7" fill="#00ff00" stroke="#008000"/>
</svg>
"""

if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "app/icons")
    out.mkdir(parents=True, exist_ok=True)
    px = picture()
    (out / "tvk41-panel.ico").write_bytes(ico(px))
    (out / "tvk41-panel-32.png").write_bytes(png(px))
    (out / "tvk41-panel.svg").write_text(SVG)
