"""Builds the shipped characters' rigs and checks what every character must have."""

import json
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bake"))

import rigs
from cache import BakeError


class RigsTest(unittest.TestCase):
    def shipped(self):
        for description in sorted((ROOT / "assets" / rigs.FOLDER).glob("*/character.json")):
            yield description.parent.name, rigs.read_description(description)

    def test_every_character_has_its_walks_face_and_events(self):
        names = []
        for name, description in self.shipped():
            names.append(name)
            skeleton, definition = rigs.build(description, name)
            animations = skeleton["animations"]
            for direction in ("right", "up", "down"):
                for suffix in ("", "_start", "_stop"):
                    self.assertIn(f"walk_{direction}{suffix}", animations)
            for needed in ("blink", "speech", "breath", "look_center", "look_left", "look_right", "look_up", "look_down"):
                self.assertIn(needed, animations)
            events = {event[1] for animation in animations.values() for event in animation.get("events", [])}
            self.assertTrue({"step_left", "step_right", "exhale"} <= events)
            self.assertEqual(len(skeleton["skins"]), 2)
            self.assertTrue(any("низ" in eyelid["m_bone"] for eyelid in definition["m_data"]["m_eyes"]["m_eyelids"]))
            # A blink moves only the lid inside the face's upper eyelid, so the face's tracks stay attached.
            self.assertEqual(list(animations["blink"]["tracks"]), ["lid_top:scaleY"])
        self.assertGreaterEqual(len(names), 2)

    def test_every_track_names_a_bone_of_its_rig_with_or_without_forearms(self):
        for name, description in self.shipped():
            straight = dict(description, bones=[bone for bone in description["bones"]
                                                if not bone["name"].startswith("forearm_")])
            for rig in (description, straight):
                skeleton, _ = rigs.build(rig, name)
                bones = {bone["name"] for bone in skeleton["bones"]}
                for animation, clip in skeleton["animations"].items():
                    for track in clip["tracks"]:
                        self.assertIn(track.partition(":")[0], bones, f"{name}: {animation}")

    def test_a_rig_without_a_required_bone_is_refused(self):
        name, description = next(self.shipped())
        description["bones"] = [bone for bone in description["bones"] if bone["name"] != "eyelid_низ"]
        with self.assertRaisesRegex(BakeError, "eyelid_низ"):
            rigs.build(description, name)

    def test_descriptions_may_carry_comments(self):
        self.assertEqual(json.loads(rigs.strip_comments('{"a": "//b", /* c */ "d": 1} // e')), {"a": "//b", "d": 1})


if __name__ == "__main__":
    unittest.main()
