"""Reads SVG sources, single pictures and sheets of symbols, into one self-contained document a picture."""

import re
import xml.etree.ElementTree as ET
from dataclasses import dataclass

from cache import BakeError

SVG = "{http://www.w3.org/2000/svg}"
REFERENCE = re.compile(r"(?:url\(['\"]?|href=\")#([\w.-]+)")
FRAME_ATTRIBUTES = {"id", "viewBox", "width", "height", "version"}

ET.register_namespace("", SVG.strip("{}"))


@dataclass
class Picture:
    name: str
    document: str
    pixels: tuple  # The baked size, which is smaller than `size` under data-scale.
    size: list
    border: list
    pivot: list
    ppu: float


def read_pictures(assets, files, shared_defs):
    shared = _elements_by_id(ET.parse(shared_defs).getroot())
    pictures = {}
    for path in files:
        try:
            for picture in _read_file(path, path.relative_to(assets).with_suffix("").as_posix(), shared):
                if pictures.setdefault(picture.name, picture) is not picture:
                    raise ValueError(f"there are two pictures named {picture.name}")
        except (ET.ParseError, ValueError) as error:
            raise BakeError(f"{path}: {error}") from error
    return list(pictures.values())


def _read_file(path, name, shared):
    root = ET.parse(path).getroot()
    if root.tag != SVG + "svg":
        raise ValueError("the root must be <svg> in the SVG namespace")
    symbols = [symbol for symbol in root.findall(SVG + "symbol") if not symbol.get("id", "_").startswith("_")]
    # A picture may be called "glow" without hiding the gradient of that name.
    definitions = {e.get("id"): e for e in root.iter() if e.get("id") and e not in symbols}
    known = {symbol.get("id"): symbol for symbol in symbols} | shared | definitions
    if not symbols:
        return [_make_picture(name, root, root, known)]
    return [_make_picture(f"{name}/{symbol.get('id')}", symbol, root, known) for symbol in symbols]


def _make_picture(name, element, root, known):
    attributes = root.attrib | element.attrib

    def numbers(key, default):
        values = [float(word) for word in attributes.get(key, default).replace(",", " ").split()]
        if len(values) != len(default.split()):
            raise ValueError(f"{name}: {key} takes {len(default.split())} numbers")
        return [int(value) if value.is_integer() else value for value in values]

    box = numbers("viewBox", f"0 0 {attributes.get('width', 0)} {attributes.get('height', 0)}")
    size, border = box[2:], numbers("data-border", "0 0 0 0")
    if min(size) <= 0:
        raise ValueError(f"{name}: needs a viewBox")
    if border[0] + border[2] > size[0] or border[1] + border[3] > size[1]:
        raise ValueError(f"{name}: its border is larger than the picture")
    pixels = tuple(max(1, round(side * numbers("data-scale", "1")[0])) for side in size)

    body = ET.Element(SVG + "g", {key: value for key, value in attributes.items() if key not in FRAME_ATTRIBUTES})
    body.extend(element)
    styles = [] if element is root else [s for s in root.iter(SVG + "style")]
    document = (
        f'<svg xmlns="{SVG.strip("{}")}" width="{pixels[0]}" height="{pixels[1]}" '
        f'viewBox="{" ".join(map(str, box))}" preserveAspectRatio="none">'
        f"<defs>{_definitions(name, body, styles, known)}</defs>{_text(body)}</svg>"
    )
    return Picture(name, document, pixels, size, border, numbers("data-pivot", "0.5 0.5"), numbers("data-ppu", "100")[0])


def _definitions(name, body, styles, known):
    """Only what the picture refers to, so that editing one symbol leaves the others' cached renders valid."""
    present = set(_elements_by_id(body))
    texts = [_text(style) for style in styles]
    pending = REFERENCE.findall(_text(body) + "".join(texts))
    while pending:
        reference = pending.pop()
        if reference in present:
            continue
        if reference not in known:
            raise ValueError(f"{name}: nothing has the id #{reference}")
        present.add(reference)
        texts.append(_text(known[reference]))
        pending += REFERENCE.findall(texts[-1])
    return "".join(texts)


def _elements_by_id(root):
    return {element.get("id"): element for element in root.iter() if element.get("id")}


def _text(element):
    return ET.tostring(element, encoding="unicode")
