#!/usr/bin/python3
"""Has the driver's player try deals of each level and prints a table. Exits non-zero when a level misses its mark, a
deal gets stuck or an error is logged."""

import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from statistics import mean

from check import load
from model import ASSETS, LEVEL_LIST, TIMED_MODES, Difficulty, Mode

OPENING_LEVELS = 10
# The least share of deals to win, by kind. A money level counts as won only when it is cleared in time.
MARKS = {"opening": 0.95, "easy": 0.70, "money": 0.70, "normal": 0.40, "heavy": 0.15}
# The kinds differ clearly when their mean shares lie this far apart.
KIND_GAP = 0.12
# Against a clock the player taps at a person's pace.
SECONDS_PER_TAP = 1.2
SECONDS_UNTIL_HUNG = 300


@dataclass
class Trial:
    """The deals of one level."""

    number: int
    entry: dict
    seeds: range
    wins: int = 0
    faults: list = field(default_factory=list)

    @property
    def kind(self):
        if self.number <= OPENING_LEVELS:
            return "opening"
        difficulty = Difficulty(self.entry["LevelDifficulty"])
        return "money" if difficulty == Difficulty.bonus else difficulty.name

    @property
    def share(self):
        return self.wins / len(self.seeds)


def play(driver, trial):
    pace = f" {SECONDS_PER_TAP}" if trial.entry["GameModeType"] in TIMED_MODES else ""
    deals = {seed: [f"seed {seed}", f"level {trial.entry['Path']}", f"play{pace}", "state"] for seed in trial.seeds}
    script = "".join(f"{command}\n" for commands in deals.values() for command in commands)
    timeout = SECONDS_UNTIL_HUNG + 10 * len(deals)
    try:
        run = subprocess.run(
            [driver, "--puzzle", "--no-draw"], input=script, capture_output=True, text=True, timeout=timeout
        )
    except subprocess.TimeoutExpired:
        trial.faults.append("the driver hangs")
        return trial
    if run.returncode != 0:
        trial.faults.append(f"the driver ended with {run.returncode}:\n{run.stderr[-6000:]}")
        return trial

    answers = map(json.loads, run.stdout.splitlines())
    for seed, commands in deals.items():
        for answer in (next(answers) for _ in commands):
            trial.wins += answer.get("result") == "won"
            trial.faults += [f"seed {seed}: {fault}" for fault in _faults_of(answer)]
    return trial


def _faults_of(answer):
    if not answer["ok"]:
        yield answer["error"]
    if answer.get("result") == "stuck":
        yield "stuck"
    yield from answer.get("errors", [])


def shares_by_kind(trials):
    shares = {kind: [trial.share for trial in trials if trial.kind == kind] for kind in MARKS}
    return {kind: values for kind, values in shares.items() if values}


def missed_marks(trials):
    for trial in trials:
        if trial.share < MARKS[trial.kind]:
            yield f"level {trial.number}: {trial.share:.0%} won, and {trial.kind} needs {MARKS[trial.kind]:.0%}"


def blurred_kinds(trials):
    means = {kind: mean(shares) for kind, shares in shares_by_kind(trials).items()}
    for easier, harder in (("easy", "normal"), ("normal", "heavy")):
        if means[easier] - means[harder] < KIND_GAP:
            yield f"{easier} ({means[easier]:.0%}) and {harder} ({means[harder]:.0%}) do not differ clearly"


def print_row(trial):
    entry = trial.entry
    print(
        f"{trial.number:>5}  {trial.kind:<8} {Mode(entry['GameModeType']).name:<16} {entry['ChipsCount']:>5}"
        f"  {trial.wins:>3}/{len(trial.seeds):<3} {trial.share:>5.0%} {MARKS[trial.kind]:>5.0%}",
        flush=True,
    )


def print_summary(trials):
    print("\nkind     levels  least   mean   most")
    for kind, shares in shares_by_kind(trials).items():
        print(f"{kind:<8} {len(shares):>6} {min(shares):>6.0%} {mean(shares):>6.0%} {max(shares):>6.0%}")


def read_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("levels", nargs="*", type=int, help="the levels' numbers (default: all)")
    parser.add_argument("--deals", type=int, default=20, help="of each level")
    parser.add_argument("--seed", type=int, default=1, help="of the first deal; the others count on from it")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="levels played at once")
    parser.add_argument("--driver", default=ASSETS.parent / "build/release/bin/pelagrin-drive")
    parser.add_argument("--shard", nargs=2, type=int, default=(0, 1), metavar=("I", "N"), help="every Nth level")
    parser.add_argument("--no-marks", action="store_true", help="fail only on a stuck deal or an error")
    arguments = parser.parse_args()
    if not os.access(arguments.driver, os.X_OK):
        parser.error(f"build {arguments.driver} first")
    return arguments


def main():
    arguments = read_arguments()
    entries = dict(enumerate(load(LEVEL_LIST)["levelInfos"], 1))
    if unknown := set(arguments.levels) - entries.keys():
        sys.exit(f"there is no level {min(unknown)}")
    shard, shards = arguments.shard
    seeds = range(arguments.seed, arguments.seed + arguments.deals)
    trials = [Trial(number, entries[number], seeds) for number in arguments.levels or entries][shard::shards]

    print("level  kind     mode             tiles      won share  mark")
    with ThreadPoolExecutor(arguments.jobs) as pool:
        for trial in pool.map(lambda trial: play(arguments.driver, trial), trials):
            print_row(trial)
    print_summary(trials)

    faults = [f"level {trial.number}, {fault}" for trial in trials for fault in trial.faults]
    if not arguments.no_marks:
        faults += missed_marks(trials)
        if len(trials) == len(entries):
            faults += blurred_kinds(trials)
    print("\n" + ("\n".join(faults) or "Nothing is amiss."))
    sys.exit(bool(faults))


if __name__ == "__main__":
    main()
