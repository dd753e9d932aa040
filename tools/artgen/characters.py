#!/usr/bin/env python3
"""Generates every skeletal armature of the game (squad, enemies, bosses, vehicle,
decorations, warning banner and hit flash) into <out>/armatures/<stem>/ (runtime
act/<stem>.*) or <out>/armatures/Particle/<stem>/ (runtime Particle/...): one SVG per
part picture and the .ExportJson that rigs and animates them.

Usage: python3 tools/artgen/characters.py --out <gen-art dir> [--only stem,stem]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from charlib import squad  # noqa: E402

try:  # the rest of the cast is added as it is drawn
    from charlib import enemies
except ImportError:
    enemies = None
try:
    from charlib import bosses
except ImportError:
    bosses = None
try:
    from charlib import misc
except ImportError:
    misc = None


def all_files():
    out = list(squad.files())
    for mod in (enemies, bosses, misc):
        if mod is not None:
            out.extend(mod.files())
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True, help="generated art root")
    ap.add_argument("--only", default="", help="comma-separated stems to write")
    args = ap.parse_args()
    only = set(s for s in args.only.split(",") if s)
    stems = set()
    for f in all_files():
        key = (f.folder, f.stem)
        if key in stems:
            raise SystemExit("stem %s defined twice" % f.stem)
        stems.add(key)
        if only and f.stem not in only:
            continue
        f.write(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
