#!/usr/bin/python3
"""Counts the instructions of every frame of the level entries and the starts (dearest_frame_benchmark.cpp) under
callgrind, prints the dearest frame of each moment and fails when one costs more than its mark: 5 million
instructions for a level's entry, 10 million for a start. A start is counted from the loader's first picture, a frame
of its own that reads the lists of the files and the pictures, and the launch's own instructions go with the frame
after it, as the window runs them.

    benchmarks/dearest_frame.py [--filter LevelEntries|Restart] [--mark N] [--keep DIR]

The release build must be there (cmake --build --preset release). With --keep, the dump of the dearest frame of each
moment stays in DIR, for `callgrind_annotate --inclusive=yes FILE`. A run of both takes about fifteen minutes."""

import argparse
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BENCH = ROOT / "build/release/bin/pelagrin-bench"
FRAME = "Pelagrin::Driver::RunSlowFrame(int)"
LAUNCH = "Pelagrin::Game::Launch(Pelagrin::Game::LaunchOptions const&)"
LABEL = re.compile(r"^desc: Trigger: Client Request: (?P<moment>.+) frame (?P<frame>\d+)$", re.M)
TOTAL = re.compile(r"^(?:summary|totals): (\d+)", re.M)
# A level comes in over frames that the player sees as motion, at up to 120 a second.
ENTRY_MARK, START_MARK = 5e6, 10e6


def mark_of(moment, given):
    return given if given is not None else ENTRY_MARK if moment.startswith("level ") else START_MARK


class Dearest:
    """The dearest frame of each moment, and the dumps' files read and taken away as they come."""

    def __init__(self, folder, keep):
        self.folder, self.keep = folder, keep
        self.frames = {}  # moment -> (instructions, frame)
        self.all = []  # (instructions, moment, frame)

    def take(self, final=False):
        files = sorted(self.folder.glob("callgrind.out.*.*"), key=lambda file: int(file.suffix[1:]))
        # The newest may still be written; at the end every file is whole.
        for file in files if final else files[:-1]:
            text = file.read_text(errors="replace")
            label, total = LABEL.search(text), TOTAL.search(text)
            if label and total:
                moment, instructions = label["moment"], int(total[1])
                self.all.append((instructions, moment, int(label["frame"])))
                if instructions > self.frames.get(moment, (0, 0))[0]:
                    self.frames[moment] = (instructions, int(label["frame"]))
                    if self.keep:
                        shutil.copy(file, self.keep / (re.sub(r"\W+", "_", moment) + ".callgrind"))
            file.unlink()


def run(bench, pattern, keep):
    with tempfile.TemporaryDirectory() as folder:
        dearest = Dearest(Path(folder), keep)
        command = ["valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                   f"--toggle-collect={FRAME}", f"--toggle-collect={LAUNCH}", f"--callgrind-out-file={folder}/callgrind.out.%p",
                   bench, f"--benchmark_filter=^({pattern})/"]
        process = subprocess.Popen(command, stdout=sys.stderr, stderr=subprocess.DEVNULL)
        try:
            while process.poll() is None:
                dearest.take()
                time.sleep(0.5)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        dearest.take(final=True)
        if process.returncode != 0:
            sys.exit(f"{bench.name} failed ({process.returncode})")
        return dearest


def main():
    # Stopped, it stops the program it runs.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--filter", default="LevelEntries|Restart")
    parser.add_argument("--bench", type=Path, default=BENCH, help="the benchmark program (the release build's)")
    parser.add_argument("--mark", type=float, help="the most instructions a frame may cost, for every moment")
    parser.add_argument("--keep", type=Path, help="a folder for the dump of each moment's dearest frame")
    parser.add_argument("--top", type=int, default=0, help="lists so many of the dearest frames of all")
    arguments = parser.parse_args()
    if arguments.keep:
        arguments.keep.mkdir(parents=True, exist_ok=True)
    dearest = run(arguments.bench, arguments.filter, arguments.keep)
    if not dearest.frames:
        sys.exit("No frame was counted: is valgrind there, and the release build?")
    over = 0
    for moment, (instructions, frame) in sorted(dearest.frames.items(), key=lambda item: -item[1][0]):
        mark = mark_of(moment, arguments.mark)
        over += instructions > mark
        print(f"{moment}: frame {frame}, {instructions / 1e6:.2f} M instructions"
              + (f" over the mark of {mark / 1e6:.0f} M" if instructions > mark else ""))
    for instructions, moment, frame in sorted(dearest.all, reverse=True)[:arguments.top]:
        print(f"  {instructions / 1e6:6.2f} M  {moment}, frame {frame}")
    worst = max(dearest.frames.values())
    print(f"{len(dearest.all)} frames of {len(dearest.frames)} moments; the dearest {worst[0] / 1e6:.2f} M;"
          f" {over} over their mark")
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
