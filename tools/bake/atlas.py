"""Packs rendered pictures into texture pages."""

from pathlib import Path

import numpy as np
from PIL import Image

import cache
import page_file

PAGE_SIDE = 2048
LARGEST_PACKED_SIDE = 700
EXTRUSION = 2
ALIGNMENT = 4  # Keeps neighbours apart in the first two mipmap levels.
# The solid part of a picture keeps this many texels from anything that lets light through: the page's last mipmap
# level and its filter reach that far.
SOLID_MARGIN = 6
SOLID_CELL = 4
SMALLEST_SOLID_SHARE = 0.2
# A picture is drawn over only the part that shows when that leaves out more than a tenth of it.
SHOWN_WORTH_TRIMMING = 0.9
FILE_FORMAT = cache.digest(Path(page_file.__file__).read_bytes())


class Page:
    """Fills shelf by shelf; pictures come tallest first, so that each fits the height of every earlier shelf."""

    def __init__(self):
        self.places = {}
        self.size = [0, 0]
        self._shelves = {}  # top -> width taken

    def try_add(self, picture):
        width, height = (-(-(side + 2 * EXTRUSION) // ALIGNMENT) * ALIGNMENT for side in picture.pixels)
        top = next((top for top, taken in self._shelves.items() if taken + width <= PAGE_SIDE), self.size[1])
        if top + height > PAGE_SIDE:
            return False
        left = self._shelves.get(top, 0)
        self._shelves[top] = left + width
        self.size = [max(self.size[0], left + width), max(self.size[1], top + height)]
        self.places[picture.name] = (left + EXTRUSION, top + EXTRUSION)
        return True


def build(pictures, renders):
    """Stores the pages in the cache and answers {"pages": [...], "pictures": {...}}."""
    render_of = {picture.name: render for picture, render in zip(pictures, renders)}
    pages, places = [], {}
    packed = [picture for picture in pictures if max(picture.pixels) <= LARGEST_PACKED_SIDE]
    # A picture baked with fewer texels than its size is drawn enlarged, which keeps its page at its full size on any
    # screen: such pictures share pages only with each other, so that the rest can be kept at the size they show at.
    enlarged = [picture for picture in packed if picture.pixels[0] < picture.size[0]]
    rest = [picture for picture in packed if picture.pixels[0] >= picture.size[0]]
    for page in _pack(enlarged) + _pack(rest):
        places |= {name: (len(pages), place) for name, place in page.places.items()}
        pages.append({"stored": _store(page, render_of).name, "size": page.size})
    opaque = set()
    for picture in pictures:
        if picture.name not in places:
            places[picture.name] = (len(pages), (0, 0))
            pages.append({"stored": _store_alone(render_of[picture.name]).name, "size": picture.pixels})
            # Alone on its page, an opaque picture stays opaque in every mipmap, to its edges.
            if _is_opaque(render_of[picture.name]):
                opaque.add(picture.name)
    entries = {}
    for picture in pictures:
        entries[picture.name] = _entry(picture, *places[picture.name], picture.name in opaque)
        if picture.name not in opaque and (solid := _solid_part(render_of[picture.name])):
            entries[picture.name]["solid"] = solid
        if picture.name not in opaque and (shown := _shown_part(render_of[picture.name])):
            entries[picture.name]["shown"] = shown
    return {"pages": pages, "pictures": entries}


def _solid_part(render):
    """The largest upright rectangle that is fully opaque, in every mipmap and under the filter, as fractions of the
    picture from its bottom left [left, bottom, right, top]; None when it is too small to be worth anything."""
    key = cache.digest("solid", 2, SOLID_MARGIN, SOLID_CELL, SMALLEST_SOLID_SHARE, render.name)
    stored = cache.directory() / (key + ".solid")
    if stored.exists():
        text = stored.read_text()
        return [float(value) for value in text.split()] if text else None
    found = _find_solid_part(render)
    cache.cached(key, ".solid", lambda path: path.write_text(" ".join(map(str, found)) if found else ""))
    return found


def _shown_part(render):
    """Around every pixel that shows, with the margin that the filter and the mipmaps reach, as fractions of the
    picture from its bottom left [left, bottom, right, top]; None when that is nearly all of it."""
    key = cache.digest("shown", 1, SOLID_MARGIN, render.name)
    stored = cache.directory() / (key + ".shown")
    if stored.exists():
        text = stored.read_text()
        return [float(value) for value in text.split()] if text else None
    found = _find_shown_part(render)
    cache.cached(key, ".shown", lambda path: path.write_text(" ".join(map(str, found)) if found else ""))
    return found


def _find_shown_part(render):
    image = Image.open(render)
    if "A" not in image.getbands():
        return None
    alpha = np.asarray(image.getchannel("A"))
    height, width = alpha.shape
    rows, columns = np.flatnonzero(alpha.any(axis=1)), np.flatnonzero(alpha.any(axis=0))
    if rows.size == 0:
        return None
    left, right = max(columns[0] - SOLID_MARGIN, 0), min(columns[-1] + 1 + SOLID_MARGIN, width)
    top, bottom = max(rows[0] - SOLID_MARGIN, 0), min(rows[-1] + 1 + SOLID_MARGIN, height)
    if (right - left) * (bottom - top) > SHOWN_WORTH_TRIMMING * width * height:
        return None
    return [round(left / width, 5), round(1 - bottom / height, 5), round(right / width, 5), round(1 - top / height, 5)]


def _find_solid_part(render):
    image = Image.open(render)
    if "A" not in image.getbands():
        return None
    alpha = np.asarray(image.getchannel("A"))
    height, width = alpha.shape
    rows, columns = height // SOLID_CELL, width // SOLID_CELL
    if rows * columns == 0 or (alpha == 255).mean() < SMALLEST_SOLID_SHARE:
        return None
    # A cell is solid when every texel in it is.
    cells = (alpha[: rows * SOLID_CELL, : columns * SOLID_CELL] == 255)
    cells = cells.reshape(rows, SOLID_CELL, columns, SOLID_CELL).all(axis=(1, 3))
    top, left, bottom, right = _largest_rectangle(cells)
    inner = [left * SOLID_CELL + SOLID_MARGIN, top * SOLID_CELL + SOLID_MARGIN,
             right * SOLID_CELL - SOLID_MARGIN, bottom * SOLID_CELL - SOLID_MARGIN]
    across, down = inner[2] - inner[0], inner[3] - inner[1]
    if across <= 0 or down <= 0 or across * down < SMALLEST_SOLID_SHARE * width * height:
        return None
    return [round(inner[0] / width, 5), round(1 - inner[3] / height, 5), round(inner[2] / width, 5),
            round(1 - inner[1] / height, 5)]


def _largest_rectangle(cells):
    """(top, left, bottom, right) of the largest block of True cells, ends excluded: the tallest bars over each row,
    with a stack of bars still open."""
    best, found = 0, (0, 0, 0, 0)
    heights = np.zeros(cells.shape[1] + 1, dtype=int)
    for row, line in enumerate(cells):
        heights[:-1] = np.where(line, heights[:-1] + 1, 0)
        open_bars = []
        for column, bar in enumerate(heights.tolist()):
            start = column
            while open_bars and open_bars[-1][1] >= bar:
                start, tall = open_bars.pop()
                if tall * (column - start) > best:
                    best, found = tall * (column - start), (row + 1 - tall, start, row + 1, column)
            open_bars.append((start, bar))
    return found


def _is_opaque(render):
    image = Image.open(render)
    return "A" not in image.getbands() or image.getchannel("A").getextrema() == (255, 255)


def _pack(pictures):
    pages = []
    for picture in sorted(pictures, key=lambda picture: -picture.pixels[1]):
        while not any(page.try_add(picture) for page in pages):
            pages.append(Page())
    return pages


def _store(page, render_of):
    def compose(path):
        sheet = Image.new("RGBA", tuple(page.size))
        for name, (x, y) in page.places.items():
            pixels = np.pad(np.asarray(Image.open(render_of[name])), [(EXTRUSION,) * 2] * 2 + [(0, 0)], mode="edge")
            sheet.paste(Image.fromarray(pixels), (x - EXTRUSION, y - EXTRUSION))
        page_file.write(sheet, path)

    layout = [(render_of[name].name, place) for name, place in page.places.items()]
    return cache.cached(cache.digest(FILE_FORMAT, EXTRUSION, page.size, layout), ".page", compose)


def _store_alone(render):
    key = cache.digest(FILE_FORMAT, render.name)
    return cache.cached(key, ".page", lambda path: page_file.write(Image.open(render), path))


def _entry(picture, page, place, opaque):
    entry = {
        "page": page,
        "rect": [*place, *picture.pixels],
        "size": picture.size,
        "border": picture.border,
        "pivot": picture.pivot,
        "ppu": picture.ppu,
    }
    return entry | {"opaque": True} if opaque else entry
