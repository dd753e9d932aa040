#!/usr/bin/env python3
"""Writes the README's example of the built-in player's JSON line from a real run, so
it never drifts from what the program prints.

    python3 tools/docs/readme_example.py --build build           # rewrite README.md
    python3 tools/docs/readme_example.py --build build --check   # exit 1 when stale
"""

import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The command as the README shows it; the run gets its own scratch data folder.
COMMAND = "build/squadline --headless --level 1 --autoplay --seed 1 --data-dir /tmp/sq"
WIDTH = 90


def wrap(line):
    """The JSON line broken after commas, continuation lines indented by one space."""
    out, cur = [], ""
    for part in line.replace(",", ",\n").split("\n"):
        if cur and len(cur) + len(part) > WIDTH:
            out.append(cur)
            cur = " "
        cur += part
    out.append(cur)
    return out


def run_example(build):
    args = COMMAND.split()
    args[0] = os.path.join(build, "squadline")
    with tempfile.TemporaryDirectory() as data:
        args[args.index("--data-dir") + 1] = data
        args += ["--assets", os.path.join(build, "assets")]
        res = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=600)
    lines = [l for l in res.stdout.splitlines() if l.startswith("{")]
    if res.returncode != 0 or len(lines) != 1:
        sys.exit("readme_example: the example run failed (exit %d): %s" % (res.returncode, res.stdout[-300:]))
    return wrap(lines[0])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    ap.add_argument("--check", action="store_true")
    opt = ap.parse_args()
    with open(opt.readme, encoding="utf-8") as fh:
        text = fh.read().split("\n")
    try:
        at = text.index(COMMAND)
        end = text.index("```", at)
    except ValueError:
        sys.exit("readme_example: %s has no block starting with '%s'" % (opt.readme, COMMAND))
    example = run_example(opt.build)
    fresh = text[: at + 1] + example + text[end:]
    if fresh == text:
        return 0
    if opt.check:
        print("README.md's example JSON is stale; run python3 tools/docs/readme_example.py. It prints:")
        print("\n".join(example))
        return 1
    with open(opt.readme, "w", encoding="utf-8") as fh:
        fh.write("\n".join(fresh))
    print("README.md: example JSON written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
