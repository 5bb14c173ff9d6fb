"""Fails when a source file includes a header of a layer that its own layer may not see.

Each include is resolved as the compiler would (beside the including file first, then from `src/`) and its path is
normalised, so that `engine/../game/x.h` counts as `game/x.h`. Programs outside `src/` that name the layers they may
include are checked too."""

import os
import re
import sys
from pathlib import Path

# Layers of the same rank don't see each other.
RANKS = {"runtime": 0, "engine": 1, "platform": 2, "core": 3, "kits": 4, "puzzle": 4, "game": 5, "app": 6}
# Folders beside `src/` that are programs of their own, and the layers each may include.
PROGRAMS = {"server": {"runtime"}}
INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include[ \t]*(["<])([^">\n]+)[">]', re.MULTILINE)


def included_folder(source_root, path, quote, name):
    """The folder of `src/` that the include reaches, "" for one outside it, or None for a header of no concern."""
    candidates = [path.parent / name] if quote == b'"' else []
    candidates.append(source_root / name)
    for candidate in candidates:
        resolved = Path(os.path.normpath(candidate))
        if resolved.exists() or candidate is candidates[-1]:
            try:
                parts = resolved.relative_to(source_root).parts
            except ValueError:
                # Outside `src/`: a system header unless the path climbed out of the tree on purpose.
                return "" if ".." in Path(name).parts else None
            return parts[0] if len(parts) > 1 else None
    return None


def includes(source_root, path):
    text = path.read_bytes()
    for match in INCLUDE.finditer(text):
        folder = included_folder(source_root, path, match[1], match[2].decode())
        if folder is not None:
            yield folder, text.count(b"\n", 0, match.start()) + 1


def sources(folder):
    return (path for path in sorted(folder.rglob("*")) if path.suffix in (".h", ".cpp"))


def violations(source_root):
    source_root = Path(os.path.abspath(source_root))
    for layer, rank in RANKS.items():
        for path in sources(source_root / layer):
            for folder, line in includes(source_root, path):
                if folder == "" or (folder != layer and RANKS.get(folder, -1) >= rank):
                    seen = f"{folder}/" if folder else "outside src/"
                    yield f"{path}:{line}: error: the {layer} layer may not include from {seen}"
    for program, allowed in PROGRAMS.items():
        for path in sources(source_root.parent / program):
            for folder, line in includes(source_root, path):
                if folder in RANKS and folder not in allowed:
                    yield f"{path}:{line}: error: {program}/ may include only from {', '.join(sorted(allowed))}/"


if __name__ == "__main__":
    sys.exit("\n".join(violations(Path(sys.argv[1]))) or None)
