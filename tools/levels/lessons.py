"""What each tutorial needs of its level's first stage. The hands stand at fixed places, so the boards must fit them."""

from model import CLOCK, FIREWORK, Mechanic, is_covered

FIRST_HAND, SECOND_HAND = (0, 2.5), (0, 1)

# Tutorial: the hand's place, and what it points at. A tile that cannot be tapped is taught through the tile beside it.
HANDS = {
    "IceTutorial": ((1.7, 3.1), "beside", Mechanic.Ice),
    "ChainTutorial": ((0, 1.5), "beside", Mechanic.Chain),
    "GrassTutorial": ((0.5, 1.75), "beside", Mechanic.Grass),
    "MapTutorial": ((0, 0.33), "beside", Mechanic.Map),
    "QuestionBoxTutorial": ((0.3, 0.35), "on", Mechanic.QuestionBox),
    "CurtainTutorial": ((0, 2.33), "on", Mechanic.Curtain),
    "MailTutorial": ((0, 1.75), "on", Mechanic.Generator),
    "SuitcaseTutorial": ((2.4, 3.3), "on", Mechanic.Lock),
    "RocketTutorial": ((0, 1.5), "face", FIREWORK),
    "TimerTutorial": ((0.3, -3.8), "face", CLOCK),
}

# Tutorials without a hand: their blocker, and the part of the board that stays lit.
LIT_AREAS = {
    "ArtifactTutorial": (Mechanic.Artifact, lambda tile: True),
    "BubbleTutorial": (Mechanic.BubbleGum, lambda tile: tile.y > 0),
    "CloudTutorial": (Mechanic.Clouds, lambda tile: tile.y > 0 and abs(tile.x) < 2),
    "GullTutorial": (Mechanic.Gull, lambda tile: tile.y <= 0),
    "JellyTutorial": (Mechanic.Jelly, lambda tile: tile.y > 0),
    "StoneTutorial": (Mechanic.Stone, lambda tile: tile.y > -1),
}
FIT_ANY_BOARD = ("", "BoosterTutorial", "MoneyCollectingTutorial", "OrderCollectingTutorial")


def lesson_faults(tutorial, tiles, blockers):
    uncovered = [tile for tile in tiles if not is_covered(tile, tiles)]
    if tutorial == "ChipCollectingTutorial":
        yield from _first_lesson_faults(tiles, uncovered)
    elif tutorial in HANDS:
        yield from _hand_faults(*HANDS[tutorial], uncovered, blockers)
    elif tutorial in LIT_AREAS:
        mechanic, is_lit = LIT_AREAS[tutorial]
        taught = [tile for blocker in blockers if blocker.mechanic == mechanic for tile in blocker.tiles]
        should_show = mechanic != Mechanic.Clouds  # clouds leave an uncovered tile at once
        if not taught or not all(is_lit(tile) and (tile in uncovered) == should_show for tile in taught):
            yield f"the tutorial does not light up its {mechanic.name}"
    elif tutorial not in FIT_ANY_BOARD:
        yield f"there is no tutorial named {tutorial}"

    if tutorial == "SuitcaseTutorial" and (len(blockers) != 1 or blockers[0].tiles[0] not in uncovered):
        yield "the suitcase lesson needs one key and an uncovered suitcase"


def _first_lesson_faults(tiles, uncovered):
    lit = sorted(uncovered, key=lambda tile: -tile.layer)[-1]
    if not lit.contains(*FIRST_HAND):
        yield "the first hand misses the lit tile, which is the last uncovered one"
    last_six = sorted(tiles, key=lambda tile: tile.layer)[:6]
    faces = [tile.face for tile in last_six]
    if any(not face or faces.count(face) % 3 for face in faces):
        yield "the lowest six tiles are not two fixed triplets"
    if not any(tile.contains(*SECOND_HAND) and not is_covered(tile, last_six) for tile in last_six):
        yield "the second hand misses the last six tiles"


def _hand_faults(place, relation, subject, uncovered, blockers):
    target = next((tile for tile in uncovered if tile.contains(*place)), None)
    if target is None:
        yield f"no uncovered tile lies under the hand at {place}"
        return
    # A blocker's last tile is the one to act on: the key, the conveyor, the map's tail.
    taught = [b for b in blockers if b.mechanic == subject and b.tiles[-1] in uncovered]
    if relation == "face":
        fits = target.face == subject
    elif relation == "on":
        fits = any(b.tiles[-1] is target and (b.opened or b.mechanic != Mechanic.Curtain) for b in taught)
    else:
        is_plain = not any(target in blocker.tiles for blocker in blockers)
        fits = is_plain and any(blocker.tiles[-1].is_beside(target) for blocker in taught)
    if not fits:
        yield f"the hand at {place} points at the wrong tile"
