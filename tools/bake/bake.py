#!/usr/bin/python3
"""Turns the sources under ASSETS into what the game loads: texture atlases and sounds."""

import argparse
import sys
from pathlib import Path

import pictures
import sounds
from cache import BakeError


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("assets", type=Path)
    parser.add_argument("out", type=Path)
    arguments = parser.parse_args()
    try:
        pictures.bake(arguments.assets, arguments.out)
        sounds.bake(arguments.assets, arguments.out)
    except BakeError as error:
        sys.exit(f"error: {error}")


if __name__ == "__main__":
    main()
