"""Indexes the configuration documents by their "$type", so that the game finds those of a type without reading
them all as it starts. This writes OUT/config_types.json: the path of each document under ASSETS, and its type's name
(empty for a document without one). A document that this reader cannot take is left out, and the game reads it."""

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
        kind = document.get("$type") if isinstance(document, dict) else None
        # An empty name for a document without one: it is of no type.
        types[path.relative_to(assets).as_posix()] = kind if isinstance(kind, str) else ""
    cache.write_if_changed(out / INDEX, json.dumps(types, indent=0, sort_keys=True).encode())
