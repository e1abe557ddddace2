#!/usr/bin/env python3
"""Rewrites 8-bit RGB/RGBA PNG files in place with every row unfiltered (filter type None) and
deflated at the highest level. The pixels stay the same; the drawn skin pictures come out
smaller than with the adaptive filters a PNG writer picks, and reading them takes less than
half the instructions (no Paeth or Sub reconstruction per byte). Run it on the pictures
draw_pictures writes:

    tools/repack_png.py data/skins/default/*.png data/skins/default/device/*.png
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    offset = len(SIGNATURE)
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        yield kind, data[offset + 8:offset + 8 + length]
        offset += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def rows_of(raw, width, height, bpp):
    """The rows' bytes with each row's filter undone."""
    stride = width * bpp
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = row[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            row[x] = (row[x] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(bytes(row))
        previous = row
    return rows


def chunk(kind, payload):
    return (struct.pack(">I", len(payload)) + kind + payload +
            struct.pack(">I", zlib.crc32(kind + payload)))


def pixels(data):
    parts = list(chunks(data))
    width, height, depth, colour = struct.unpack(">IIBB", dict(parts)[b"IHDR"][:10])
    if depth != 8 or colour not in (2, 6):
        return None
    raw = zlib.decompress(b"".join(p for kind, p in parts if kind == b"IDAT"))
    return parts, rows_of(raw, width, height, 4 if colour == 6 else 3)


def repack(path):
    data = open(path, "rb").read()
    read = pixels(data) if data.startswith(SIGNATURE) else None
    if read is None:
        print(f"{path}: not an 8-bit RGB or RGBA PNG, left as it is")
        return True
    parts, rows = read
    idat = zlib.compress(b"".join(b"\x00" + row for row in rows), 9)
    out = (SIGNATURE + b"".join(chunk(k, p) for k, p in parts if k not in (b"IDAT", b"IEND")) +
           chunk(b"IDAT", idat) + chunk(b"IEND", b""))
    if pixels(out)[1] != rows:
        print(f"{path}: the repacked pixels differ, left as it is")
        return False
    open(path, "wb").write(out)
    print(f"{path}: {len(data)} -> {len(out)} bytes")
    return True


if __name__ == "__main__":
    sys.exit(0 if all([repack(path) for path in sys.argv[1:]]) else 1)
