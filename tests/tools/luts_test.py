"""Bakes small colour lookups and checks their pixels and faults."""

import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "bake"))

import luts
from cache import BakeError
from PIL import Image


def strip(width, height, fill="#336699"):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
            f'<rect width="{width}" height="{height}" fill="{fill}"/><rect width="1" height="1" fill="#f00"/></svg>')


class LutsTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(self.enterContext(tempfile.TemporaryDirectory()))
        os.environ["XDG_CACHE_HOME"] = str(self.root / "cache")
        (self.root / "assets/story").mkdir(parents=True)

    def bake(self, name, text):
        (self.root / "assets" / name).write_text(text)
        luts.bake(self.root / "assets", self.root / "out")

    def test_a_strip_becomes_a_png_under_its_name_and_goes_with_its_source(self):
        self.bake("story/look.lut.svg", strip(16, 4))
        image = Image.open(self.root / "out/luts/story/look.png").convert("RGB")
        self.assertEqual(image.size, (16, 4))
        self.assertEqual(image.getpixel((0, 0)), (255, 0, 0))
        self.assertEqual(image.getpixel((9, 3)), (0x33, 0x66, 0x99))
        (self.root / "assets/story/look.lut.svg").unlink()
        luts.bake(self.root / "assets", self.root / "out")
        self.assertFalse((self.root / "out/luts/story/look.png").exists())

    def test_a_picture_that_is_no_strip_of_squares_names_its_file(self):
        for name, text in [("wide.lut.svg", strip(16, 3)), ("clear.lut.svg", strip(16, 4, "none"))]:
            with self.subTest(name), self.assertRaisesRegex(BakeError, name):
                self.bake(f"story/{name}", text)
            (self.root / "assets/story" / name).unlink()


if __name__ == "__main__":
    unittest.main()
