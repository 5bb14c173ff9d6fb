"""Breaks sound levels one way at a time, and expects the level check to say what is wrong. Also gives the
measuring tool bad news, and expects it to fail."""

import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[2] / "tools" / "levels"
sys.path.insert(0, str(TOOLS))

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


class MeasureTest(unittest.TestCase):
    def measure(self, answer, driver_status):
        """Measures level 1 with a driver that gives the same answer to everything."""
        with tempfile.TemporaryDirectory() as folder:
            driver = Path(folder) / "driver"
            driver.write_text(f"#!/bin/sh\nsed 's/.*/{json.dumps({'ok': True} | answer)}/'\nexit {driver_status}\n")
            driver.chmod(0o755)
            command = [sys.executable, TOOLS / "measure.py", "1", "--driver", driver]
            return subprocess.run(command, capture_output=True, text=True)

    def test_fails_on_bad_news(self):
        for answer, driver_status, words in [
            ({"result": "lost"}, 0, "needs 95%"),
            ({"result": "stuck"}, 0, "seed 20: stuck"),
            ({"errors": ["no tile"]}, 0, "seed 1: no tile"),
            ({"ok": False, "error": "no level"}, 0, "no level"),
            ({"result": "won"}, 23, "ended with 23"),
        ]:
            with self.subTest(words):
                run = self.measure(answer, driver_status)
                self.assertEqual(run.returncode, 1)
                self.assertIn(words, run.stdout)


if __name__ == "__main__":
    unittest.main()
