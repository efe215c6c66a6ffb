#!/usr/bin/env python3
"""Draws the program's icon, 32 x 32 pixels in 16 colours: a page of text
under a magnifying glass that shows one letter, the counted character.

Writes charcount.png (4-bit indexed, colour 0 transparent) and charcount.ico
(4 bits per pixel with a transparency mask, the classic 16-colour icon) beside
this script, the drawing scaled up for the desktop's larger icon sizes:
charcount-48.png, charcount-64.png and charcount-128.png (8-bit RGBA), and
charcount_icon.h, the pixels of charcount.png for the program to show as its
window's icon without reading an image. Run it after changing the drawing and
commit all six files."""

import math
import struct
import zlib
from pathlib import Path

SIZE = 32
# Software centres show 64 x 64 and larger; launchers often ask for 48 x 48.
SCALED_SIZES = (48, 64, 128)

# The 16-colour palette of the classic desktop; index 0 is drawn transparent.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
# In the PNG, whose palette has no room for a mask, black gives its index to
# transparency and the drawing's black takes the otherwise unused purple slot.
CLEAR, BLACK, MAROON, NAVY, SILVER, GRAY, RED, AQUA, WHITE = 0, 5, 1, 4, 7, 8, 9, 14, 15
PNG_PALETTE = [(0, 0, 0)] + PALETTE[1:5] + [(0, 0, 0)] + PALETTE[6:]

# A small Cyrillic a, drawn in the lens.
LETTER = [
    ".RRR.",
    "R...R",
    "....R",
    ".RRRR",
    "R...R",
    "R..RR",
    ".RR.R",
]


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    # The page, its top right corner folded over.
    left, top, right, bottom, fold = 2, 1, 21, 29, 6
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - left + (y - top) < 0 or (right - x) + (y - top) < fold:
                continue
            edge = x in (left, right) or y in (top, bottom) or (right - x) + (y - top) == fold
            put(x, y, BLACK if edge else WHITE)
    for i in range(fold):
        for j in range(i + 1):
            put(right - fold + 1 + j, top + i, SILVER if j < i else BLACK)
    for x in range(right - fold, right + 1):
        put(x, top + fold, BLACK)
    for y in range(top, top + fold):
        put(right - fold, y, BLACK)

    # Lines of text: short words in gray.
    words = [(4, 3), (8, 4), (4, 5), (10, 4), (4, 2), (7, 5), (13, 3), (4, 6), (11, 3),
             (4, 4), (9, 2), (12, 5), (4, 3), (8, 6)]
    rows = [9, 12, 15, 18, 21, 24, 27]
    k = 0
    for y in rows:
        x = 4
        while x < right - 2 and k < len(words) * 4:
            w = words[k % len(words)][1]
            for i in range(w):
                if x + i < right - 1 and not (y < top + fold + 1 and x + i > right - fold - 2):
                    put(x + i, y, GRAY)
            x += w + 1
            k += 1

    # The magnifying glass: a round lens with a black rim and a maroon handle.
    cx, cy, r = 20.5, 17.5, 7.0
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - cx - 0.5, y + 0.5 - cy - 0.5)
            if d <= r - 1.2:
                put(x, y, WHITE)
            elif d <= r + 0.3:
                put(x, y, BLACK)
    # A glint on the lens.
    for x, y in [(16, 13), (17, 12), (18, 12), (16, 14)]:
        put(x, y, AQUA)
    for j, row in enumerate(LETTER):
        for i, c in enumerate(row):
            if c == "R":
                put(19 + i, 15 + j, RED)
    for t in range(0, 7):
        x, y = 25 + t, 23 + t
        put(x, y, MAROON)
        put(x - 1, y, BLACK)
        put(x + 1, y, MAROON)
        put(x, y + 1, BLACK)
        put(x + 1, y + 1, BLACK)
    return px


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(px):
    raw = b"".join(
        b"\0" + bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2)) for row in px)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PNG_PALETTE))
            + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def scaled(px, size):
    """The drawing at size x size as RGBA rows. Each pixel averages the source
    pixels it covers, weighted by the area covered and their opacity, so whole
    multiples of 32 stay as crisp as the original and 48 blends only where a
    pixel straddles two."""
    def spans(i):
        # The source pixels under target pixel i, with the length covered.
        start, end = i * SIZE / size, (i + 1) * SIZE / size
        return [(s, min(end, s + 1) - max(start, s))
                for s in range(int(start), math.ceil(end))]

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            alpha = red = green = blue = 0.0
            for sy, wy in spans(y):
                for sx, wx in spans(x):
                    c = px[sy][sx]
                    if c == CLEAR:
                        continue
                    w = wx * wy
                    r, g, b = PNG_PALETTE[c]
                    alpha += w
                    red, green, blue = red + w * r, green + w * g, blue + w * b
            covered = alpha * size * size / (SIZE * SIZE)
            if alpha:
                red, green, blue = red / alpha, green / alpha, blue / alpha
            row.append((round(red), round(green), round(blue), round(255 * covered)))
        rows.append(row)
    return rows


def png_rgba(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(px):
    # The colour image is 4 bits per pixel with the classic palette, where
    # black is index 0; the mask (1 bit per pixel, rows padded to 4 bytes)
    # marks the transparent pixels. Both are stored bottom row first.
    def colour(c):
        return 0 if c in (CLEAR, BLACK) else c

    xor = b"".join(bytes((colour(row[x]) << 4) | colour(row[x + 1]) for x in range(0, SIZE, 2))
                   for row in reversed(px))
    mask = b""
    for row in reversed(px):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] == CLEAR else 0)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image = header + palette + xor + mask
    return (struct.pack("<HHH", 0, 1, 1)
            + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
            + image)


def header(px):
    colours = ",\n".join(
        "    " + ", ".join(f"0x{0 if i == CLEAR else 0xFF:02X}{r:02X}{g:02X}{b:02X}u"
                          for i, (r, g, b) in list(enumerate(PNG_PALETTE))[k:k + 4])
        for k in range(0, len(PNG_PALETTE), 4))
    rows = "\n".join(f'    "{"".join(f"{c:X}" for c in row)}",' for row in px)
    return f"""// Written by ui/icons/make_icon.py with charcount.png: do not edit.
#pragma once

#include <cstdint>

// The window's icon: charcount.png's pixels, so that the program shows it
// without reading an image file.
namespace charcount::icon {{

inline constexpr int kSize = {SIZE};

// Laid out as the picture is, one row a line.
// clang-format off

// Each colour as 0xAARRGGBB; colour 0 is transparent.
inline constexpr std::uint32_t kColours[{len(PNG_PALETTE)}] = {{
{colours},
}};

// The pixels, row by row from the top, each its colour's hex digit.
inline constexpr char kPixels[kSize][kSize + 1] = {{
{rows}
}};

// clang-format on

}} // namespace charcount::icon
"""


def main():
    here = Path(__file__).resolve().parent
    px = draw()
    (here / "charcount.png").write_bytes(png(px))
    (here / "charcount.ico").write_bytes(ico(px))
    (here / "charcount_icon.h").write_text(header(px))
    for size in SCALED_SIZES:
        (here / f"charcount-{size}.png").write_bytes(png_rgba(scaled(px, size)))


if __name__ == "__main__":
    main()
