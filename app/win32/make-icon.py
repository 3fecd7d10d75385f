#!/usr/bin/env python3
"""Writes the program's icon: the XPM picture as a 32 by 32 icon in 16 colours (4 bits a pixel
and a transparency mask). Usage: make-icon.py PICTURE.xpm OUT.ico"""
import re
import struct
import sys


def read_xpm(path):
    rows = re.findall(r'"([^"]*)"', open(path, encoding="ascii").read())
    width, height, ncolours, cpp = map(int, rows[0].split()[:4])
    colours = {}
    for row in rows[1 : 1 + ncolours]:
        key, spec = row[:cpp], row[cpp:].split()
        value = spec[spec.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    pixels = [[colours[r[x * cpp : (x + 1) * cpp]] for x in range(width)]
              for r in rows[1 + ncolours : 1 + ncolours + height]]
    return width, height, pixels


def main(src, out):
    width, height, pixels = read_xpm(src)
    assert (width, height) == (32, 32), "the icon is 32 by 32"
    palette = sorted({p for row in pixels for p in row if p is not None})
    assert len(palette) <= 16, "at most 16 colours"
    palette += [0] * (16 - len(palette))
    xor = b""
    mask = b""
    for row in reversed(pixels):  # bitmaps run bottom-up
        nibbles = [palette.index(p) if p is not None else 0 for p in row]
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, width, 2))
        bits = "".join("1" if p is None else "0" for p in row)
        mask += int(bits, 2).to_bytes(width // 8, "big")
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    colours = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in palette)
    image = header + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    open(out, "wb").write(directory + entry + image)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
