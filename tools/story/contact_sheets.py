#!/usr/bin/python3
"""Draws a contact sheet of the story for each shape of screen: every stage and cutscene page as a player meets it.

    tools/story/contact_sheets.py [--build build/dev] [--out docs/screenshots/story] [--shapes 720x1280 ...]
                                  [--pictures FOLDER]

It plays the story's walks of `scenarios_tests` (every building stage entered through the story state and bought
through, the special story from its popup, both cinematics tapped through, looked at whenever marks stand, someone
has spoken a whole line or a quick-time event asks for taps, and the story's popups as they come: the special story's, the boxes of
the repairs and of a chapter; after the last stage the story button opens the coming-soon stage with its popup), and
writes story_<width>x<height>.jpg: a few looks at each stage, page and popup, labelled. An offer that raises itself over
a stage is left out. Build `scenarios_tests` of that preset first.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from collections import OrderedDict
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

ROOT = Path(__file__).resolve().parents[2]
FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
SHAPES = ["720x1280", "540x960", "540x1260", "768x1024"]
LOOKS_PER_GROUP = 4
THUMB_WIDTH = 128
COLUMNS = 8
LABEL_HEIGHT = 22
GAP = 6


def walk(build, shape, folder):
    """The pictures of the story's walks at that shape."""
    subprocess.run(
        [str(build / "bin/scenarios_tests"), f"--gtest_filter=EveryShape/*{shape}"],
        cwd=ROOT, env={**os.environ, "STORY_PEOPLE_SHOTS": str(folder)},
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def groups(folder, shape):
    """The pictures by stage, and by page for a cinematic, in the order they were taken."""
    found = OrderedDict()
    pattern = re.compile(rf"(.+)_{shape}_(\d+)(?:_(.+))?\.png$")
    for path in sorted(folder.glob("*.png"), key=lambda path: (path.name.split(f"_{shape}_")[0], path.name)):
        match = pattern.match(path.name)
        if match:
            label = match.group(1) + (" " + match.group(3) if match.group(3) else "")
            found.setdefault(label, []).append(path)
    return found


def chosen(paths):
    """A few looks spread over the group: its first, its last and some between."""
    if len(paths) <= LOOKS_PER_GROUP:
        return paths
    step = (len(paths) - 1) / (LOOKS_PER_GROUP - 1)
    return [paths[round(index * step)] for index in range(LOOKS_PER_GROUP)]


def fitted(label, font, width):
    """The label, cut short with an ellipsis where it would run into the next cell's."""
    if font.getlength(label) <= width:
        return label
    while label and font.getlength(label + "…") > width:
        label = label[:-1]
    return label + "…"


def sheet(found, shape, out):
    width, height = (int(side) for side in shape.split("x"))
    thumb = (THUMB_WIDTH, round(THUMB_WIDTH * height / width))
    cells = [(label, path) for label, paths in found.items() for path in chosen(paths)]
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    cell = (thumb[0] + GAP, thumb[1] + LABEL_HEIGHT + GAP)
    picture = Image.new("RGB", (COLUMNS * cell[0] + GAP, rows * cell[1] + GAP), "#f4efe6")
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(FONT, 12)
    for index, (label, path) in enumerate(cells):
        x = GAP + (index % COLUMNS) * cell[0]
        y = GAP + (index // COLUMNS) * cell[1]
        picture.paste(Image.open(path).convert("RGB").resize(thumb, Image.LANCZOS), (x, y + LABEL_HEIGHT))
        draw.text((x + 2, y + 4), fitted(label, font, thumb[0] - 4), fill="#5c3b1e", font=font)
    picture.save(out, quality=55, optimize=True, progressive=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build/dev")
    parser.add_argument("--out", type=Path, default=ROOT / "docs/screenshots/story")
    parser.add_argument("--shapes", nargs="+", default=SHAPES)
    parser.add_argument("--pictures", type=Path, help="keeps the walks' pictures in this folder")
    options = parser.parse_args()
    options.out.mkdir(parents=True, exist_ok=True)
    for shape in options.shapes:
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            if options.pictures:
                folder = options.pictures / shape
                folder.mkdir(parents=True, exist_ok=True)
                for old in folder.glob("*.png"):
                    old.unlink()
            walk(options.build, shape, folder)
            found = groups(folder, shape)
            if not found:
                sys.exit(f"no pictures at {shape}: is scenarios_tests built?")
            sheet(found, shape, options.out / f"story_{shape}.jpg")
            print(options.out / f"story_{shape}.jpg")


if __name__ == "__main__":
    main()
