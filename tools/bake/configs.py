"""Indexes the configuration documents by their "$type", so that the game finds those of a type without reading
them all as it starts. This writes OUT/config_types.json: the path of each document under ASSETS, and its type's name
(empty for a document without one). A document that this reader cannot take, or whose type is no text, is left out,
and the game reads it."""

import json

import cache
import rigs

SUFFIX = ".config.json"
INDEX = "config_types.json"


def bake(assets, out):
    types = {}
    for path in sorted(assets.rglob("*" + SUFFIX)):
        try:
            document = rigs.read_description(path)
        except cache.BakeError:
            continue
        kind = document.get("$type", "") if isinstance(document, dict) else ""
        # A name that is no text is left for the game to report.
        if isinstance(kind, str):
            types[path.relative_to(assets).as_posix()] = kind
    cache.write_if_changed(out / INDEX, json.dumps(types, indent=0, sort_keys=True).encode())
