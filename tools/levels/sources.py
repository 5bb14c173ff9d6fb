"""Reads the three files that a designer edits: layouts.txt, levels.txt and endless.txt."""

from dataclasses import dataclass, field

from model import CENTRE_Y, SOURCES, STEP_X, STEP_Y, DesignError, Difficulty, Mechanic, Mode, Tile

MECHANIC_WORDS = {
    "ice": Mechanic.Ice,
    "box": Mechanic.QuestionBox,
    "gull": Mechanic.Gull,
    "chain": Mechanic.Chain,
    "grass": Mechanic.Grass,
    "lock": Mechanic.Lock,
    "stone": Mechanic.Stone,
    "curtain": Mechanic.Curtain,
    "jelly": Mechanic.Jelly,
    "map": Mechanic.Map,
    "bubble": Mechanic.BubbleGum,
    "cloud": Mechanic.Clouds,
    "artifact": Mechanic.Artifact,
    "generator": Mechanic.Generator,
    "rockets": Mechanic.Rockets,
}


@dataclass
class Layout:
    top: float | None
    rows: list = field(default_factory=list)  # (layer, rows below the top, cells)

    def tiles(self):
        depth = max(down for _, down, _ in self.rows)
        top = CENTRE_Y + depth * STEP_Y / 2 if self.top is None else self.top
        return [
            Tile((column - (len(cells) - 1) / 2) * STEP_X, round(top - down * STEP_Y, 3), layer, mark)
            for layer, down, cells in self.rows
            for column, mark in enumerate(cells)
            if mark != "."
        ]


@dataclass
class Design:
    """One row of levels.txt."""

    number: int
    difficulty: Difficulty
    mode: Mode
    faces: int
    stages: list  # (layout name, stack)
    counts: dict = field(default_factory=dict)  # by Mechanic
    tutorial: str = ""


@dataclass
class Slot:
    mode: Mode
    difficulty: Difficulty
    mechanics: list


def _read(name, read_line):
    for number, line in enumerate((SOURCES / name).read_text().splitlines(), 1):
        words = line.partition("//")[0].split()
        try:
            if words:
                read_line(words)
        except (KeyError, ValueError, IndexError) as error:
            raise DesignError(f"{name}:{number}: cannot read '{line.strip()}' ({error})") from error


def read_layouts():
    layouts = {}
    layout, layer, down = None, 0, 0.0

    def read_line(words):
        nonlocal layout, layer, down
        if words[0] == "=":
            if words[1] in layouts:
                raise ValueError("the name is taken")
            layout = layouts[words[1]] = Layout(float(words[2].removeprefix("top=")) if words[2:] else None)
            layer, down = 0, 0.0
        elif words[0] == "+":
            layer, down = layer + bool(layout.rows), float(words[1])
        else:
            layout.rows.append((layer, down, words))
            down += 1

    _read("layouts.txt", read_line)
    return layouts


def read_designs():
    designs = []

    def read_line(words):
        number, kind, faces, stages, *extras = words
        if int(number) != len(designs) + 1:
            raise ValueError(f"expected level {len(designs) + 1}")
        design = Design(
            int(number),
            Difficulty.bonus if kind == "money" else Difficulty[kind],
            Mode.MoneyCollecting if kind == "money" else Mode.Classic,
            int(faces),
            [stage.partition("/")[::2] for stage in stages.split("+")],
        )
        for extra in extras:
            if extra.startswith("mode="):
                design.mode = Mode[extra.removeprefix("mode=")]
            elif extra.startswith("tutorial="):
                design.tutorial = extra.removeprefix("tutorial=")
            else:
                word, count = extra.split(":")
                design.counts[MECHANIC_WORDS[word]] = int(count)
        designs.append(design)

    _read("levels.txt", read_line)
    return designs


def read_endless():
    """Returns how many opening levels the endless sequence skips, and its slots."""
    skip, slots = 0, []

    def read_line(words):
        nonlocal skip
        if words[0] == "skip":
            skip = int(words[1])
        elif words == ["money"]:
            slots.append(Slot(Mode.MoneyCollecting, Difficulty.bonus, []))
        elif words == ["timer"]:
            slots.append(Slot(Mode.Timer, Difficulty.easy, []))
        else:
            slots.append(Slot(Mode.Classic, Difficulty[words[0]], [MECHANIC_WORDS[word] for word in words[1:]]))

    _read("endless.txt", read_line)
    return skip, slots
