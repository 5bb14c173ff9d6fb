"""Fails when a source file includes a header of a layer that its own layer may not see."""

import re
import sys
from pathlib import Path

# Layers of the same rank don't see each other.
RANKS = {"runtime": 0, "engine": 1, "platform": 2, "core": 3, "kits": 4, "puzzle": 4, "game": 5, "app": 6}
INCLUDE = re.compile(rb'^#\s*include\s*["<]([\w.]+)/', re.MULTILINE)


def violations(source_root):
    for layer, rank in RANKS.items():
        for path in (source_root / layer).rglob("*"):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_bytes()
            for match in INCLUDE.finditer(text):
                folder = match[1].decode()
                if folder == ".." or (folder != layer and RANKS.get(folder, -1) >= rank):
                    line = text.count(b"\n", 0, match.start()) + 1
                    yield f"{path}:{line}: error: the {layer} layer may not include from {folder}/"


if __name__ == "__main__":
    sys.exit("\n".join(violations(Path(sys.argv[1]))) or None)
