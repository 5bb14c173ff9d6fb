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
    for page in _pack([picture for picture in pictures if max(picture.pixels) <= LARGEST_PACKED_SIDE]):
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
    return {"pages": pages, "pictures": {p.name: _entry(p, *places[p.name], p.name in opaque) for p in pictures}}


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
