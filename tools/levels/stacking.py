"""Turns a flat outline into a layered, symmetric board."""

from model import STEP_X, STEP_Y, DesignError, Tile, mirror_of

GENERATOR_STACK = 4

# The half-tile shifts that each letter of a stack tries from the tiles below.
SHIFTS = {"x": ((-1, -1), (0, -1), (1, -1)), "h": ((1, 0),), "v": ((0, -1),)}


def build_board(outline, stack, generators):
    """Returns the board's tiles, a multiple of three, and its reflection."""
    mirror = mirror_of(outline)
    if mirror is None:
        raise DesignError("the layout is not symmetric")
    _mark_generators(outline, generators)

    # Generators stand apart, so that nothing covers them or gets frozen under a conveyor.
    apart = [tile for tile in outline if tile.mark in "GV"]
    layers = [[tile for tile in outline if tile not in apart]]
    for letter in stack:
        layers.append(_next_layer(layers, letter, mirror))

    tiles = [tile for layer in layers for tile in layer] + apart
    for tile in apart:
        if tile.mark == "G":
            tiles += [Tile(tile.x, tile.y, layer, "_") for layer in range(GENERATOR_STACK - 1)]
            tile.layer = GENERATOR_STACK - 1
    return _trim_to_triplets(tiles, mirror), mirror


def _mark_generators(outline, count):
    """Gives the outermost upright pairs of tiles to generators and their conveyors."""
    pairs = [(top, low) for top in outline for low in outline if low.is_at(top.x, top.y - STEP_Y)]
    pairs.sort(key=lambda pair: (-abs(pair[0].x), -pair[0].y))
    for top, low in pairs:
        if count > 0 and top.mark == low.mark == "#":
            top.mark, low.mark = "G", "V"
            count -= 1
    if count > 0:
        raise DesignError("the layout has no room for its generators")


def _next_layer(layers, letter, mirror):
    if letter in SHIFTS:
        layer = _shifted(layers[-1], SHIFTS[letter], mirror)
    elif letter == "o":
        layer = _lifted(layers[0], len(layers))
    elif letter == "r" and len(layers) > 1:
        layer = _lifted(layers[-2], len(layers))
    else:
        raise DesignError(f"'{letter}' cannot be layer {len(layers)} of a stack")
    if not layer:
        raise DesignError(f"layer {len(layers)} ('{letter}') has nothing to rest on")
    return layer


def _lifted(source, layer):
    """Copies tiles to a higher layer; their marks move up with them."""
    copies = [Tile(tile.x, tile.y, layer, tile.mark) for tile in source]
    for tile in source:
        tile.mark = "#"
    return copies


def _shifted(below, shifts, mirror):
    places = {(tile.x + dx * STEP_X / 2, round(tile.y + dy * STEP_Y / 2, 3)) for tile in below for dx, dy in shifts}
    resting = [place for place in sorted(places) if _rests_on(place, below)]
    # Between staggered rows the places overlap one another. Fill from the middle and from the rim; keep the fuller.
    fills = [
        _fill(sorted(resting, key=lambda place: (-place[1], way * abs(place[0]))), below[0].layer + 1, mirror)
        for way in (1, -1)
    ]
    return max(fills, key=len)


def _rests_on(place, below):
    x, y = place
    quarters = [(x + dx * STEP_X / 4, y + dy * STEP_Y / 4) for dx in (-1, 1) for dy in (-1, 1)]
    return all(any(tile.contains(*quarter) for tile in below) for quarter in quarters)


def _fill(places, layer, mirror):
    tiles = []
    for place in places:
        twins = [Tile(*spot, layer) for spot in sorted({place, mirror(*place)})]
        clash = len(twins) == 2 and twins[0].overlaps(twins[1])
        if not clash and not any(twin.overlaps(tile) for twin in twins for tile in tiles):
            tiles += twins
    return tiles


def _trim_to_triplets(tiles, mirror):
    """Drops the most deeply buried tiles, which nobody misses, in mirrored pairs."""
    while len(tiles) % 3:
        plain = [tile for tile in tiles if tile.mark == "#"]
        plain.sort(key=lambda tile: (-sum(other.covers(tile) for other in tiles), abs(tile.x), tile.y, tile.x))
        sets = [[t for t in plain if t.layer == tile.layer and _twins(tile, t, mirror)] for tile in plain[:8]]
        dropped = next((twins for twins in sets if len(twins) == len(tiles) % 3), sets[0])
        tiles = [tile for tile in tiles if tile not in dropped]
    return tiles


def _twins(tile, other, mirror):
    return other is tile or other.is_at(*mirror(tile.x, tile.y))
