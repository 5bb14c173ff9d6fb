"""Breaks sound levels one way at a time, and expects the level check to say what is wrong."""

import json
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "levels"))

from build import build_level
from check import endless_faults, level_faults
from model import Difficulty, Mode
from sources import Design, read_layouts

OPTIONS = "Stages/0/MechanicsOptions/"
FIRST_TILE = "Stages/0/Level/chipsLocations/0/"

# Layout, the member to overwrite, its new value, and words of the fault.
BREAKS = [
    ("pebble", "Stages/0/Generator/chips/0/groups", 40, "untyped tiles"),
    ("pebble", FIRST_TILE + "AssignedType", {"Type": "Type 2"}, "multiple of three"),
    ("pebble", FIRST_TILE + "Layer", 99, "0 to 98"),
    ("pebble", FIRST_TILE + "Position/y", -5, "outside the board"),
    ("pebble", "GameMode", Mode.StageTimer, "AdditionalTime"),
    ("ice_lesson", OPTIONS + "ActiveMechanics", [], "ActiveMechanics"),
    ("ice_lesson", OPTIONS + "IceOptions/ChipsGuids/0/Value", "nowhere", "refers to no tile"),
    ("bubble_lesson", OPTIONS + "BubbleOptions/Groups/0/Cards", [{"Value": "a0"}], "two tiles"),
    ("artifact_lesson", OPTIONS + "ArtifactOptions/Groups/0/Keys", [], "two keys"),
    ("chain_lesson", OPTIONS + "ChainOptions/Chains/0/Parts", [0] * 30, "no more parts"),
    ("mail_lesson", OPTIONS + "GeneratorOptions/Groups/0/Conveyor/Value", "a0", "conveyor"),
    ("map_lesson", OPTIONS + "MapOptions/Groups/0/Items/0/Order", 9, "head on top"),
    ("suitcase_lesson", OPTIONS + "KeyLockOptions/Groups/0/Lock/Value", "a0", "one layer"),
]


def level_of(layout):
    design = Design(1, Difficulty.easy, Mode.Classic, 6, [(layout, "vo")])
    return json.loads(json.dumps(build_level(design, read_layouts())))


def overwrite(document, path, value):
    *parents, last = (int(step) if step.isdigit() else step for step in path.split("/"))
    for step in parents:
        document = document[step]
    document[last] = value


class LevelCheckTest(unittest.TestCase):
    def test_names_what_is_broken(self):
        for layout, path, value, words in BREAKS:
            with self.subTest(words):
                level = level_of(layout)
                self.assertEqual(list(level_faults(level)), [])
                overwrite(level, path, value)
                self.assertIn(words, "\n".join(level_faults(level)))

    def test_a_hand_must_find_its_tile(self):
        self.assertIn("wrong tile", "\n".join(level_faults(level_of("curtain_lesson"), "RocketTutorial")))

    def test_an_endless_slot_needs_two_levels_past_the_skipped_ones(self):
        kind = {"GameModeType": Mode.Classic, "LevelDifficulty": Difficulty.easy}
        endless = {"MinMahjongLevel": 1, "LevelsInfo": [kind | {"MechanicsTypes": []}]}
        level = kind | {"Mechanics": []}
        self.assertTrue(list(endless_faults(endless, [level] * 2)))
        self.assertFalse(list(endless_faults(endless, [level] * 3)))


if __name__ == "__main__":
    unittest.main()
