"""Renders pictures to straight-alpha PNG files in the cache."""

import base64
import functools
import io
import os
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import cache

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_FONT_SIZE = 109  # The font holds bitmaps of this one size,
EMOJI_SIDE = 136  # which fit a square of this side.
EMOJI_LINK = re.compile(r'href="emoji:([^"]+)"')
BLEED_STEPS = 6
NEIGHBOURS = [(dy, dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dy or dx]


def render_all(pictures):
    """The stored PNG of each picture, in order."""
    version = cache.digest(Path(__file__).read_bytes())

    def render(picture):
        return cache.cached(cache.digest(version, picture.document), ".png", lambda path: _render(picture, path))

    with ThreadPoolExecutor(os.cpu_count()) as pool:
        return list(pool.map(render, pictures))


def _render(picture, path):
    # rsvg-convert draws emoji text black, so they reach it as embedded bitmaps.
    document = EMOJI_LINK.sub(lambda link: f'href="{_emoji_data_url(link[1])}"', picture.document)
    result = subprocess.run(["rsvg-convert"], input=document.encode(), capture_output=True, check=False)
    if result.returncode != 0:
        raise cache.BakeError(f"{picture.name}: {result.stderr.decode().strip()}")
    _bleed(Image.open(io.BytesIO(result.stdout)).convert("RGBA")).save(path, compress_level=3)


@functools.cache
def _emoji_data_url(emoji):
    font = ImageFont.truetype(EMOJI_FONT, EMOJI_FONT_SIZE)

    def draw_on(background):
        image = Image.new("RGBA", (EMOJI_SIDE, EMOJI_SIDE), background)
        ImageDraw.Draw(image).text((0, 4), emoji, font=font, embedded_color=True)
        return np.asarray(image)[..., :3].astype(float)

    # PIL darkens the edges of a glyph drawn on transparency; two opaque drawings give the true colour and alpha.
    on_black, on_white = draw_on("black"), draw_on("white")
    alpha = 255 - (on_white - on_black).mean(axis=2, keepdims=True)
    if not alpha.any():
        raise cache.BakeError(f"the emoji font has no {emoji}")
    pixels = np.dstack([on_black * 255 / np.maximum(alpha, 1), alpha]).clip(0, 255).astype(np.uint8)
    encoded = io.BytesIO()
    Image.fromarray(pixels).resize((EMOJI_SIDE * 3,) * 2, Image.LANCZOS).save(encoded, "PNG", compress_level=1)
    return "data:image/png;base64," + base64.b64encode(encoded.getvalue()).decode()


def _bleed(image):
    """Spreads colour into the transparent pixels, so that filtering draws no dark fringe."""
    pixels = np.pad(np.asarray(image), ((1, 1), (1, 1), (0, 0)))
    coloured = pixels[..., 3] > 0
    if coloured.any():
        pixels[~coloured, :3] = pixels[coloured][::7, :3].mean(axis=0)
    for _ in range(BLEED_STEPS):
        touching = np.zeros_like(coloured[1:-1, 1:-1])
        for dy, dx in NEIGHBOURS:
            touching |= coloured[1 + dy : 1 + dy + image.height, 1 + dx : 1 + dx + image.width]
        ys, xs = (axis + 1 for axis in np.nonzero(touching & ~coloured[1:-1, 1:-1]))
        weights = [coloured[ys + dy, xs + dx, None].astype(int) for dy, dx in NEIGHBOURS]
        total = sum(pixels[ys + dy, xs + dx, :3] * weight for (dy, dx), weight in zip(NEIGHBOURS, weights))
        pixels[ys, xs, :3] = total // sum(weights)
        coloured[ys, xs] = True
    return Image.fromarray(pixels[1:-1, 1:-1])
