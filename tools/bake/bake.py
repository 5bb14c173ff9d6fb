#!/usr/bin/python3
"""Turns the sources under ASSETS into what the game loads: texture atlases, sounds and an index of the configuration
documents."""

import argparse
import sys
from pathlib import Path

import cache
import configs
import luts
import pictures
import rigs

STAMP = ".baked"


def fingerprint(files):
    return cache.digest(sorted((str(file), file.stat().st_size, file.stat().st_mtime_ns) for file in files)).encode()


def bake(assets, out):
    stamp = out / STAMP
    sources = fingerprint([*Path(__file__).parent.glob("*.py"), *assets.rglob("*.*")])
    if stamp.exists() and stamp.read_bytes() == sources + fingerprint(out.rglob("[!.]*.*")):
        return
    import sounds  # Imported late: it takes longer to load than a whole run that finds nothing changed.

    pictures.bake(assets, out)
    luts.bake(assets, out)
    rigs.bake(assets, out)
    configs.bake(assets, out)
    sounds.bake(assets, out)
    cache.write_if_changed(stamp, sources + fingerprint(out.rglob("[!.]*.*")))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("assets", type=Path)
    parser.add_argument("out", type=Path)
    arguments = parser.parse_args()
    try:
        bake(arguments.assets, arguments.out)
    except cache.BakeError as error:
        sys.exit(f"error: {error}")


if __name__ == "__main__":
    main()
