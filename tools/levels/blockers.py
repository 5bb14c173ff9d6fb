"""Puts blockers on a board: where a layout marks them, and in mirrored pairs where the table only counts them."""

from itertools import combinations

from model import (
    HOLDING,
    STEP_X,
    STEP_Y,
    WAITING,
    Blocker,
    DesignError,
    Mechanic,
    is_covered,
    peers,
    shuffled,
    tiles_above,
)

SINGLE_MARKS = {
    "i": Mechanic.Ice,
    "q": Mechanic.QuestionBox,
    "g": Mechanic.Gull,
    "n": Mechanic.Chain,
    "w": Mechanic.Grass,
    "s": Mechanic.Stone,
    "j": Mechanic.Jelly,
    "c": Mechanic.Clouds,
    "u": Mechanic.Curtain,
    "U": Mechanic.Curtain,
}
CHAIN_LEFT, CHAIN_UP, CHAIN_RIGHT, CHAIN_DOWN = range(4)
NEIGHBOURS_NEEDED = 2
MAP_LENGTHS = (4, 3)
KEY_DISTANCE = 3.1 * STEP_X

# Blockers that span several tiles have the fewest places to go, so they choose first.
PLACING_ORDER = (Mechanic.Map, Mechanic.Artifact, Mechanic.Lock, Mechanic.BubbleGum, Mechanic.Chain, Mechanic.Grass)
PLACING_ORDER += (Mechanic.Gull, Mechanic.Curtain, Mechanic.Ice, Mechanic.Stone, Mechanic.Jelly)
PLACING_ORDER += (Mechanic.QuestionBox, Mechanic.Clouds)


def place_blockers(tiles, mirror, counts, seed):
    placer = _Placer(tiles, mirror, seed)
    for blocker in _marked(tiles):
        placer.add(blocker)
    for mechanic in PLACING_ORDER:
        if mechanic in counts:
            placer.scatter(mechanic, counts[mechanic])
    return placer.blockers


def _marked(tiles):
    def having(mark):
        return sorted((tile for tile in tiles if tile.mark == mark), key=lambda tile: (-tile.y, tile.x))

    for mark, mechanic in SINGLE_MARKS.items():
        yield from (Blocker(mechanic, [tile], opened=mark == "U") for tile in having(mark))
    yield from (Blocker(Mechanic.Lock, list(pair)) for pair in zip(having("l"), having("k")))
    yield from (Blocker(Mechanic.Generator, list(pair)) for pair in zip(having("G"), having("V")))
    yield from (Blocker(Mechanic.BubbleGum, list(pair)) for pair in zip(having("b")[::2], having("b")[1::2]))
    if having("a"):
        yield Blocker(Mechanic.Artifact, having("a") + having("y"))
    if having("m"):
        yield Blocker(Mechanic.Map, having("m"))


def _direction(tile, neighbour):
    if abs(neighbour.y - tile.y) < STEP_Y / 4:
        return CHAIN_LEFT if neighbour.x < tile.x else CHAIN_RIGHT
    return CHAIN_UP if neighbour.y > tile.y else CHAIN_DOWN


class _Placer:
    def __init__(self, tiles, mirror, seed):
        self.blockers = []
        self._tiles = tiles
        self._mirror = mirror
        self._seed = seed
        self._uncovered = {tile for tile in tiles if not is_covered(tile, tiles)}
        self._taken = {tile for tile in tiles if tile.mark != "#"}
        self._kept_plain = set()  # what a chain, grass or map needs the player to take
        self._never_held = set()  # what lies on a waiting blocker

    def add(self, blocker):
        self._taken.update(blocker.tiles)
        openers = self._openers(blocker)
        self._kept_plain.update(openers)
        if blocker.mechanic == Mechanic.Chain:
            blocker.parts = tuple(sorted({_direction(blocker.tiles[0], tile) for tile in openers}))
        if blocker.mechanic in WAITING:
            self._never_held.update(tiles_above(blocker.tiles + openers, self._tiles))
        self.blockers.append(blocker)

    def scatter(self, mechanic, count):
        """Places `count` blockers, in turn in plain view and under other tiles."""
        choices = shuffled(list(self._choices(mechanic)), f"{self._seed}/{mechanic.name}")
        in_view = True
        while count > 0:
            fitting = [choice for choice in choices if len(choice) <= count and self._fits(choice)]
            if not fitting:
                raise DesignError(f"no room for {count} more of {mechanic.name}")
            choice = min(fitting, key=lambda choice: self._rank(choice, count, in_view))
            for blocker in choice:
                blocker.opened = mechanic == Mechanic.Curtain and not in_view
                self.add(blocker)
            count -= len(choice)
            in_view = not in_view or mechanic in (Mechanic.Gull, Mechanic.Clouds)

    def _rank(self, choice, count, in_view):
        tiles = choice[0].tiles
        leaves_odd_one = (count - len(choice)) % 2
        if not in_view:
            return leaves_odd_one, tiles[0] in self._uncovered, tiles[0].layer == 0
        return leaves_odd_one, len(tiles_above(tiles, self._tiles)), -len(tiles)

    def _choices(self, mechanic):
        """Every symmetric way to add the mechanic: one blocker that is its own reflection, or two twins."""
        for tiles in self._spans(mechanic):
            twins = [self._twin(tile) for tile in tiles]
            if set(twins) == set(tiles) and (twins[0] is tiles[0] or len(tiles) == 2):
                yield [Blocker(mechanic, tiles)]
            elif not set(twins) & set(tiles):
                yield [Blocker(mechanic, tiles), Blocker(mechanic, twins)]

    def _spans(self, mechanic):
        """The tiles that one blocker could occupy. They share a layer, so none of them can bury another."""
        for tile in self._tiles:
            if mechanic == Mechanic.Map:
                routes = ([self._step(tile, 0, -down) for down in range(length)] for length in MAP_LENGTHS)
                yield from (route for route in routes if all(route))
            elif mechanic == Mechanic.BubbleGum:
                yield from ([tile, other] for other in (self._step(tile, 1, 0), self._step(tile, 0, -1)) if other)
            elif mechanic == Mechanic.Lock:
                yield from ([tile, key] for key in self._key_places(tile))
            elif mechanic == Mechanic.Artifact:
                yield from ([tile, *keys] for keys in combinations(self._key_places(tile), 2))
            else:
                yield [tile]

    def _key_places(self, lock):
        def is_near(tile):
            return 0 < abs(tile.x - lock.x) + abs(tile.y - lock.y) < KEY_DISTANCE and not tile.is_beside(lock)

        return [tile for tile in self._tiles if tile.layer == lock.layer and is_near(tile)]

    def _fits(self, choice):
        mechanic = choice[0].mechanic
        tiles = {tile for blocker in choice for tile in blocker.tiles}
        if tiles & self._taken:
            return False
        if mechanic == Mechanic.Clouds:
            return not tiles & self._uncovered
        if mechanic == Mechanic.QuestionBox:
            return True
        if tiles & self._kept_plain or (mechanic in HOLDING and tiles & self._never_held):
            return False
        if mechanic == Mechanic.Gull:
            return tiles <= self._uncovered
        needed = {Mechanic.Chain: NEIGHBOURS_NEEDED, Mechanic.Grass: NEIGHBOURS_NEEDED, Mechanic.Map: 1}
        return all(len(self._openers(blocker, tiles)) >= needed.get(mechanic, 0) for blocker in choice)

    def _openers(self, blocker, excluded=frozenset()):
        """The plain neighbours whose taking wears the blocker down."""
        if blocker.mechanic not in (Mechanic.Chain, Mechanic.Grass, Mechanic.Map):
            return []
        tile = blocker.tiles[-1]
        plain = [other for other in peers(tile, self._tiles) if other not in self._taken and other not in excluded]
        plain.sort(key=lambda other: (round(abs(other.y - tile.y), 2), abs(other.x), other.y))
        return plain[: 1 if blocker.mechanic == Mechanic.Map else NEIGHBOURS_NEEDED]

    def _twin(self, tile):
        return self._at(*self._mirror(tile.x, tile.y), tile.layer)

    def _step(self, tile, right, up):
        return self._at(tile.x + right * STEP_X, tile.y + up * STEP_Y, tile.layer)

    def _at(self, x, y, layer):
        return next((tile for tile in self._tiles if tile.layer == layer and tile.is_at(x, y)), None)
