#!/usr/bin/python3
"""Compares a rectangle of two screenshots (x11probe's PNG files), pixel by pixel.

  regions.py diff A B X Y W H    prints how many pixels of the rectangle differ
                                 between the pictures A and B
  regions.py lines A B X Y W H   prints each band of pixel rows in which B differs
                                 from A, one a line: "TOP BOTTOM COUNT" (rows from
                                 the rectangle's top, COUNT the differing pixels)
  regions.py colours A X Y W H   prints how many colours the rectangle of A holds
                                 (1: nothing is drawn on its background)

With A a picture of the window with nothing drawn in the rectangle, the differing
pixels are the ink drawn there, and its bands are lines of text. Only the Python
standard library: 8-bit RGB and RGBA pictures, not interlaced, as Qt writes them.
Exit code 0 on success, 1 when a picture cannot be read, 2 on bad usage.
"""

import struct
import sys
import zlib


def rows(path, last):
    """The picture's pixel rows 0 to last (fewer if it is smaller), each a bytes of
    three channels a pixel, and its width."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError("%s has no header" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: depth %d, colour type %d, interlace %d not read" % (path, depth, colour, interlace))
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompressobj()
    stream = b"".join(idat)
    wanted = min(last + 1, height) * (stride + 1)
    # Only the rows up to the rectangle's bottom are inflated and unfiltered.
    packed = raw.decompress(stream, wanted)
    result, previous = [], bytearray(stride)
    for y in range(min(last + 1, height)):
        line = packed[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + guess) & 0xFF
        previous = row
        if step == 4:
            row = bytearray(b for k in range(0, stride, 4) for b in row[k:k + 3])
        result.append(bytes(row))
    return result, width


def differing(a, b, x, y, w, h):
    """For each row of the rectangle, how many of its pixels differ."""
    first, width_a = rows(a, y + h - 1)
    second, width_b = rows(b, y + h - 1)
    if width_a != width_b or len(first) != len(second) or len(first) < y + h or x + w > width_a:
        raise ValueError("the pictures differ in size or do not hold the rectangle")
    counts = []
    for r in range(y, y + h):
        one, two = first[r], second[r]
        counts.append(sum(1 for c in range(x, x + w) if one[3 * c:3 * c + 3] != two[3 * c:3 * c + 3]))
    return counts


def colours(a, x, y, w, h):
    picture, width = rows(a, y + h - 1)
    if len(picture) < y + h or x + w > width:
        raise ValueError("the picture does not hold the rectangle")
    return len({picture[r][3 * c:3 * c + 3] for r in range(y, y + h) for c in range(x, x + w)})


def main(argv):
    if len(argv) == 7 and argv[1] == "colours":
        try:
            print(colours(argv[2], *(int(v) for v in argv[3:7])))
        except (OSError, ValueError, zlib.error, struct.error) as error:
            print("regions.py: %s" % error, file=sys.stderr)
            return 1
        return 0
    if len(argv) != 8 or argv[1] not in ("diff", "lines"):
        print(__doc__, file=sys.stderr)
        return 2
    x, y, w, h = (int(v) for v in argv[4:8])
    try:
        counts = differing(argv[2], argv[3], x, y, w, h)
    except (OSError, ValueError, zlib.error, struct.error) as error:
        print("regions.py: %s" % error, file=sys.stderr)
        return 1
    if argv[1] == "diff":
        print(sum(counts))
        return 0
    top = None
    for r, count in enumerate(counts + [0]):
        if count and top is None:
            top, total = r, 0
        if count:
            total += count
        elif top is not None:
            print(top, r - 1, total)
            top = None
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
