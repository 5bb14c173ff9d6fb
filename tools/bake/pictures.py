"""Bakes every SVG under the assets into atlas pages and writes their index, pictures.json, and the same in the form
that the game reads at its start, pictures.index."""

import json
from pathlib import Path

import cache

SHARED_DEFS = "shared_defs.svg"
# Pieces that are drawn stretched (nine-slices, fills, trails) are sampled at their finest level wherever they show,
# and so is any page that holds them. Baked on pages of their own, they leave the pages of the pictures beside them
# (icons, art) to be sampled as coarse as the screen allows.
STRETCHED_PIECES = ("ui/kit", "puzzle/board/parts", "puzzle/ui/parts")
STORY_SHARED = ("characters", "roadmap")
TOOL_FILES = ("pictures.py", "svg_source.py", "raster.py", "atlas.py", "page_file.py")


def bake(assets, out):
    assets, out = Path(assets), Path(out)
    tools = [Path(__file__).with_name(name).read_bytes() for name in TOOL_FILES]
    common_key = cache.digest(*tools, (assets / SHARED_DEFS).read_bytes())
    index = {"pages": [], "pictures": {}}
    for group, files in _group_sources(assets).items():
        key = cache.digest(common_key, *(cache.digest(f.relative_to(assets), f.read_bytes()) for f in files))
        manifest = cache.cached(key, ".json", lambda path: path.write_text(json.dumps(_bake_group(assets, files))))
        _install_group(group, json.loads(manifest.read_text()), index, out)
    cache.write_if_changed(out / "pictures.json", json.dumps(index).encode())
    cache.write_if_changed(out / "pictures.index", compact_index(index).encode())
    _remove_unlisted_pages(index, out)


def compact_index(index):
    """The index as lines of words, which the game reads in a small part of what parsing pictures.json takes: a line
    for each page, `page WIDTH HEIGHT OPAQUE FILE`, then one for each picture, `picture NAME`, a tab, and its page's
    number, its rect's four numbers, its size's two, its border's four, its pivot's two, its pixels per unit, whether
    it is opaque, its solid part's four and its shown part's four (all 0 where it has none). A file or a name may hold
    spaces, but no tab or line break."""
    opaque_pages = {entry["page"] for entry in index["pictures"].values() if entry.get("opaque")}
    lines = [
        f"page {page['size'][0]} {page['size'][1]} {int(number in opaque_pages)} {page['file']}"
        for number, page in enumerate(index["pages"])
    ]
    for name, entry in index["pictures"].items():
        if any(letter in name for letter in "\t\n"):
            raise cache.BakeError(f"The picture's name {name!r} holds a tab or a line break")
        numbers = [entry["page"], *entry["rect"], *entry["size"], *entry["border"], *entry["pivot"], entry["ppu"]]
        numbers += [int(entry.get("opaque", False)), *entry.get("solid", [0] * 4), *entry.get("shown", [0] * 4)]
        lines.append(f"picture {name}\t" + " ".join(json.dumps(number) for number in numbers))
    return "".join(line + "\n" for line in lines)


def find_sources(assets):
    # Colour lookups are baked by luts.py.
    return sorted(
        path for path in assets.rglob("*.svg") if path != assets / SHARED_DEFS and not path.name.endswith(".lut.svg")
    )


def _group_sources(assets):
    groups = {}
    for path in find_sources(assets):
        source = path.relative_to(assets).with_suffix("")
        group = "_".join(source.parts) if source.as_posix() in STRETCHED_PIECES else "_".join(_group_parts(source))
        groups.setdefault(group, []).append(path)
    return groups


def _group_parts(source):
    """The folders whose pictures share pages: the top one, but the story's by what shows together, each building
    stage's layers apart (a stage needs only its own and the people's), and its people, marks and roadmap apart."""
    if source.parts[0] != "story" or len(source.parts) < 3:
        return source.parts[:1]
    return source.parts[:3] if len(source.parts) >= 4 and source.parts[1] not in STORY_SHARED else source.parts[:2]


def _bake_group(assets, files):
    # Imported late: loading the image libraries takes longer than a whole run that finds nothing changed.
    import atlas
    import raster
    import svg_source

    pictures = svg_source.read_pictures(assets, files, assets / SHARED_DEFS)
    return atlas.build(pictures, raster.render_all(pictures))


def _install_group(group, manifest, index, out):
    first_page = len(index["pages"])
    for number, page in enumerate(manifest["pages"]):
        file = f"atlas/{group}_{number}.page"
        cache.write_if_changed(out / file, (cache.directory() / page["stored"]).read_bytes())
        index["pages"].append({"file": file, "size": page["size"]})
    for name, entry in manifest["pictures"].items():
        index["pictures"][name] = entry | {"page": first_page + entry["page"]}


def _remove_unlisted_pages(index, out):
    listed = {out / page["file"] for page in index["pages"]}
    for path in (out / "atlas").glob("[!.]*"):
        if path not in listed:
            path.unlink(missing_ok=True)
