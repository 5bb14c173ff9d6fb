"""Indexes the configuration documents by their "$type", so that the game finds those of a type without reading
them all as it starts. This writes OUT/config_types.json: the path of each document under ASSETS or under
OUT/generated (what the bake made before, such as the characters' definitions, which the game finds in place of a
shipped document of the same path), and its type's name (empty for a document without one). A document that this
reader cannot take, or whose type is no text, is left out, and the game reads it."""

import json

import cache
import rigs

SUFFIX = ".config.json"
INDEX = "config_types.json"
GENERATED = "generated"


def index(folder, types):
    for path in sorted(folder.rglob("*" + SUFFIX)):
        name = path.relative_to(folder).as_posix()
        types.pop(name, None)
        try:
            document = rigs.read_description(path)
        except cache.BakeError:
            continue
        kind = document.get("$type", "") if isinstance(document, dict) else ""
        # A name that is no text is left for the game to report.
        if isinstance(kind, str):
            types[name] = kind


def bake(assets, out):
    types = {}
    index(assets, types)
    index(out / GENERATED, types)
    cache.write_if_changed(out / INDEX, json.dumps(types, indent=0, sort_keys=True).encode())
