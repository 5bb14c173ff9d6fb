"""What the level tools share: the board's measures, the documents' enumerations and the tile."""

import hashlib
from dataclasses import dataclass
from enum import IntEnum
from pathlib import Path

SOURCES = Path(__file__).resolve().parent
ASSETS = SOURCES.parents[1] / "assets"

LEVEL_LIST = "levels/level_list.json"
SEQUENCE = "levels/sequence.json"
ENDLESS = "levels/endless.json"

# World units; docs/levels.md shows how they share the screen.
STEP_X, STEP_Y = 1.5, 1.45
TILE_WIDTH, TILE_HEIGHT = 1.44, 1.38
REACH_X, REACH_Y = 0.1, 0.17
MAX_X, MIN_Y, MAX_Y = 4.5, -3.625, 6.525
CENTRE_Y = 1.45

COIN, CLOCK, FIREWORK = "Type 24", "Type 41", "Type 42"
FACES = [f"Type {number}" for number in range(1, 41) if f"Type {number}" != COIN]

Difficulty = IntEnum("Difficulty", "easy normal heavy bonus", start=0)
Mode = IntEnum("Mode", "Classic Collecting Timer MoneyCollecting StageTimer", start=0)
TIMED_MODES = (Mode.Timer, Mode.MoneyCollecting, Mode.StageTimer)


class Mechanic(IntEnum):
    Rockets = -11
    TimerMode = -10
    Ice = 0
    QuestionBox = 1
    Gull = 2
    Chain = 3
    Grass = 4
    Lock = 5
    Key = 6
    Stone = 7
    Curtain = 8
    Jelly = 9
    Map = 10
    BubbleGum = 11
    Clouds = 12
    Artifact = 13
    ArtifactKey = 14
    Generator = 15


# Where a stage keeps each blocker: the member of its MechanicsOptions, and the list in that member.
OPTIONS = {
    Mechanic.Ice: ("IceOptions", "ChipsGuids"),
    Mechanic.QuestionBox: ("QuestionBoxOptions", "ChipsGuids"),
    Mechanic.Gull: ("GullOptions", "ChipsGuids"),
    Mechanic.Chain: ("ChainOptions", "Chains"),
    Mechanic.Grass: ("GrassOptions", "ChipsGuids"),
    Mechanic.Lock: ("KeyLockOptions", "Groups"),
    Mechanic.Stone: ("StoneOptions", "ChipsGuids"),
    Mechanic.Curtain: ("CurtainOptions", "Curtains"),
    Mechanic.Jelly: ("JellyOptions", "ChipsGuids"),
    Mechanic.Map: ("MapOptions", "Groups"),
    Mechanic.BubbleGum: ("BubbleOptions", "Groups"),
    Mechanic.Clouds: ("CloudOptions", "ChipsGuids"),
    Mechanic.Artifact: ("ArtifactOptions", "Groups"),
    Mechanic.Generator: ("GeneratorOptions", "Groups"),
}
KEY_OF = {Mechanic.Lock: Mechanic.Key, Mechanic.Artifact: Mechanic.ArtifactKey}

# The anti-deadlock rule takes a tile under a WAITING blocker for a possible move. If a HOLDING blocker lay on top of
# what such a tile waits for, the board could stand still with nothing to rescue it.
WAITING = (Mechanic.Lock, Mechanic.Artifact, Mechanic.Map, Mechanic.BubbleGum)
HOLDING = (Mechanic.Ice, Mechanic.Stone, Mechanic.Jelly, Mechanic.Chain, Mechanic.Grass, Mechanic.Curtain)


class DesignError(Exception):
    """The sources ask for something that cannot be built."""


@dataclass(eq=False)
class Tile:
    x: float
    y: float
    layer: int
    mark: str = "#"
    face: str = ""

    def is_at(self, x, y):
        return abs(self.x - x) < 0.01 and abs(self.y - y) < 0.01

    def contains(self, x, y):
        return abs(self.x - x) < TILE_WIDTH / 2 and abs(self.y - y) < TILE_HEIGHT / 2

    def overlaps(self, other, reach_x=0.0, reach_y=0.0):
        return abs(self.x - other.x) < TILE_WIDTH + reach_x and abs(self.y - other.y) < TILE_HEIGHT + reach_y

    def covers(self, other):
        return self.layer > other.layer and self.overlaps(other)

    def is_beside(self, other):
        """The game's neighbour rule, which ignores layers."""
        reaches = self.overlaps(other, reach_x=REACH_X) or self.overlaps(other, reach_y=REACH_Y)
        return reaches and not self.overlaps(other)


@dataclass
class Blocker:
    """`tiles` starts with the lock, the map's head or the generator; keys, route and conveyor follow."""

    mechanic: Mechanic
    tiles: list
    parts: tuple = ()
    opened: bool = False


def is_covered(tile, tiles):
    return any(other.covers(tile) for other in tiles)


def peers(tile, tiles):
    """The neighbours on the tile's own layer."""
    return [other for other in tiles if other.layer == tile.layer and other.is_beside(tile)]


def tiles_above(targets, tiles):
    """Every tile that has to go before all of `targets` are uncovered."""
    above = []
    for tile in sorted(tiles, key=lambda tile: tile.layer):
        if any(tile.covers(other) for other in (*targets, *above)):
            above.append(tile)
    return above


def mirror_of(tiles):
    """The reflection (x, y) -> (x, y) that maps the board onto itself, left-right if possible; None without one."""
    twice_middle = min(tile.y for tile in tiles) + max(tile.y for tile in tiles)
    places = {(round(tile.x, 3), round(tile.y, 3), tile.layer) for tile in tiles}
    for mirror in (lambda x, y: (-x, y), lambda x, y: (x, round(twice_middle - y, 3))):
        if all((*mirror(x, y), layer) in places for x, y, layer in places):
            return mirror
    return None


def shuffled(items, seed):
    """A shuffle that is the same in every Python version, so that the built files never drift."""
    order = sorted(range(len(items)), key=lambda index: hashlib.sha256(f"{seed}/{index}".encode()).digest())
    return [items[index] for index in order]
