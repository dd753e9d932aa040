#!/usr/bin/env python3
"""Menu and HUD art: the UI kit (Public), menu frames (MenuUi, MenuMo), HUD frames (GameUi) and the
full-screen pictures under Pic/ (all but the battle grounds Pic/Map*.jpg).

    python3 tools/artgen/menus.py --out <build>/gen-art      write the SVG sources
    python3 tools/artgen/menus.py --doc                      print the frame tables of docs/art/ui-kit.md
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from uilib import registry  # noqa: E402
from uilib import public, menuui, menumo, gameui, pictures  # noqa: E402,F401


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out")
    ap.add_argument("--doc", action="store_true")
    a = ap.parse_args()
    if a.doc:
        sys.stdout.write(registry.markdown_tables())
        return 0
    if not a.out:
        ap.error("--out is required")
    registry.write_all(a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
