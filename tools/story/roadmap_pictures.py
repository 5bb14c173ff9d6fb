#!/usr/bin/env python3
"""Draws each building stage's roadmap pictures, before and after its repairs, from the stage's own scene.

    tools/story/roadmap_pictures.py [ASSETS]

For every building stage of assets/story/roadmap.config.json and special_roadmap.config.json it reads the stage's scene template, takes the pictures
that it places (the backdrop, the ground, each repair broken and mended), and writes them framed on the building into
assets/story/roadmap/RoadmapImages/<stage id>_before.svg and _after.svg. Run it again after a stage's art changes.
"""

import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

SVG = "{http://www.w3.org/2000/svg}"
ET.register_namespace("", SVG.strip("{}"))
PIXELS_PER_UNIT = 100
REFERENCE = re.compile(r'(?:url\(#|href="#)([^)"]+)')
# The card's picture, 480 by 330 in the layout; baked a little larger, since the lone last card shows it enlarged.
ASPECT = 480 / 330
BAKED_WIDTH = 720

# The part of each scene to frame, in world units: centre x, centre y and width.
FRAMES = {
    "Lighthouse": (0.4, 0.6, 8.6),
    "signal_jetty": (0.6, -2.0, 8.8),
    "signal_cottage": (0.0, -0.6, 9.6),
    "signal_radio_hut": (0.3, 0.2, 8.8),
    "lighthouse_stairs": (0.0, -0.8, 9.6),
    "Decorative pond": (0.2, -2.2, 9.6),
    "lighthouse_lantern": (0.0, 0.2, 8.4),
    "pearl_boathouse": (0.0, -0.6, 9.6),
    "pearl_grotto": (0.0, -1.0, 10.0),
    "pearl_lighthouse": (0.0, -0.6, 9.6),
}

# The tutorial's scene names its repairs after what they become.
LIGHTHOUSE_BEFORE_ONLY = {"DoorBlocked", "MayorWindow", "StairsBroken", "SlipRocks", "Boulders"}
LIGHTHOUSE_AFTER_ONLY = {"RubbleAside", "MayorFree", "StairsNew", "Breakwater", "Cairn", "LampOn"}


def load_json(path):
    text = path.read_text()
    text = re.sub(r"(?m)^\s*//[^\n]*", "", text)
    text = re.sub(r"(?m)\s//[^\n\"]*$", "", text)
    return json.loads(text)


def placed_pictures(template):
    """(node name, its parent's name, picture name, x, y, scale x, scale y, active) in drawing order."""
    found = []

    def walk(node, parent, x, y, scale):
        px, py = node.get("position", [0, 0])[:2]
        own = node.get("scale", 1)
        own = [own, own] if isinstance(own, (int, float)) else own[:2]
        x, y = x + px * scale[0], y + py * scale[1]
        scale = [scale[0] * own[0], scale[1] * own[1]]
        image = node.get("SpriteRenderer") or node.get("Image")
        if image and "sprite" in image:
            found.append((node.get("name", ""), parent, image["sprite"], x, y, scale, node.get("active", True)))
        for child in node.get("children", []):
            walk(child, node.get("name", ""), x, y, scale)

    walk(template, "", 0, 0, [1, 1])
    return found


def shows(stage_id, name, parent, active, after):
    if stage_id == "Lighthouse":
        if name in LIGHTHOUSE_BEFORE_ONLY:
            return not after
        if name in LIGHTHOUSE_AFTER_ONLY:
            return after
        return active
    if name == "Fixed":
        return after
    if name == "Broken" or name.startswith("Gone") or name == "Debris":
        return not after
    return active


class Sources:
    """The SVG files that the pictures come from, each with its ids given a prefix of its own."""

    def __init__(self, assets):
        self.assets = assets
        self.files = {}

    def file(self, path):
        if path not in self.files:
            root = ET.parse(self.assets / (path + ".svg")).getroot()
            prefix = f"f{len(self.files)}_"
            ids = {element.get("id") for element in root.iter() if element.get("id")}
            text = ET.tostring(root, encoding="unicode")

            def rename(match):
                return match.group(1) + (prefix + match.group(2) if match.group(2) in ids else match.group(2))

            text = re.sub(r'(id=")([^"]+)', rename, text)
            text = re.sub(r"(url\(#)([^)]+)", rename, text)
            text = re.sub(r'(href="#)([^"]+)', rename, text)
            self.files[path] = (ET.fromstring(text), prefix)
        return self.files[path]

    def definitions(self, body):
        """The gradients, filters and private symbols that the body refers to, and those they refer to."""
        owners = {}
        for root, _ in self.files.values():
            candidates = [element for defs in root.findall(SVG + "defs") for element in defs]
            candidates += [s for s in root.findall(SVG + "symbol") if s.get("id", "").split("_", 1)[-1].startswith("_")]
            for element in candidates:
                for inner in element.iter():
                    if inner.get("id"):
                        owners.setdefault(inner.get("id"), element)
        chosen = []
        pending = REFERENCE.findall("".join(ET.tostring(element, encoding="unicode") for element in body))
        seen = set()
        while pending:
            reference = pending.pop()
            element = owners.get(reference)
            if reference in seen or element is None or element in chosen:
                seen.add(reference)
                continue
            seen.add(reference)
            chosen.append(element)
            pending += REFERENCE.findall(ET.tostring(element, encoding="unicode"))
        return chosen

    def picture(self, name):
        path, symbol_id = name.rsplit("/", 1)
        root, prefix = self.file(path)
        for symbol in root.findall(SVG + "symbol"):
            if symbol.get("id") == prefix + symbol_id:
                return symbol
        raise ValueError(f"{name}: no such picture")


def numbers(text):
    return [float(word) for word in text.replace(",", " ").split()]


def draw(stage_id, template, sources, after):
    body = []
    for name, parent, picture, x, y, scale, active in placed_pictures(template):
        if not shows(stage_id, name, parent, active, after):
            continue
        symbol = sources.picture(picture)
        bx, by, bw, bh = numbers(symbol.get("viewBox"))
        pivot_x, pivot_y = numbers(symbol.get("data-pivot", "0.5 0.5"))
        # The pivot, measured from the bottom, stands at the node's place; the scene's y grows upwards.
        group = ET.Element(SVG + "g", {"transform": (
            f"translate({x * PIXELS_PER_UNIT:.2f} {-y * PIXELS_PER_UNIT:.2f}) scale({scale[0]:g} {scale[1]:g}) "
            f"translate({-(bx + pivot_x * bw):.2f} {-(by + (1 - pivot_y) * bh):.2f})")})
        group.extend(list(symbol))
        body.append(group)
    cx, cy, width = FRAMES[stage_id]
    height = width / ASPECT
    box = [(cx - width / 2) * PIXELS_PER_UNIT, -(cy + height / 2) * PIXELS_PER_UNIT, width * PIXELS_PER_UNIT,
           height * PIXELS_PER_UNIT]
    root = ET.Element(SVG + "svg", {"viewBox": " ".join(f"{value:.1f}" for value in box),
                                    "data-scale": f"{BAKED_WIDTH / box[2]:.4f}"})
    defs = ET.SubElement(root, SVG + "defs")
    defs.extend(sources.definitions(body))
    # Under everything, sky, where a scene's backdrop ends short of the frame.
    ET.SubElement(root, SVG + "rect", {"x": f"{box[0]:.1f}", "y": f"{box[1]:.1f}", "width": f"{box[2]:.1f}",
                                       "height": f"{box[3]:.1f}", "fill": "#a9d2ee"})
    root.extend(body)
    state = "after its repairs" if after else "before its repairs"
    comment = f"<!-- Made by tools/story/roadmap_pictures.py from the stage's scene: {stage_id}, {state}. -->\n"
    return comment + ET.tostring(root, encoding="unicode")


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else "assets")
    out = assets / "story/roadmap/RoadmapImages"
    out.mkdir(parents=True, exist_ok=True)
    chapters = [chapter for roadmap in ("roadmap", "special_roadmap")
                for chapter in load_json(assets / f"story/{roadmap}.config.json")["Roadmap"]["Chapters"]]
    for chapter in chapters:
        for stage in chapter["Stages"]:
            if stage["Type"] not in ("Building", "BuildingTutorial") or stage.get("IgnoreProgress"):
                continue
            template = load_json(assets / (stage["SceneName"] + "/scene.template.json"))
            for after, suffix in ((False, "_before"), (True, "_after")):
                sources = Sources(assets)
                document = draw(stage["Id"], template, sources, after)
                (out / f"{stage['Id']}{suffix}.svg").write_text(document + "\n")
                print(out / f"{stage['Id']}{suffix}.svg")


if __name__ == "__main__":
    main()
