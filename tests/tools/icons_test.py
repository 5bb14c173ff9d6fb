"""Renders the icons of the live events and the offers and checks that each shows whole, uncut by its frame."""

import io
import subprocess
import sys
import unittest
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"
sys.path.insert(0, str(ASSETS.parent / "tools" / "bake"))

import numpy as np
import svg_source
from PIL import Image

# Sheets of standalone icons. Sheets of parts that are drawn against one another, such as a chest's lid, stay out.
SHEETS = ("events/solo/art.svg", "events/competitions/art.svg", "ticket_sale/art.svg")
# An outermost pixel at least this opaque is a drawing that runs on past the frame.
CUT = 128


class IconsTest(unittest.TestCase):
    def test_no_icon_runs_off_its_frame(self):
        files = [ASSETS / sheet for sheet in SHEETS]
        for picture in svg_source.read_pictures(ASSETS, files, ASSETS / "shared_defs.svg"):
            if any(picture.border):
                continue
            with self.subTest(picture.name):
                png = subprocess.run(["rsvg-convert"], input=picture.document.encode(), capture_output=True, check=True)
                alpha = np.asarray(Image.open(io.BytesIO(png.stdout)).convert("RGBA"))[..., 3]
                edges = {"top": alpha[0], "bottom": alpha[-1], "left": alpha[:, 0], "right": alpha[:, -1]}
                self.assertEqual([side for side, row in edges.items() if row.max() >= CUT], [])


if __name__ == "__main__":
    unittest.main()
