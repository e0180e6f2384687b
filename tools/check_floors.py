#!/usr/bin/env python3
"""Checks that the code keeps its floors.

Floors, bottom to top: base -> storage -> subsystem cores (<sub>/) -> widgets ->
subsystem windows (<sub>/ui/) -> app. A file may include from its own floor and the
floors below it, never from a floor above. Windows and shared widgets hold no SQL
text: their statements live in the subsystem cores.

Usage: check_floors.py [SOURCE_DIR]. Prints each offence and exits 1 if there is one.
"""
import pathlib
import re
import sys

SUBSYSTEMS = {"accounts", "profile", "diary", "ledger", "growth", "reminders",
              "school", "dailyphoto", "firsts", "backup", "home",
              "photoimport", "album", "film"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SQL = re.compile(r'"\s*(select\s|insert\s+into\s|update\s+\w+\s+set\s|delete\s+from\s)',
                 re.IGNORECASE)


def floor_of(path):
    """The floor number of a repository-relative path, or None outside the floors."""
    parts = pathlib.PurePosixPath(path).parts
    if not parts:
        return None
    top = parts[0]
    if top == "base":
        return 0
    if top == "storage":
        return 1
    if top in SUBSYSTEMS:
        return 4 if len(parts) > 1 and parts[1] == "ui" else 2
    if top == "widgets":
        return 3
    if top == "app":
        return 5
    return None


def check(root):
    offences = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or "build" in source.relative_to(root).parts[:1]:
            continue
        relative = source.relative_to(root).as_posix()
        own = floor_of(relative)
        if own is None:
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if match:
                target = floor_of(match.group(1))
                if target is not None and target > own:
                    offences.append(f"{relative}:{number}: includes {match.group(1)} from a floor above")
            if own >= 3 and SQL.search(line):
                offences.append(f"{relative}:{number}: SQL text in a window or widget")
    return offences


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    offences = check(root)
    for offence in offences:
        print(offence)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
