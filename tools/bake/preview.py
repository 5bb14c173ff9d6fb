#!/usr/bin/python3
"""Writes a labelled contact sheet of the pictures whose name starts with PREFIX."""

import argparse
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

import raster
import svg_source
from cache import BakeError
from pictures import SHARED_DEFS, find_sources

ASSETS = Path(__file__).resolve().parents[2] / "assets"
FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
SHEET_WIDTH = 1900
GAP = 12
LABEL_HEIGHT = 36


def find_pictures(assets, prefix):
    def may_hold(path):
        name = path.relative_to(assets).with_suffix("").as_posix()
        return name.startswith(prefix) or prefix.startswith(name + "/")

    pictures = svg_source.read_pictures(assets, filter(may_hold, find_sources(assets)), assets / SHARED_DEFS)
    return [picture for picture in pictures if picture.name.startswith(prefix)]


def contact_sheet(pictures, largest_side, background):
    font = ImageFont.truetype(FONT, 14)
    cells, x, y, bottom = [], GAP, GAP, 0
    for picture, render in zip(pictures, raster.render_all(pictures)):
        scale = min(1, largest_side / max(picture.size))
        image = Image.open(render).resize([max(1, round(side * scale)) for side in picture.size], Image.LANCZOS)
        label = f"{picture.name.rpartition('/')[2]}\n{picture.size[0]}×{picture.size[1]}"
        width = max(image.width, *(int(font.getlength(line)) for line in label.splitlines()))
        if x + width + GAP > SHEET_WIDTH:
            x, y = GAP, bottom
        cells.append((image, label, x, y))
        x, bottom = x + width + GAP, max(bottom, y + image.height + LABEL_HEIGHT + GAP)

    sheet = Image.new("RGB", (SHEET_WIDTH, bottom), background)
    for image, label, x, y in cells:
        sheet.paste(image, (x, y), image)
        ImageDraw.Draw(sheet).text((x, y + image.height + 2), label, font=font, fill="white")
    return sheet


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("prefix")
    parser.add_argument("out", type=Path)
    parser.add_argument("--assets", type=Path, default=ASSETS)
    parser.add_argument("--max", type=int, default=640, help="larger pictures are shown at this many pixels")
    parser.add_argument("--background", default="#3f7f96")
    arguments = parser.parse_args()
    try:
        pictures = find_pictures(arguments.assets, arguments.prefix)
        if not pictures:
            sys.exit(f"error: no picture's name starts with {arguments.prefix}")
        contact_sheet(pictures, arguments.max, arguments.background).save(arguments.out)
    except BakeError as error:
        sys.exit(f"error: {error}")


if __name__ == "__main__":
    main()
