"""Synthesises the recipes of assets/audio/**/*.sounds.json into WAV files. docs/audio.md describes the recipes."""

import json
import re
import wave
import zlib
from dataclasses import dataclass, replace
from pathlib import Path

import numpy as np

import cache
import voices
from voices import RATE, VOICES, Note, fade

PEAK_CEILING = 10 ** (-3 / 20)
SILENCE = 10 ** (-60 / 20)
REVERB_SECONDS = 1.1
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


@dataclass(frozen=True)
class Layer:
    voice: str
    notes: str | list
    length: float = 0
    step: float = 0.06
    at: float = 0
    gain: float = 1
    bend: float = 0
    wobble: float = 0
    strum: float = 0
    repeat: int = 1
    scatter: int = 0
    swell: float = 1
    pan: float = 0


@dataclass(frozen=True)
class Recipe:
    layers: list
    level: float = -20
    reverb: float = 0.1
    transpose: float = 0
    tempo: float = 60
    loop: float = 0


def _frequency(pitch):
    """A note name such as F#4, or a number of hertz."""
    name = re.fullmatch(r"([A-G])([#b]?)(\d)", pitch)
    if not name:
        return float(pitch)
    semitone = SEMITONES[name[1]] + {"#": 1, "b": -1, "": 0}[name[2]] + 12 * int(name[3])
    return 440 * 2 ** ((semitone - 57) / 12)


def _score(layer, random):
    """Yields the layer's notes as (start, duration, pitch), in beats."""
    text = layer.notes if isinstance(layer.notes, str) else " ".join(layer.notes)
    tokens = text.replace("|", " ").split() * layer.repeat
    if layer.scatter:
        tokens = [f"{random.choice(tokens)}:{random.uniform(0.5, 1.5)}" for _ in range(layer.scatter)]
    start = layer.at
    for token in tokens:
        chord, _, steps = token.partition(":")
        duration = float(steps or 1) * layer.step
        if chord != "-":
            for index, pitch in enumerate(chord.split("+")):
                yield start + index * layer.strum, layer.length or duration, pitch
        start += duration


def _perform(recipe, random):
    """Yields every note of the recipe as (first sample, samples, gain, pan)."""
    beat = 60 / recipe.tempo
    for layer in (Layer(**fields) for fields in recipe.layers):
        score = list(_score(layer, random))
        rendered = {}
        for (start, duration, pitch), gain in zip(score, np.geomspace(1, layer.swell, len(score)) * layer.gain):
            note = Note(_frequency(pitch) * 2 ** (recipe.transpose / 12), duration * beat, layer.bend, layer.wobble)
            if note not in rendered:
                rendered[note] = VOICES[layer.voice](note, random)
            touch = random.uniform(0.8, 1) if recipe.loop else 1  # No player strikes twice alike.
            yield round(start * beat * RATE), rendered[note], gain * touch, layer.pan


def _reverberate(dry, amount, random):
    """Convolves around the end of the buffer, which carries a loop's tail into its start."""
    times = np.arange(int(REVERB_SECONDS * RATE)) / RATE
    room = random.normal(size=len(times)) * np.exp(-7 * times / REVERB_SECONDS) * (times > 0.015)
    room = np.convolve(room, np.hanning(12), "same")
    room *= amount / np.linalg.norm(room)
    return dry + np.fft.irfft(np.fft.rfft(dry) * np.fft.rfft(room, len(dry)), len(dry))


def _mix_loop(recipe, notes, random):
    count = round(recipe.loop * 60 / recipe.tempo * RATE)
    channels = np.zeros((2, count))
    for first, samples, gain, pan in notes:
        first %= count
        fits = min(len(samples), count - first)
        for channel, side in zip(channels, (1 - pan, 1 + pan)):
            channel[first : first + fits] += samples[:fits] * gain * side
            channel[: len(samples) - fits] += samples[fits:] * gain * side
    return np.stack([_reverberate(channel, recipe.reverb, random) for channel in channels], axis=1)


def _mix_effect(recipe, notes, random):
    count = max(first + len(samples) for first, samples, _, _ in notes) + int(REVERB_SECONDS * RATE)
    mono = np.zeros(1 << count.bit_length())
    for first, samples, gain, _ in notes:
        mono[first : first + len(samples)] += samples * gain
    return _reverberate(mono, recipe.reverb, random)[:, None]


def loudness(samples):
    """The RMS of the loudest tenth of a second: how loud a short sound seems, better than its peak."""
    window = RATE // 10
    energy = np.cumsum(np.pad((samples**2).mean(axis=1), window))
    return np.sqrt((energy[window:] - energy[:-window]).max() / window)


def render(name, recipe):
    """Samples by channel: a stereo loop, or a mono effect cut where it has died away."""
    random = np.random.default_rng(zlib.crc32(name.encode()))
    notes = list(_perform(recipe, random))
    samples = (_mix_loop if recipe.loop else _mix_effect)(recipe, notes, random)
    samples *= min(10 ** (recipe.level / 20) / loudness(samples), PEAK_CEILING / np.abs(samples).max())
    if recipe.loop:
        return samples
    audible = np.flatnonzero(np.abs(samples) > SILENCE)[-1]
    return fade(samples[:audible], 0, 0.02)


def read_recipes(assets):
    recipes = {}
    for path in sorted(Path(assets, "audio").rglob("*.sounds.json")):
        name = "syntax"
        try:
            for name, fields in json.loads(re.sub(r"//.*", "", path.read_text())).items():
                if name in recipes:
                    raise ValueError("there is already a sound of this name")
                like = fields.pop("like", None)
                recipes[name] = replace(recipes[like], **fields) if like else Recipe(**fields)
                for layer in recipes[name].layers:
                    if Layer(**layer).voice not in VOICES:
                        raise ValueError(f"unknown voice {layer['voice']}")
        except (KeyError, TypeError, ValueError) as error:
            raise cache.BakeError(f"{path}: {name}: {error}") from error
    return recipes


def _write_wav(path, samples):
    with wave.open(str(path), "wb") as file:
        file.setparams((samples.shape[1], 2, RATE, 0, "NONE", ""))
        file.writeframes(np.round(samples * 32767).astype("<i2").tobytes())


def _baked(name, recipe):
    key = cache.digest(Path(__file__).read_bytes(), Path(voices.__file__).read_bytes(), name, recipe)
    return cache.cached(key, ".wav", lambda path: _write_wav(path, render(name, recipe)))


def bake(assets, out):
    """Writes OUT/audio/<name>.wav for each recipe, and index.json with every length in seconds."""
    lengths = {}
    for name, recipe in read_recipes(assets).items():
        baked = _baked(name, recipe)
        cache.write_if_changed(Path(out, "audio", f"{name}.wav"), baked.read_bytes())
        with wave.open(str(baked)) as file:
            lengths[name] = file.getnframes() / RATE
    cache.write_if_changed(Path(out, "audio", "index.json"), json.dumps(lengths, indent=1).encode())
