#!/usr/bin/env python3
"""Whether two PNG pictures show the same within a small tolerance.

    same_picture.py A.png B.png

The pictures that lokator-seite draws with cairo carry text: Windows
rasterises the same font by its own rules (GDI, not FreeType), so a picture
made there differs from the Linux one in the edges of its letters, never in
its size or layout. Same size, and at most 1 % of the pixels off by more than
a quarter of the range in a channel, counts as the same unless more than 10
of them lie in a patch (off with all 24 neighbours up to two pixels away):
the strokes of bold labels, drawn a pixel thicker or thinner, give none
such; a moved or missing marker, line or label gives more.
Prints the figures; exit status 0 when the same, 1 when not.
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # grey, RGB, grey+alpha, RGBA


def decode(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"{path}: only 8-bit, not interlaced, no palette")
    step = CHANNELS[colour]
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, step, rows


def main():
    a, b = decode(sys.argv[1]), decode(sys.argv[2])
    if a[:3] != b[:3]:
        print(f"different sizes: {a[0]}x{a[1]} and {b[0]}x{b[1]}")
        return 1
    width, height, step = a[:3]
    off = set()
    for y, (line_a, line_b) in enumerate(zip(a[3], b[3])):
        if line_a == line_b:
            continue
        for x in range(width):
            at = x * step
            if any(abs(line_a[at + c] - line_b[at + c]) > 64 for c in range(step)):
                off.add((x, y))
    # A letter drawn a little thinner or thicker differs along its edges; a
    # marker, line or label that moved or went differs in whole patches.
    near = range(-2, 3)
    solid = sum(all((x + dx, y + dy) in off for dx in near for dy in near) for x, y in off)
    share = len(off) / (width * height)
    print(f"{width}x{height}: {share:.2%} of the pixels off, {solid} in the middle of a patch")
    return 0 if share <= 0.01 and solid <= 10 else 1


if __name__ == "__main__":
    sys.exit(main())
