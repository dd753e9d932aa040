#!/usr/bin/env python3
"""Runs every tools/artgen/*.py generator into --out, but only when something under
tools/artgen/ changed since the last complete run (a content stamp in --stamp).
The output folder is emptied first, so a frame a generator stops drawing disappears."""
import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys


def tree_hash(folder):
    h = hashlib.sha256(b"artgen-1")
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = sorted(d for d in dirnames if d != "__pycache__")
        for name in sorted(filenames):
            if name.endswith(".pyc"):
                continue
            path = os.path.join(dirpath, name)
            h.update(os.path.relpath(path, folder).encode() + b"\0")
            with open(path, "rb") as f:
                h.update(f.read())
            h.update(b"\0")
    return h.hexdigest()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--generators", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--strict", action="store_true")
    args = ap.parse_args()

    gens = []
    if os.path.isdir(args.generators):
        gens = sorted(os.path.join(args.generators, n) for n in os.listdir(args.generators)
                      if n.endswith(".py") and os.path.isfile(os.path.join(args.generators, n)))
    digest = tree_hash(args.generators) if os.path.isdir(args.generators) else "none"
    try:
        with open(args.stamp) as f:
            if f.read().strip() == digest and os.path.isdir(args.out):
                return 0
    except OSError:
        pass

    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out, exist_ok=True)

    def run(gen):
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        p = subprocess.run([sys.executable, gen, "--out", args.out], capture_output=True, text=True,
                           env=env, cwd=os.path.dirname(os.path.dirname(args.generators)))
        return gen, p.returncode, p.stdout + p.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for gen, rc, out in pool.map(run, gens):
            if rc != 0:
                failed += 1
                tag = "error" if args.strict else "warning"
                sys.stderr.write(f"{tag}: artgen: {os.path.basename(gen)} failed ({rc}):\n{out}\n")
    os.makedirs(os.path.dirname(args.stamp) or ".", exist_ok=True)
    with open(args.stamp, "w") as f:
        # A failed generator reruns next time, once it is mended.
        f.write((digest if failed == 0 else "incomplete") + "\n")
    print(f"artgen: {len(gens)} generator(s) run, {failed} failed")
    return 1 if failed and args.strict else 0


if __name__ == "__main__":
    sys.exit(main())
