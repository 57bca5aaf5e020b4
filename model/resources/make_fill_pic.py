#!/usr/bin/env python3
"""Draws fillPic.png: the tile repeated over an empty photo slot (a pale card
with soft diagonal stripes, so that an empty slot reads as "drop a photo here"
at any size)."""
import struct
import sys
import zlib

W, H = 32, 32


def pixel(x, y):
    # Stripes run from bottom left to top right and wrap at the tile's edges.
    if (x + y) % 16 < 3:
        return (196, 200, 210, 255)
    return (228, 230, 236, 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9))
       + chunk(b"IEND", b""))
with open(sys.argv[1] if len(sys.argv) > 1 else "fillPic.png", "wb") as f:
    f.write(png)
