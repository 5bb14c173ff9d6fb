#!/usr/bin/python3
"""Builds assets/levels from layouts.txt, levels.txt and endless.txt."""

import argparse
import json
import math
import sys
import uuid

from blockers import place_blockers
from documents import write_stage
from lessons import FIRST_HAND
from model import (
    ASSETS,
    CLOCK,
    COIN,
    ENDLESS,
    FACES,
    FIREWORK,
    KEY_OF,
    LEVEL_LIST,
    SEQUENCE,
    DesignError,
    Mechanic,
    Mode,
    shuffled,
)
from sources import read_designs, read_endless, read_layouts
from stacking import build_board

FIRST_FACES = 12
COIN_SHARE = 0.45
CLOCK_SHARE = 0.15
# A brisk person takes 1.2 s a tile. Running out of time loses nothing in a money level, so it is the tightest.
SECONDS_PER_TILE = {Mode.Timer: 1.8, Mode.StageTimer: 2.1, Mode.MoneyCollecting: 1.4}
CONTINUE_SECONDS = {Mode.Timer: 45, Mode.StageTimer: 60, Mode.MoneyCollecting: 30}
SECONDS_PER_CLOCK_TRIPLET = 10


def build_files():
    """Returns the text of every built file, by its path under assets/."""
    layouts = read_layouts()
    files, entries = {}, []
    for design in read_designs():
        try:
            level = build_level(design, layouts)
        except DesignError as error:
            raise DesignError(f"level {design.number}: {error}") from error
        path = f"levels/main/{design.number:03}.json"
        files[path] = json.dumps(level, separators=(",", ":")) + "\n"
        entries.append({"Name": f"L{design.number}", "Path": path, **summary(level)})

    skip, slots = read_endless()
    pattern = [
        {"GameModeType": slot.mode, "LevelDifficulty": slot.difficulty, "MechanicsTypes": _with_keys(slot.mechanics)}
        for slot in slots
    ]
    files[LEVEL_LIST] = _listing("levelInfos", entries)
    files[SEQUENCE] = _listing("LevelSequence", [{"LevelGUID": entry["GUID"]} for entry in entries])
    files[ENDLESS] = _listing("LevelsInfo", pattern, f'  "MinMahjongLevel": {skip},\n')
    return files


def stale_files(files):
    """The paths under assets/ that differ from `files`, are missing, or are left over."""
    present = {path.relative_to(ASSETS).as_posix() for path in (ASSETS / "levels/main").glob("*.json")}
    same = {path for path, text in files.items() if (ASSETS / path).exists() and (ASSETS / path).read_text() == text}
    return sorted((present | files.keys()) - same)


def summary(level):
    """What the level list says about a level's document."""
    stages = level["Stages"]
    return {
        "GUID": level["GUID"],
        "ChipsCount": sum(_tile_count(stage) for stage in stages),
        "LevelDifficulty": level["LevelDifficulty"],
        "GameModeType": level["GameMode"],
        "Mechanics": sorted({value for stage in stages for value in stage["MechanicsOptions"]["ActiveMechanics"]}),
    }


def build_level(design, layouts):
    stages = [_build_stage(design, index, layouts) for index in range(len(design.stages))]
    return {
        # Saves remember levels by identity, so it depends on nothing but the number.
        "GUID": str(uuid.uuid5(uuid.NAMESPACE_URL, f"pelagrin:level/{design.number}")),
        "LevelDifficulty": design.difficulty,
        "GameMode": design.mode,
        "LevelOptions": _timing(design.mode, [_tile_count(stage) for stage in stages]),
        "Stages": stages,
    }


def _build_stage(design, index, layouts):
    name, stack = design.stages[index]
    if name not in layouts:
        raise DesignError(f"there is no layout named {name}")
    seed = f"{design.number}/{index}"
    tiles, mirror = build_board(layouts[name].tiles(), stack, design.counts.get(Mechanic.Generator, 0))
    tiles.sort(key=lambda tile: (tile.layer, -tile.y, tile.x))
    if design.tutorial == "ChipCollectingTutorial":
        tiles.sort(key=lambda tile: tile.is_at(*FIRST_HAND))  # it lights up the last uncovered tile

    faces = _face_order(design, seed)
    fixed_faces = {"F": FIREWORK, "T": CLOCK, **{str(digit): faces[-digit] for digit in range(1, 10)}}
    for tile in tiles:
        tile.face = fixed_faces.get(tile.mark, "")

    blockers = place_blockers(tiles, mirror, design.counts, seed)
    triplets = _deal(design, faces, sum(not tile.face for tile in tiles) // 3)
    mechanics = {blocker.mechanic for blocker in blockers}
    if FIREWORK in triplets or any(tile.face == FIREWORK for tile in tiles):
        mechanics.add(Mechanic.Rockets)
    if design.mode in (Mode.Timer, Mode.StageTimer):
        mechanics.add(Mechanic.TimerMode)
    return write_stage(tiles, blockers, _with_keys(mechanics), triplets, prefix=chr(ord("a") + index))


def _face_order(design, seed):
    """The turtle is in every deal, as a brought-in face takes its place. The others join as the game goes on."""
    turtle, *others = FACES[: max(FIRST_FACES + design.number, design.faces)]
    return [turtle, *shuffled(others, seed)]


def _deal(design, faces, total):
    """Shares `total` triplets among the faces. Those dealt first tend to land on the small upper layers."""
    if not 0 < design.faces <= len(faces):
        raise DesignError(f"faces must be 1 to {len(faces)}")
    special = {
        FIREWORK: design.counts.get(Mechanic.Rockets, 0),
        CLOCK: math.ceil(total * CLOCK_SHARE) if design.mode == Mode.Timer else 0,
        COIN: math.ceil(total * COIN_SHARE) if design.mode == Mode.MoneyCollecting else 0,
    }
    each, extra = divmod(total - sum(special.values()), design.faces)
    plain = {face: each + (index < extra) for index, face in enumerate(faces[: design.faces])}
    return {face: count for face, count in (special | plain).items() if count}


def _timing(mode, tile_counts):
    if mode not in SECONDS_PER_TILE:
        return {"LevelTimeBySeconds": 0, "AdditionalTime": 0, "BonusTimeByTriplet": 0}
    tiles_per_clock = max(tile_counts) if mode == Mode.Timer else sum(tile_counts)
    return {
        "LevelTimeBySeconds": 15 * math.ceil(tiles_per_clock * SECONDS_PER_TILE[mode] / 15),
        "AdditionalTime": CONTINUE_SECONDS[mode],
        "BonusTimeByTriplet": SECONDS_PER_CLOCK_TRIPLET if mode == Mode.Timer else 0,
    }


def _tile_count(stage):
    return len(stage["Level"]["chipsLocations"])


def _with_keys(mechanics):
    return sorted({*mechanics, *(KEY_OF[mechanic] for mechanic in mechanics if mechanic in KEY_OF)})


def _listing(name, entries, head=""):
    """One entry a line, so that a change reads well in a diff."""
    lines = ",\n".join(f"    {json.dumps(entry)}" for entry in entries)
    return f'{{\n{head}  "{name}": [\n{lines}\n  ]\n}}\n'


def main():
    argparse.ArgumentParser(description=__doc__).parse_args()
    try:
        files = build_files()
    except DesignError as error:
        sys.exit(str(error))
    stale = stale_files(files)
    for path in stale:
        if path in files:
            (ASSETS / path).parent.mkdir(parents=True, exist_ok=True)
            (ASSETS / path).write_text(files[path])
        else:
            (ASSETS / path).unlink()
    print(f"{len(stale)} of {len(files)} files changed")


if __name__ == "__main__":
    main()
