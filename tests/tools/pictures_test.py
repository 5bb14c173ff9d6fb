"""Bakes small sheets and checks the pixels that the index points at."""

import json
import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "bake"))

import page_file
import pictures
from cache import BakeError


def square(name, side, fill, attributes=""):
    rect = f'<rect width="{side}" height="{side / 2}" fill="{fill}"/>'
    return f'<symbol id="{name}" viewBox="0 0 {side} {side}" {attributes}>{rect}</symbol>'


class PicturesTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(self.enterContext(tempfile.TemporaryDirectory()))
        os.environ["XDG_CACHE_HOME"] = str(self.root / "cache")
        (self.root / "assets/ui").mkdir(parents=True)
        self.write("shared_defs.svg", '<linearGradient id="glow"><stop stop-color="#f00"/></linearGradient>')

    def write(self, name, content):
        (self.root / "assets" / name).write_text(f'<svg xmlns="http://www.w3.org/2000/svg">{content}</svg>')

    def bake(self, sheet):
        self.write("ui/kit.svg", sheet)
        pictures.bake(self.root / "assets", self.root / "out")
        self.index = json.loads((self.root / "out/pictures.json").read_text())

    def pixel(self, name, x, y):
        entry = self.index["pictures"][f"ui/kit/{name}"]
        page = self.index["pages"][entry["page"]]
        pixels = page_file.read(self.root / "out" / page["file"], page["size"])
        return pixels.getpixel((entry["rect"][0] + x, entry["rect"][1] + y))

    def test_edges_are_extruded_and_colour_is_premultiplied(self):
        self.bake(square("glow", 40, "url(#glow)", 'data-scale="0.5" data-border="1 2 3 4"'))
        entry = self.index["pictures"]["ui/kit/glow"]
        self.assertEqual((entry["rect"][2:], entry["size"], entry["border"]), ([20, 20], [40, 40], [1, 2, 3, 4]))
        self.assertEqual(self.pixel("glow", -2, -2), (255, 0, 0, 255))
        self.assertEqual(self.pixel("glow", 5, 11), (0, 0, 0, 0))

    def test_pictures_overflow_to_further_pages_which_go_when_no_longer_needed(self):
        self.bake("".join(square(f"p{n}", 640 + n * 7, f"rgb({n},0,0)") for n in range(11)))
        for n in range(11):
            self.assertEqual(self.pixel(f"p{n}", 639 + n * 7, 0), (n, 0, 0, 255))
        self.bake(square("p0", 8, "#00f"))
        self.assertEqual(self.pixel("p0", 0, 0), (0, 0, 255, 255))
        self.assertEqual(len(list((self.root / "out/atlas").iterdir())), 1)

    def test_pictures_drawn_enlarged_share_pages_only_with_each_other(self):
        self.bake(
            square("soft", 64, "#f00", 'data-scale="0.5"')
            + square("sharp", 64, "#0f0")
            + square("also_soft", 32, "#00f", 'data-scale="0.75"')
        )
        page = {name: self.index["pictures"][f"ui/kit/{name}"]["page"] for name in ("soft", "sharp", "also_soft")}
        self.assertEqual(page["soft"], page["also_soft"])
        self.assertNotEqual(page["soft"], page["sharp"])
        self.assertEqual(self.pixel("sharp", 10, 10), (0, 255, 0, 255))

    def test_stretched_pieces_and_each_building_stage_have_pages_of_their_own(self):
        sheets = {
            "ui/kit.svg": "piece",
            "ui/icons.svg": "icon",
            "story/characters/mira/parts.svg": "arm",
            "story/characters/orrick/parts.svg": "hat",
            "story/strange_signal/cottage/layers.svg": "door",
            "story/lighthouse_shine/pond/layers.svg": "frog",
            "story/marks/marks.svg": "mark",
        }
        for file, name in sheets.items():
            (self.root / "assets" / file).parent.mkdir(parents=True, exist_ok=True)
            self.write(file, square(name, 8, "#00f"))
        pictures.bake(self.root / "assets", self.root / "out")
        index = json.loads((self.root / "out/pictures.json").read_text())

        def page_of(file, name):
            picture = index["pictures"][f"{file.removesuffix('.svg')}/{name}"]
            return index["pages"][picture["page"]]["file"]

        self.assertEqual(
            {name: page_of(file, name) for file, name in sheets.items()},
            {
                "piece": "atlas/ui_kit_0.page",
                "icon": "atlas/ui_0.page",
                "arm": "atlas/story_characters_0.page",
                "hat": "atlas/story_characters_0.page",
                "door": "atlas/story_strange_signal_cottage_0.page",
                "frog": "atlas/story_lighthouse_shine_pond_0.page",
                "mark": "atlas/story_marks_0.page",
            },
        )

    def test_only_an_opaque_picture_alone_on_its_page_is_marked_opaque(self):
        full = '<symbol id="{}" viewBox="0 0 {s} {s}"><rect width="{s}" height="{s}" fill="#0a0"/></symbol>'
        self.bake(full.format("large", s=800) + square("half", 800, "#0a0") + full.format("small", s=40))
        pictures = self.index["pictures"]
        marks = {name: pictures[f"ui/kit/{name}"].get("opaque", False) for name in ("large", "half", "small")}
        self.assertEqual(marks, {"large": True, "half": False, "small": False})

    def test_a_picture_knows_its_solid_part_and_what_shows_with_a_margin_for_the_filter(self):
        plate = '<symbol id="plate" viewBox="0 0 100 100"><rect x="10" y="20" width="80" height="60" fill="#0a0"/>'
        faint = '<symbol id="faint" viewBox="0 0 100 100"><rect width="100" height="100" fill="#0a0" opacity="0.9"/>'
        self.bake(plate + "</symbol>" + faint + "</symbol>" + square("speck", 100, "#0a0", 'data-scale="0.1"'))
        pictures = self.index["pictures"]
        # Whole cells of four texels, less a margin of six: 12 to 88 across, 20 to 80 down.
        self.assertEqual(pictures["ui/kit/plate"]["solid"], [0.18, 0.26, 0.82, 0.74])
        # What shows, with as much around it: 4 to 96 across, 14 to 86 down.
        self.assertEqual(pictures["ui/kit/plate"]["shown"], [0.04, 0.14, 0.96, 0.86])
        self.assertNotIn("shown", pictures["ui/kit/faint"])
        self.assertNotIn("solid", pictures["ui/kit/faint"])
        self.assertNotIn("solid", pictures["ui/kit/speck"])

    def test_the_index_that_the_game_reads_holds_every_page_and_picture_as_its_words(self):
        index = {
            "pages": [{"file": "atlas/ui_0.page", "size": [64, 32]}, {"file": "atlas/a b_0.page", "size": [8, 8]}],
            "pictures": {
                "ui/icons/star": {"page": 0, "rect": [2, 4, 20, 10], "size": [40, 20], "border": [0, 1, 2, 3],
                                  "pivot": [0.5, 0.25], "ppu": 100, "solid": [0.18, 0.26, 0.82, 0.74]},
                "story/Decorative pond": {"page": 1, "rect": [0, 0, 8, 8], "size": [8, 8], "border": [0, 0, 0, 0],
                                          "pivot": [0.5, 0.5], "ppu": 50, "opaque": True,
                                          "shown": [0.04, 0.14, 0.96, 0.86]},
            },
        }
        self.assertEqual(
            pictures.compact_index(index).splitlines(),
            [
                "page 64 32 0 atlas/ui_0.page",
                "page 8 8 1 atlas/a b_0.page",
                "picture ui/icons/star\t0 2 4 20 10 40 20 0 1 2 3 0.5 0.25 100 0 0.18 0.26 0.82 0.74 0 0 0 0",
                "picture story/Decorative pond\t1 0 0 8 8 8 8 0 0 0 0 0.5 0.5 50 1 0 0 0 0 0.04 0.14 0.96 0.86",
            ],
        )
        for name in ("a\tb", "a\nb"):
            with self.subTest(name), self.assertRaisesRegex(BakeError, "tab or a line break"):
                pictures.compact_index({"pages": index["pages"], "pictures": {name: index["pictures"]["ui/icons/star"]}})

    def test_faults_name_the_file(self):
        for sheet in ("<g>", square("a", 8, "url(#none)"), square("a", 8, "red", 'data-border="5 0 5 0"')):
            with self.subTest(sheet), self.assertRaisesRegex(BakeError, "kit.svg"):
                self.bake(sheet)


if __name__ == "__main__":
    unittest.main()
