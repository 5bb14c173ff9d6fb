#!/usr/bin/python3
"""Takes the README's pictures from the game as it is, in the driver.

    tools/readme_pictures.py [--driver build/release/bin/pelagrin-drive] [--out docs/screenshots]

Each picture is a start of its own on an empty save, at a phone's shape, and is written as a JPEG of half its size:
the main screen of a player at level 42 with its popups answered, a level, a level with blockers, the win screen and
the jetty's stage of the story with its first repairs bought. The level is taken on a tall phone, 20:9; the others at
16:9.
"""

import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parents[1]
SIZE = (1080, 1920)
TALL = (1080, 2400)


class Game:
    def __init__(self, driver, size, seed=3):
        self.process = subprocess.Popen(
            [str(driver), "--size", f"{size[0]}x{size[1]}", "--seed", str(seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def do(self, line):
        self.process.stdin.write(line + "\n")
        answer = self.process.stdout.readline()
        if not answer:
            sys.exit(f"the game ended at \"{line}\"")
        return json.loads(answer)

    def must(self, line):
        answer = self.do(line)
        if not answer.get("ok"):
            sys.exit(f"\"{line}\": {answer.get('error')}")
        return answer

    def popups(self):
        return [node for node in self.must("tree")["nodes"]
                if node.get("tappable") and "/Popups/" in node["path"]]

    def calm(self):
        """Answers the popups on top until the screen stays bare for a few seconds."""
        bare = 0
        for _ in range(40):
            names = {node["path"].split("/")[-1]: node for node in self.popups()}
            if not names:
                bare += 1
                if bare == 3:
                    return
                self.must("wait 1")
                continue
            bare = 0
            for name in ("Claim", "Collect", "Continue", "Tap", "Close", "Ok", "Later", "No"):
                if name in names:
                    x, y, w, h = names[name]["rect"]
                    self.do(f"tap {x + w / 2} {y + h / 2}")
                    break
            self.must("wait 2")

    def shot(self, path):
        self.must(f"shot {path}")

    def quit(self):
        self.process.stdin.close()
        self.process.wait(60)


def player_at(game, level):
    """A player who has passed level - 1, on the main screen with its popups answered."""
    game.must("wait 15")
    game.must(f"become {level - 1} 5000")
    game.must("restart")
    game.must("wait 15")
    game.calm()


def home(game, png):
    player_at(game, 42)
    game.shot(png)


def start_level(game, level):
    player_at(game, level)
    game.must("tap PlayButton/GoMahjongButton/Play")
    game.must("wait 6")
    game.calm()


def level(number):
    def take(game, png):
        start_level(game, number)
        for tile in [tile for tile in game.must("board")["tiles"] if tile["free"]][:2]:
            game.do(f"tap {tile['x']} {tile['y']}")
            game.must("wait 0.6")
        game.must("wait 1.5")
        game.shot(png)
    return take


def win(game, png):
    start_level(game, 32)
    if game.must("play")["result"] != "won":
        sys.exit("the level for the win screen was not won")
    game.must("wait 3.5")
    game.shot(png)


def story(game, png):
    player_at(game, 42)
    if game.must("journey 5")["stage"] != "signal_jetty":
        sys.exit("the story's walk did not end on the jetty")
    game.must("wait 2")
    game.shot(png)


PICTURES = {
    "home": (home, SIZE),
    "level": (level(32), TALL),
    "blockers": (level(33), SIZE),
    "win": (win, SIZE),
    "story": (story, SIZE),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--driver", type=Path, default=ROOT / "build/release/bin/pelagrin-drive")
    parser.add_argument("--out", type=Path, default=ROOT / "docs/screenshots")
    parser.add_argument("names", nargs="*", default=list(PICTURES))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        for name in args.names:
            take, size = PICTURES[name]
            game = Game(args.driver, size)
            png = Path(folder) / f"{name}.png"
            take(game, png)
            game.quit()
            Image.open(png).convert("RGB").resize((size[0] // 2, size[1] // 2), Image.LANCZOS).save(
                args.out / f"{name}.jpg", quality=86, optimize=True)
            print(f"{args.out / name}.jpg")


if __name__ == "__main__":
    main()
