"""Bakes every colour lookup, a picture NAME.lut.svg under the assets, into luts/NAME.png.

A lookup is a strip of N squares of N pixels side by side, opaque: blue grows from square to square, red to the right
and green downwards within each. The game reads it as a cube of N entries an axis.
"""

import io
import subprocess
from pathlib import Path

import cache

SUFFIX = ".lut.svg"


def find_sources(assets):
    return sorted(Path(assets).rglob("*" + SUFFIX))


def bake(assets, out):
    assets, out = Path(assets), Path(out)
    version = cache.digest(Path(__file__).read_bytes())
    listed = set()
    for source in find_sources(assets):
        name = source.relative_to(assets).as_posix()[: -len(SUFFIX)]
        baked = cache.cached(cache.digest(version, source.read_bytes()), ".png", lambda path, s=source: _render(s, path))
        target = out / "luts" / (name + ".png")
        cache.write_if_changed(target, baked.read_bytes())
        listed.add(target)
    for path in (out / "luts").rglob("[!.]*.png") if (out / "luts").exists() else []:
        if path not in listed:
            path.unlink(missing_ok=True)


def _render(source, path):
    from PIL import Image  # Imported late, as the pictures' baker does.

    result = subprocess.run(["rsvg-convert", str(source)], capture_output=True, check=False)
    if result.returncode != 0:
        raise cache.BakeError(f"{source}: {result.stderr.decode().strip()}")
    image = Image.open(io.BytesIO(result.stdout)).convert("RGBA")
    side = image.height
    if side < 2 or image.width != side * side:
        raise cache.BakeError(f"{source}: a colour lookup is N squares of N pixels in a row, not {image.width} by {side}")
    if image.getextrema()[3][0] < 255:
        raise cache.BakeError(f"{source}: a colour lookup must be opaque")
    image.convert("RGB").save(path, format="PNG")
