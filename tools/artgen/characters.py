#!/usr/bin/env python3
"""Generates every skeletal armature of the game (squad, enemies, bosses, vehicle,
decorations, warning banner and hit flash) into <out>/armatures/<stem>/ (runtime
act/<stem>.*) or <out>/armatures/Particle/<stem>/ (runtime Particle/...): one SVG per
part picture and the .ExportJson that rigs and animates them.

Usage: python3 tools/artgen/characters.py --out <gen-art dir> [--only stem,stem]
       python3 tools/artgen/characters.py --poster <dir>   (review posters, see charlib/poster.py)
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


def posters(out, only):
    from charlib import poster
    files = all_files()
    if only:
        files = [f for f in files if f.stem in only]
        made = [poster.write(files, out, "selection")]
    else:
        squad_files = list(squad.files())
        heroes, partners = squad_files[:5], squad_files[5:]
        foes = [f for f in enemies.files()] if enemies else []
        made = [
            poster.write(squad_files, out, "squad_rest", zoom=3),
            poster.write(squad_files, out, "squad_attack", zoom=3, anim_index=1, t=0.03),
            # as the battle shows them (0.8) at twice the size, mixed with the infantry they fight
            poster.write(heroes + partners + [f for f in foes if f.stem in ("Enemy1", "Enemy2", "Enemy6",
                                                                            "Enemy8", "Enemy7")],
                         out, "friend_foe", zoom=2, scale=0.8, cols=8, ground="#8a7a5a"),
            poster.write([f for f in foes if f.stem in ("Enemy3", "Enemy4", "Enemy5", "Enemy9", "Enemy10",
                                                        "Enemy11", "Enemy1001")], out, "vehicles", zoom=2.5,
                         cols=4),
        ]
        if bosses:
            made.append(poster.write(list(bosses.files()), out, "bosses", zoom=1.2, cols=4))
    for m in made:
        print(m)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", help="generated art root")
    ap.add_argument("--poster", help="write enlarged review posters (PNG) to this folder instead")
    ap.add_argument("--only", default="", help="comma-separated stems to write")
    args = ap.parse_args()
    only = set(s for s in args.only.split(",") if s)
    if args.poster:
        return posters(args.poster, only)
    if not args.out:
        ap.error("--out or --poster is needed")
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
