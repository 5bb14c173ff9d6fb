"""The instruments of the synthesiser. Each turns a Note into mono samples; sounds.py arranges them."""

from dataclasses import dataclass

import numpy as np

RATE = 44100
HIGHEST_PARTIAL = 11000  # Hz. Anything above only adds harshness on small speakers.


@dataclass(frozen=True)
class Note:
    frequency: float
    seconds: float
    bend: float = 0  # Semitones that the pitch travels over the note.
    wobble: float = 0  # Depth of a fast vibrato, in semitones.

    def times(self):
        return np.arange(int(self.seconds * RATE)) / RATE

    def progress(self):
        return self.times() / self.seconds

    def phase(self, semitones=0):
        semitones = semitones + self.bend * self.progress() + self.wobble * np.sin(2 * np.pi * 14 * self.times())
        return 2 * np.pi * np.cumsum(self.frequency * 2 ** (semitones / 12)) / RATE


def fade(samples, attack, release):
    """Raised-cosine edges, so that nothing starts or ends with a click."""
    samples = samples.copy()
    for edge, seconds in ((samples, attack), (samples[::-1], release)):
        count = min(int(seconds * RATE), len(samples))
        edge.T[..., :count] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, count))
    return samples


def _partials(note, phase, partials):
    """Sums (frequency ratio, gain, decay) partials; a decay of 1 has died away at the note's end."""
    progress = note.progress()
    total = np.zeros(len(phase))
    for ratio, gain, decay in partials:
        if ratio * note.frequency < HIGHEST_PARTIAL:
            total += gain * np.sin(phase * ratio) * np.exp(-5 * decay * progress)
    return total


def _struck(*partials, attack=0.002):
    return lambda note, random: fade(_partials(note, note.phase(), partials), attack, note.seconds * 0.2)


def _blown(*gains, attack, release, arch=0, flutter=0):
    """A held tone. `arch` lifts the pitch in mid-note (a call); `flutter` chops it at that rate (a croak)."""

    def voice(note, random):
        times = note.times()
        vibrato = 0.07 * np.sin(2 * np.pi * 5 * times) * np.minimum(times / 0.5, 1)
        phase = note.phase(vibrato + arch * (np.sin(np.pi * note.progress() ** 0.6) - 1))
        tone = _partials(note, phase, [(index + 1, gain, 0) for index, gain in enumerate(gains)])
        if flutter:
            tone *= np.sin(np.pi * flutter * times) ** 4
        return fade(tone, note.seconds * attack, note.seconds * release)

    return voice


def _band(note, random, width):
    """Noise in a band that follows the note's pitch; `width` is relative to that pitch."""
    phase = note.phase()
    size = 1 << len(phase).bit_length()
    spectrum = random.normal(size=size) + 1j * random.normal(size=size)
    spectrum *= np.exp(-0.5 * (np.fft.fftfreq(size, 1 / RATE) / (note.frequency * width)) ** 2)
    noise = (np.fft.ifft(spectrum)[: len(phase)] * np.exp(1j * phase)).real
    return 0.35 * noise / noise.std()


def _pop(note, random):
    glide = -10 * np.exp(-note.times() / 0.014)
    return fade(_partials(note, note.phase(glide), [(1, 1, 1), (2, 0.08, 2)]), 0.002, note.seconds * 0.2)


def _thump(note, random):
    glide = 12 * np.exp(-note.times() / 0.025)
    partials = [(1, 1, 1), (2, 0.3, 1.6), (3.1, 0.12, 3)]
    return fade(_partials(note, note.phase(glide), partials), 0.002, note.seconds * 0.2)


def _swoosh(note, random):
    return fade(_band(note, random, 0.3), note.seconds * 0.4, note.seconds * 0.6)


def _noise(note, random):
    return fade(_band(note, random, 0.45) * np.exp(-5 * note.progress()), 0.003, note.seconds * 0.2)


def _surf(note, random):
    wash = _band(note, random, 0.8) + 0.6 * _band(Note(note.frequency * 3, note.seconds, note.bend), random, 0.5)
    return fade(wash, note.seconds * 0.35, note.seconds * 0.65)


VOICES = {
    "marimba": _struck((1, 1, 1), (4, 0.25, 4), (9.9, 0.05, 10)),
    "bell": _struck((1, 1, 1), (1.003, 0.3, 1), (2, 0.25, 1.6), (3.01, 0.12, 2.5), (5.4, 0.05, 5)),
    "glass": _struck((1, 1, 1), (2.32, 0.35, 1.8), (4.25, 0.15, 3), attack=0.001),
    "metal": _struck((1, 0.7, 1), (1.47, 0.5, 1.2), (2.09, 0.4, 1.6), (2.76, 0.25, 2), (3.9, 0.1, 3), attack=0.001),
    "wood": _struck((1, 1, 1), (1.58, 0.4, 1.7), (2.57, 0.3, 2.5), (4.2, 0.12, 4), attack=0.001),
    "stone": _struck((1, 0.8, 1), (1.31, 0.6, 1.4), (1.93, 0.5, 1.8), (3.37, 0.3, 3), (5.1, 0.15, 4), attack=0.001),
    "pan": _struck((1, 1, 0.8), (2.003, 0.45, 1.1), (3, 0.16, 1.8), (4.01, 0.06, 3), attack=0.008),
    "pluck": _struck(*[(n, np.sin(n * 0.9) / n**1.4, 0.7 + 0.3 * n) for n in range(1, 10)], attack=0.003),
    "bass": _struck((1, 1, 0.45), (2, 0.45, 0.8), (3, 0.18, 1.4), (4, 0.06, 2), attack=0.01),
    "flute": _blown(1, 0.18, 0.07, attack=0.12, release=0.4),
    "pad": _blown(1, 0.3, 0.12, 0.04, attack=0.3, release=0.4),
    "sweep": _blown(1, 0.1, attack=0.25, release=0.6),
    "hoot": _blown(1, 0.1, 0.03, attack=0.2, release=0.55, arch=1.5),
    "gull": _blown(0.7, 0.6, 0.3, 0.1, attack=0.15, release=0.6, arch=5),
    "croak": _blown(0.6, 0.7, 0.9, 0.4, 0.25, 0.1, attack=0.1, release=0.4, arch=2, flutter=42),
    "pop": _pop,
    "thump": _thump,
    "swoosh": _swoosh,
    "noise": _noise,
    "surf": _surf,
}
