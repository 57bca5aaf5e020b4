#!/usr/bin/env python3
"""Draws defaultPreviewImage.png: the placeholder shown for a template whose
thumbnail is missing (a light card with a darker border and a picture sign)."""
import struct
import sys
import zlib

W, H = 96, 72


def pixel(x, y):
    if x < 2 or y < 2 or x >= W - 2 or y >= H - 2:
        return (120, 120, 128, 255)
    # A mountain and a sun, the usual sign for "a picture goes here".
    if (x - 66) ** 2 + (y - 22) ** 2 <= 36:
        return (200, 200, 208, 255)
    base = H - 14
    if y < base and y > base - 30 + abs(x - 38) * 0.9:
        return (176, 176, 186, 255)
    return (232, 232, 238, 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9))
       + chunk(b"IEND", b""))
with open(sys.argv[1] if len(sys.argv) > 1 else "defaultPreviewImage.png", "wb") as f:
    f.write(png)
