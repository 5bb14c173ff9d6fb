#!/usr/bin/python3
"""Checks every shipped level, the level list, the sequence and the endless pattern. Exits non-zero on any fault."""

import argparse
import json
import re
import sys
from collections import Counter
from itertools import combinations

from build import build_files, stale_files, summary
from documents import read_stage
from lessons import lesson_faults
from model import (
    ASSETS,
    CLOCK,
    COIN,
    ENDLESS,
    FACES,
    FIREWORK,
    HOLDING,
    KEY_OF,
    LEVEL_LIST,
    MAX_X,
    MAX_Y,
    MIN_Y,
    OPTIONS,
    SEQUENCE,
    STEP_X,
    STEP_Y,
    TIMED_MODES,
    WAITING,
    DesignError,
    Difficulty,
    Mechanic,
    Mode,
    is_covered,
    mirror_of,
    peers,
    tiles_above,
)
from sources import read_designs

MIN_LEVELS = 100
MAX_LAYER = 98
MAX_ROUTE = 5


def _game_limit(name):
    """The game refuses a level past these, so they are read from its own check."""
    source = (ASSETS.parent / "src/puzzle/builder/level_check.cpp").read_text()
    return int(re.search(rf"constexpr int {name} = (\d+);", source).group(1))


MOST_TILES_IN_STAGE = _game_limit("MostTilesInStage")
MOST_STAGES = _game_limit("MostStages")


def load(path):
    return json.loads((ASSETS / path).read_text())


def level_faults(level, tutorial=""):
    stages, timing = level["Stages"], level["LevelOptions"]
    if not stages:
        yield "it has no stage"
    if len(stages) > MOST_STAGES:
        yield f"it has {len(stages)} stages, and the game plays at most {MOST_STAGES}"
    if level["GameMode"] == Mode.MoneyCollecting and len(stages) > 1:
        yield "a money level has one stage"
    if level["GameMode"] in TIMED_MODES and min(timing["LevelTimeBySeconds"], timing["AdditionalTime"]) <= 0:
        yield "a timed level needs LevelTimeBySeconds and AdditionalTime"
    for index, stage in enumerate(stages):
        yield from (f"stage {index + 1}: {fault}" for fault in _stage_faults(stage, "" if index else tutorial))


def _stage_faults(stage, tutorial):
    try:
        tiles, blockers = read_stage(stage)
    except DesignError as error:
        yield str(error)
        return
    if not tiles:
        yield "it has no tile"
        return
    if len(tiles) > MOST_TILES_IN_STAGE:
        yield f"it has {len(tiles)} tiles, and the game plays at most {MOST_TILES_IN_STAGE}"
    yield from _board_faults(tiles)
    yield from _deal_faults(stage["Generator"]["chips"], tiles)
    yield from _mechanics_faults(stage["MechanicsOptions"]["ActiveMechanics"], blockers)
    for blocker in blockers:
        yield from _blocker_faults(blocker, tiles)
    yield from _standstill_faults(tiles, blockers)
    yield from lesson_faults(tutorial, tiles, blockers)


def _board_faults(tiles):
    if any(not 0 <= tile.layer <= MAX_LAYER for tile in tiles):
        yield f"a layer is outside 0 to {MAX_LAYER}"
    if any(abs(tile.x) > MAX_X or not MIN_Y <= tile.y <= MAX_Y for tile in tiles):
        yield "a tile lies outside the board's area"
    if any(a.layer == b.layer and a.overlaps(b) for a, b in combinations(tiles, 2)):
        yield "two tiles of one layer overlap"
    if mirror_of(tiles) is None:
        yield "the board is not symmetric"


def _deal_faults(groups, tiles):
    dealt, untyped = 3 * sum(group["groups"] for group in groups), sum(not tile.face for tile in tiles)
    if dealt != untyped:
        yield f"the groups deal {dealt} faces to {untyped} untyped tiles"
    fixed = Counter(tile.face for tile in tiles if tile.face)
    yield from (f"{face} is not a multiple of three" for face, count in fixed.items() if count % 3)
    unknown = {*fixed, *(group["type"] for group in groups)} - {*FACES, COIN, CLOCK, FIREWORK}
    yield from (f"there is no face named {face}" for face in sorted(unknown))


def _mechanics_faults(active, blockers):
    placed = {blocker.mechanic for blocker in blockers}
    placed |= {KEY_OF[mechanic] for mechanic in placed if mechanic in KEY_OF}
    if sorted(value for value in active if value >= 0) != sorted(placed):
        yield "ActiveMechanics does not list each placed blocker once"
    if any(count > 1 for count in Counter(tile for blocker in blockers for tile in blocker.tiles).values()):
        yield "a tile carries two blockers"


def _blocker_faults(blocker, tiles):
    first, *rest = blocker.tiles
    neighbours = sum(first.is_beside(tile) for tile in tiles)
    match blocker.mechanic:
        case Mechanic.BubbleGum if len(rest) != 1 or rest[0] not in peers(first, tiles):
            yield "a bubble holds two tiles that lie side by side"
        case Mechanic.Artifact if len(rest) != 2:
            yield "an artifact has two keys"
        case Mechanic.Grass if neighbours < 2:
            yield "grass needs two neighbours"
        case Mechanic.Chain if not 0 < len(blocker.parts) <= neighbours:
            yield "a chain has one part at least, and no more parts than neighbours"
        case Mechanic.Clouds if not is_covered(first, tiles):
            yield "a cloud on an uncovered tile is gone before the first move"
        case Mechanic.Generator:
            spots = ((-STEP_X, 0), (STEP_X, 0), (0, -STEP_Y))
            if not any(rest[0].is_at(first.x + dx, first.y + dy) for dx, dy in spots):
                yield "a conveyor lies left of, right of or below its generator"
        case Mechanic.Map:
            is_column = all(tile.is_at(first.x, first.y - down * STEP_Y) for down, tile in enumerate(blocker.tiles))
            if not is_column or len(blocker.tiles) > MAX_ROUTE:
                yield f"a map is one column of at most {MAX_ROUTE} tiles, head on top"


def _standstill_faults(tiles, blockers):
    """Finds what the anti-deadlock rule cannot rescue; see WAITING."""
    mechanics = {blocker.mechanic for blocker in blockers}
    if Mechanic.Gull in mechanics and mechanics & {*WAITING, Mechanic.Generator}:
        yield "a gull could land on the only tile that a key, map, bubble or generator waits for"
    held = {blocker.tiles[0] for blocker in blockers if blocker.mechanic in HOLDING}
    blocked = held | {tile for blocker in blockers if blocker.mechanic in WAITING for tile in blocker.tiles}

    def can_be_reached(targets):
        return held.isdisjoint(tiles_above(targets, tiles))

    for blocker in (blocker for blocker in blockers if blocker.mechanic in WAITING):
        if len({tile.layer for tile in blocker.tiles}) > 1 or not can_be_reached(blocker.tiles):
            yield f"{blocker.mechanic.name} must lie on one layer, with no holding blocker above it"
        if blocker.mechanic == Mechanic.Map:
            if not any(tile not in blocked and can_be_reached([tile]) for tile in peers(blocker.tiles[-1], tiles)):
                yield "a map's tail needs a plain neighbour on its layer"


def sequence_faults(sequence):
    if len(sequence) < MIN_LEVELS:
        yield f"the sequence has fewer than {MIN_LEVELS} levels"
    for before, entry in zip(sequence, sequence[1:]):
        if before["LevelDifficulty"] == Difficulty.heavy and entry["LevelDifficulty"] != Difficulty.easy:
            yield f"{entry['Name']} follows a heavy level and is not easy"
    mechanics = {value for entry in sequence for value in entry["Mechanics"]}
    modes = {entry["GameModeType"] for entry in sequence}
    yield from (f"no level has {item.name}" for item in (*OPTIONS, Mechanic.Rockets) if item not in mechanics)
    yield from (f"no level is played in {mode.name}" for mode in Mode if mode not in modes)


def endless_faults(endless, sequence):
    def kind(mode, difficulty, mechanics):
        if mode in (Mode.MoneyCollecting, Mode.Timer):
            return Mode(mode).name
        return " ".join([Difficulty(difficulty).name, *(Mechanic(value).name for value in sorted(mechanics))])

    slots = Counter(kind(s["GameModeType"], s["LevelDifficulty"], s["MechanicsTypes"]) for s in endless["LevelsInfo"])
    pool = Counter(
        kind(entry["GameModeType"], entry["LevelDifficulty"], entry["Mechanics"])
        for entry in sequence[endless["MinMahjongLevel"] :]
        if entry["GameModeType"] in (Mode.Classic, Mode.MoneyCollecting, Mode.Timer)
    )
    for name, count in slots.items():
        if pool[name] < 2 * count:
            yield f"the endless pattern's '{name}' needs {2 * count} levels and has {pool[name]}"


def all_faults():
    yield from (f"assets/{path} is out of date: run tools/levels/build.py" for path in stale_files(build_files()))
    listed = load(LEVEL_LIST)["levelInfos"]
    entries = {entry["GUID"]: entry for entry in listed}
    guids = [item["LevelGUID"] for item in load(SEQUENCE)["LevelSequence"]]
    if len(entries) != len(listed) or sorted(guids) != sorted(entries):
        yield "the sequence and the level list do not name each level once"
        return
    tutorials = {f"L{design.number}": design.tutorial for design in read_designs()}
    for entry in listed:
        level = load(entry["Path"])
        if entry | summary(level) != entry:
            yield f"{entry['Name']}: the level list does not match the document"
        yield from (f"{entry['Name']}: {fault}" for fault in level_faults(level, tutorials.get(entry["Name"], "")))
    sequence = [entries[guid] for guid in guids]
    yield from sequence_faults(sequence)
    yield from endless_faults(load(ENDLESS), sequence)


def main():
    argparse.ArgumentParser(description=__doc__).parse_args()
    try:
        faults = list(all_faults())
    except DesignError as error:
        faults = [str(error)]
    print("\n".join(faults) or "All levels are valid.")
    sys.exit(bool(faults))


if __name__ == "__main__":
    main()
