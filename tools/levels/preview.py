#!/usr/bin/python3
"""Draws the built levels on one contact sheet: a picture for each stage, with its blockers and its tutorial's hand."""

import argparse
import math

from PIL import Image, ImageDraw

from check import load
from documents import read_stage
from lessons import FIRST_HAND, HANDS
from model import CENTRE_Y, LEVEL_LIST, TILE_HEIGHT, TILE_WIDTH, Difficulty, Mechanic, Mode, is_covered
from sources import read_designs

SCALE = 17
CELL_WIDTH, CELL_HEIGHT = 196, 240
COLUMNS = 10
SEA = dict(zip(Difficulty, ("#2a8a9d", "#3d5fa8", "#7a3b78", "#a8802a")))
IVORY = (255, 246, 222)
BADGES = {
    Mechanic.Ice: ("I", "#9be3ff"),
    Mechanic.QuestionBox: ("?", "#f0a040"),
    Mechanic.Gull: ("G", "#ffffff"),
    Mechanic.Chain: ("N", "#a0a8b8"),
    Mechanic.Grass: ("W", "#6cd050"),
    Mechanic.Lock: ("Lk", "#ffd030"),
    Mechanic.Stone: ("S", "#98887a"),
    Mechanic.Curtain: ("U", "#f05050"),
    Mechanic.Jelly: ("J", "#d080f0"),
    Mechanic.Map: ("M", "#d0a868"),
    Mechanic.BubbleGum: ("B", "#ff9ccc"),
    Mechanic.Clouds: ("C", "#dde8ff"),
    Mechanic.Artifact: ("Ay", "#40e0c0"),
    Mechanic.Generator: ("Pv", "#5090ff"),
}


def box(x, y, half_width, half_height):
    left, top = CELL_WIDTH / 2 + x * SCALE, CELL_HEIGHT / 2 + 12 - (y - CENTRE_Y) * SCALE
    return left - half_width * SCALE, top - half_height * SCALE, left + half_width * SCALE, top + half_height * SCALE


def draw_stage(design, index, stage):
    tiles, blockers = read_stage(stage)
    badges = {tile: (blocker, order) for blocker in blockers for order, tile in enumerate(blocker.tiles)}
    cell = Image.new("RGB", (CELL_WIDTH - 2, CELL_HEIGHT - 2), SEA[design.difficulty])
    pen = ImageDraw.Draw(cell)
    depth = max(tile.layer for tile in tiles) + 1
    for tile in sorted(tiles, key=lambda tile: tile.layer):
        light = 0.55 + 0.25 * tile.layer / depth if is_covered(tile, tiles) else 1
        colour = tuple(round(channel * light) for channel in IVORY)
        pen.rounded_rectangle(box(tile.x, tile.y, TILE_WIDTH / 2, TILE_HEIGHT / 2), 4, colour, "#4a3a28")
        if tile in badges:
            blocker, order = badges[tile]
            letters, colour = BADGES[blocker.mechanic]
            pen.rounded_rectangle(box(tile.x, tile.y, 0.55, 0.52), 4, colour, "black")
            pen.text(box(tile.x, tile.y, 0.15, 0.3)[:2], letters[min(order, len(letters) - 1)], "black")

    hands = {"ChipCollectingTutorial": FIRST_HAND, **{name: hand[0] for name, hand in HANDS.items()}}
    if index == 0 and design.tutorial in hands:
        pen.ellipse(box(*hands[design.tutorial], 0.2, 0.2), "red")
    mode = "" if design.mode == Mode.Classic else design.mode.name
    pen.text((4, 2), f"{design.number} {'/'.join(design.stages[index])}", "white")
    pen.text((4, 13), f"{len(tiles)}t {design.faces}f {mode}", "white")
    return cell


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("picture", help="the PNG to write")
    parser.add_argument("first", nargs="?", type=int, default=1, help="the first level")
    parser.add_argument("last", nargs="?", type=int, help="the last level")
    arguments = parser.parse_args()

    levels = list(zip(read_designs(), load(LEVEL_LIST)["levelInfos"]))[arguments.first - 1 : arguments.last]
    cells = [
        draw_stage(design, index, stage)
        for design, entry in levels
        for index, stage in enumerate(load(entry["Path"])["Stages"])
    ]
    sheet = Image.new("RGB", (COLUMNS * CELL_WIDTH, math.ceil(len(cells) / COLUMNS) * CELL_HEIGHT))
    for index, cell in enumerate(cells):
        sheet.paste(cell, (index % COLUMNS * CELL_WIDTH, index // COLUMNS * CELL_HEIGHT))
    sheet.save(arguments.picture)


if __name__ == "__main__":
    main()
