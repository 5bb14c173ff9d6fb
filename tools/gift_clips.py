#!/usr/bin/python3
"""Writes the clips that throw a box's rewards into their places: one for each number of icons.

Run it after changing a figure below, and commit the result.
"""

import json
import math
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "assets/rewards/gifts/clips.template.json"
MOST_ICONS = 12  # One of every kind.
MOUTH = [0, -270]  # Of an open box, in the reward panel.
AREA_CENTER_Y, AREA_WIDTH, AREA_HEIGHT = 175, 1020, 640
CELL_WIDTH, CELL_HEIGHT = 300, 320
LARGEST_SCALE = 1.25


def even_rows(count):
    """How many icons each row holds, from the top."""
    rows = math.ceil(count / (3 if count <= 6 else 4))
    return [count // rows + (row < count % rows) for row in range(rows)]


def places(rows):
    """The scale at which the rows fit, and every icon's position."""
    scale = min(LARGEST_SCALE, AREA_WIDTH / (max(rows) * CELL_WIDTH), AREA_HEIGHT / (len(rows) * CELL_HEIGHT))
    positions = [
        [round((column - (columns - 1) / 2) * CELL_WIDTH * scale),
         round(AREA_CENTER_Y - (row - (len(rows) - 1) / 2) * CELL_HEIGHT * scale)]
        for row, columns in enumerate(rows) for column in range(columns)]
    return round(scale, 2), positions


def clip(name, rows):
    scale, positions = places(rows)
    gap = min(0.08, 0.35 / len(positions))
    tracks = []
    for index, position in enumerate(positions):
        start, end = round(index * gap, 2), round(index * gap + 0.45, 2)
        move = json.dumps([[start, MOUTH], [end, position, "OutBack"]])
        grow = json.dumps([[start, 0], [end, scale, "OutBack"]])
        tracks.append(f'        "Reward{index + 1}:position": {move}, "Reward{index + 1}:scale": {grow}')
    return f'    "{name}": {{"tracks": {{\n' + ",\n".join(tracks) + "}}"


def main():
    clips = []
    for count in range(1, MOST_ICONS + 1):
        clips.append(clip(f"Gift{count}Items", even_rows(count)))
        # Days without advertisements come first, and have the top row to themselves.
        clips.append(clip(f"Gift{count}ItemsNoAds", [1] + even_rows(count - 1)))
    OUTPUT.write_text('// Written by tools/gift_clips.py.\n{"Animation": {"Clips": {\n' + ",\n".join(clips) + "\n}}}\n")


if __name__ == "__main__":
    main()
