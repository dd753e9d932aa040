#!/usr/bin/env python3
"""Battle art: one-shot effects, pickups, player and enemy bullets, enemy-side frames,
the four scrolling grounds and the flamethrower's particle picture.

Writes SVG sources below --out (the build's gen-art root):
  atlases/EffectOnce/  EffO_<kind>_<frame>.svg     (25 kinds)
  atlases/GameItem/    GI_<kind>_<frame>.svg        (7 kinds)
  atlases/Bullet/      Bullet<kind>_<frame>.svg, Bullet_Item.svg
  atlases/BulletMon/   BulletMon<kind>_<frame>.svg
  atlases/Enemy/       obstacles, shadow, life bars, turret, rocket, markers, red line
  pictures/Pic/        Map1.jpg.svg … Map4.jpg.svg
  pictures/Particle/   penhuo1.png.svg
Output is deterministic; files whose text is unchanged are not rewritten, and files
this generator wrote before but no longer makes are removed.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fxlib import bullets, effects, enemy, grounds, pickups  # noqa: E402

MANIFEST = ".battlefx.manifest"


def outputs():
    for name, text in effects.build():
        yield f"atlases/EffectOnce/{name}.svg", text
    for name, text in pickups.build():
        yield f"atlases/GameItem/{name}.svg", text
    for name, text in bullets.build_player():
        yield f"atlases/Bullet/{name}.svg", text
    for name, text in bullets.build_enemy():
        yield f"atlases/BulletMon/{name}.svg", text
    for name, text in enemy.build():
        yield f"atlases/Enemy/{name}.svg", text
    for name, text in grounds.build():
        yield f"pictures/Pic/{name}.svg", text
    yield "pictures/Particle/penhuo1.png.svg", bullets.flame_particle()


def write_all(out, only=None):
    made = []
    for rel, text in outputs():
        if only and not any(rel.startswith(o) for o in only):
            continue
        made.append(rel)
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        try:
            with open(path, encoding="utf-8") as fh:
                if fh.read() == text:
                    continue
        except OSError:
            pass
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
    if only:
        return made
    man = os.path.join(out, MANIFEST)
    try:
        with open(man, encoding="utf-8") as fh:
            old = set(fh.read().split())
    except OSError:
        old = set()
    for rel in sorted(old - set(made)):
        try:
            os.remove(os.path.join(out, rel))
        except OSError:
            pass
    with open(man, "w", encoding="utf-8") as fh:
        fh.write("\n".join(sorted(made)) + "\n")
    return made


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="generated art root (gen-art)")
    ap.add_argument("--only", action="append", help="write only paths with this prefix (preview)")
    args = ap.parse_args()
    made = write_all(args.out, args.only)
    print(f"battlefx: {len(made)} files")


if __name__ == "__main__":
    main()
