#!/usr/bin/env python3
"""Whether two PDF files that cairo wrote show the same.

    same_pdf.py A.pdf B.pdf

cairo embeds a subset of each font it draws with: on Windows it takes the
glyphs from GDI rather than FreeType, so the subset's bytes and its
six-letter tag (made from them) differ while the typeface, its widths and
everything drawn are the same; and the C library's sine and logarithm may
differ in the last bit, which moves a coordinate written with three
decimals by one in the last of them. Every object is compared, its
dictionary with the subset tags taken out and its stream decompressed, a
number of it within 0.001 of the other's; only the embedded font programs
themselves (the streams with /Length1) are left out.
Prints what differs; exit status 0 when the same, 1 when not.
"""
import re
import sys
import zlib

OBJECT = re.compile(rb"(\d+) 0 obj\s*(.*?)\s*endobj", re.S)
TAG = re.compile(rb"/[A-Z]{6}\+")


def objects(path):
    with open(path, "rb") as f:
        data = f.read()
    found = {}
    for number, body in OBJECT.findall(data):
        head, stream = body, None
        at = body.find(b"stream")
        if at >= 0:
            head = body[:at]
            stream = body[at + len(b"stream") :].lstrip(b"\r\n")
            stream = stream[: stream.rfind(b"endstream")].rstrip(b"\r\n")
            if b"/FlateDecode" in head:
                stream = zlib.decompress(stream)
            if b"/Length1" in head:
                stream = None  # the font program: another host's glyph data
        # Lengths follow the streams, which may differ in the font programs.
        head = re.sub(rb"/Length[123]? \d+( 0 R)?", b"/Length", TAG.sub(b"/", head))
        found[int(number)] = (head, stream)
    return found


NUMBER = re.compile(rb"-?\d*\.\d+|-?\d+")


def alike(x, y):
    """Two objects' texts, their numbers within 0.001 of each other."""
    if x == y:
        return True
    if x is None or y is None:
        return False
    if NUMBER.sub(b"0", x) != NUMBER.sub(b"0", y):
        return False
    pairs = zip(NUMBER.findall(x), NUMBER.findall(y))
    return all(abs(float(p) - float(q)) <= 0.0011 for p, q in pairs)


def main():
    a, b = objects(sys.argv[1]), objects(sys.argv[2])
    differ = sorted(
        n for n in a.keys() | b.keys() if n not in a or n not in b or not all(map(alike, a[n], b[n]))
    )
    # An object that holds only a stream's length differs with the font programs.
    differ = [n for n in differ if not (n in a and n in b and re.fullmatch(rb"\d+", a[n][0]) and a[n][1] is None)]
    if differ:
        print(f"{len(a)} objects, {len(differ)} differ: {differ[:10]}")
        return 1
    print(f"{len(a)} objects alike but the font programs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
