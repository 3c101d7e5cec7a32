"""Reads and writes 8-bit RGB/RGBA PNG files and lays pictures out on a grid, with nothing
beyond the Python standard library (the contact sheet must build on a bare machine)."""

import struct
import zlib


def read_png(path):
    """Returns (width, height, rows) with rows as bytearrays of RGB triples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB or RGBA, not interlaced" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None:
        raise ValueError("%s: no header" % path)
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        prev = line
        if channels == 4:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            rows.append(rgb)
        else:
            rows.append(line)
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def shrink(picture, factor):
    """Every factor-th pixel of every factor-th row: enough for a sheet of small pictures."""
    width, height, rows = picture
    out = []
    for y in range(0, height - height % factor, factor):
        row = rows[y]
        small = bytearray()
        for x in range(0, width - width % factor, factor):
            small += row[x * 3:x * 3 + 3]
        out.append(small)
    return width // factor, height // factor, out


def grid(pictures, columns, gap=8, background=(35, 48, 74)):
    """Pictures of one size on a grid, `gap` pixels apart and around."""
    cell_w, cell_h = pictures[0][0], pictures[0][1]
    lines = (len(pictures) + columns - 1) // columns
    width = columns * cell_w + (columns + 1) * gap
    height = lines * cell_h + (lines + 1) * gap
    blank = bytes(background) * width
    rows = [bytearray(blank) for _ in range(height)]
    for i, (w, h, pic) in enumerate(pictures):
        x0 = gap + (i % columns) * (cell_w + gap)
        y0 = gap + (i // columns) * (cell_h + gap)
        for y in range(min(h, cell_h)):
            rows[y0 + y][x0 * 3:(x0 + min(w, cell_w)) * 3] = pic[y][:min(w, cell_w) * 3]
    return width, height, rows
