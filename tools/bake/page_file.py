"""The file of a texture page: made to be read at the speed of memory, with nothing left to work out.

It holds the page and its mipmaps one after another, as premultiplied RGBA with the top row first. Each is a series of
stretches: two little-endian 32-bit counts, then as many pixels as the first says; the last of them is repeated as
often again as the second says. No stretch crosses from one band of 32 rows into the next.
"""

import struct

import numpy as np
from PIL import Image

LEVELS = 3
BAND_ROWS = 32
SHORTEST_REPEAT = 12


def write(picture, path):
    level = picture.convert("RGBA").convert("RGBa")
    with open(path, "wb") as file:
        for _ in range(min(LEVELS, max(picture.size).bit_length())):
            rows = np.frombuffer(level.tobytes(), "<u4").reshape(level.height, level.width)
            for top in range(0, level.height, BAND_ROWS):
                file.writelines(_stretches(rows[top:top + BAND_ROWS].ravel()))
            level = level.resize((max(level.width // 2, 1), max(level.height // 2, 1)), Image.BOX)


def read(path, size):
    """The page itself, without its mipmaps."""
    pixels = bytearray()
    with open(path, "rb") as file:
        while len(pixels) < size[0] * size[1] * 4:
            written, repeats = struct.unpack("<II", file.read(8))
            pixels += file.read(written * 4)
            pixels += pixels[-4:] * repeats
    return Image.frombytes("RGBa", size, bytes(pixels))


def _stretches(pixels):
    bounds = np.flatnonzero(np.concatenate(([True], pixels[1:] != pixels[:-1], [True])))
    worthwhile = np.diff(bounds) > SHORTEST_REPEAT
    worthwhile[-1] = True
    done = 0
    for start, end in zip(bounds[:-1][worthwhile].tolist(), bounds[1:][worthwhile].tolist()):
        yield struct.pack("<II", start + 1 - done, end - start - 1)
        yield pixels[done:start + 1].tobytes()
        done = end
