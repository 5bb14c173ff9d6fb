#!/usr/bin/env python3
"""Breaks a process's resident memory down by mapping, from a copy of /proc/PID/smaps.

    tools/memory_by_mapping.py FILE.smaps [more.smaps ...]

Prints, for each file, the resident megabytes of the heap, of anonymous mappings (large blocks of the heap, the
graphics library's textures and surfaces), of each shared library, and the total.
"""
import collections
import re
import sys


def resident_by_mapping(path):
    totals = collections.Counter()
    name = None
    with open(path) as smaps:
        for line in smaps:
            header = re.match(r'^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$', line)
            if header:
                name = header.group(1).strip() or '[anonymous]'
                if name.startswith('/'):
                    name = name.rsplit('/', 1)[-1]
                continue
            if line.startswith('Rss:'):
                totals[name] += int(line.split()[1])
    return totals


def main(paths):
    for path in paths:
        totals = resident_by_mapping(path)
        print(f'{path}: {sum(totals.values()) / 1024:.1f} MB resident')
        for name, kilobytes in totals.most_common(12):
            print(f'  {kilobytes / 1024:8.1f}  {name}')


if __name__ == '__main__':
    main(sys.argv[1:])
