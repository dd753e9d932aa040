#!/usr/bin/env python3
"""Checks every quoted #include against the layers of the build.

The code is built as a stack of libraries (docs/architecture.md draws it). A file
belongs to the room of the longest prefix below that matches its path; a room
belongs to one layer. An include is allowed when it stays in its room, goes to a
room lower in the same layer, or goes to a layer that the including layer uses
(directly or through the layers it uses). Rooms listed together in one tuple are
one world and may include each other.

  tools/layers/check_layers.py [--root DIR] [--graph]

Exits 1 and lists each include that runs against the layers; --graph prints the
include counts between rooms instead.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

# (layer, rooms from the bottom up, layers it uses). A room is a path prefix
# without extension: a folder ("engine/scene") or one file pair
# ("game/shell/LoadPic").
LAYERS = [
    # Plain formats the game and the ranking server both read: the player record's
    # stored block (a run ticket carries one) and the simulation's version. Headers
    # of plain structs and constants, including nothing of ours.
    ("formats", ["game/record/SaveBlock", "game/replay/ReplayVersion"], []),
    # The engine's core: files and formats, no SDL. Linked by the asset tools and
    # the server too.
    ("eng_core", ["engine/base", "engine/platform/FileUtils", "engine/json",
                  "engine/render/Plist", "engine/render/SpriteSheet",
                  "engine/anim/ArmatureData", "engine/anim/ArmatureReader"], []),
    # The engine over SDL. The scene graph reaches the director through
    # scene/SceneServices, the action system never names a concrete action.
    ("eng", ["engine/platform", "engine/render", "engine/input", "engine/audio",
             "engine/sched", "engine/scene", "engine/actions", "engine/anim",
             "engine/app", "engine/ui"], ["eng_core"]),
    # The game from the bottom: tables and the player record.
    ("game_data", ["game/game_version", "game/analytics", "game/data", "game/record"], ["eng", "formats"]),
    # Services the world and the screens use: sound, the toast, the picture cache,
    # the ranking client.
    ("game_services", ["game/audio", "game/widgets", "game/shell/LoadPic", "game/ranking"],
     ["game_data"]),
    # The battle world: the battle and the squad are one world.
    ("game_world", [("game/battle", "game/squad")], ["game_services"]),
    # What the player looks at and taps: the menus, then the battle's interface.
    ("game_ui", ["game/menus", "game/battle_ui"], ["game_world"]),
    # Start-up and the scenes.
    ("game_shell", ["game/shell"], ["game_ui"]),
    # What drives the game from outside: replays, the built-in player, review tools.
    ("game_tools", ["game/replay", "game/autoplay", "game/review"], ["game_shell"]),
    # The ranking server's library: no game inside.
    ("rank", ["server"], ["eng_core", "formats"]),
    # The verifier's runner: the game's simulation behind the server's wire.
    ("verifier", ["server/RunCheck", "server/verify_main"], ["game_tools", "rank"]),
    # The asset build's programs.
    ("asset_tools", ["tools/assetc", "tools/sfx", "tools/validate", "tools/levelgen",
                     "tools/artgen", "tools/manifest"], ["eng_core"]),
    # Hosts. The phone's bridge carries the game, not the tools that drive it.
    ("jni", ["platform/jni"], ["game_shell"]),
    ("desktop", ["platform/desktop"], ["game_tools"]),
    # The browser page: the desktop host's code under a page of its own.
    ("web", ["platform/web"], ["desktop"]),
    # Tests and benchmarks sit on top; their shared helpers are tests/support.
    ("test_support", ["tests/support"], ["desktop", "verifier", "jni", "asset_tools"]),
    ("tests", ["tests"], ["test_support"]),
    ("bench", ["bench"], ["test_support"]),
]

# Quoted includes resolve against the including file's folder, then these roots.
INCLUDE_ROOTS = ["", "game", "server", "tests/support"]
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rooms():
    """room prefix -> (layer index, rank in layer)"""
    table = {}
    for li, (_, layer_rooms, _) in enumerate(LAYERS):
        for rank, entry in enumerate(layer_rooms):
            for room in entry if isinstance(entry, tuple) else (entry,):
                table[room] = (li, rank)
    return table


def uses_closure():
    index = {name: i for i, (name, _, _) in enumerate(LAYERS)}
    closure = []
    for name, _, uses in LAYERS:
        seen, todo = set(), [index[u] for u in uses]
        while todo:
            i = todo.pop()
            if i not in seen:
                seen.add(i)
                todo.extend(index[u] for u in LAYERS[i][2])
        closure.append(seen)
    return closure


def room_of(path, table):
    stem = os.path.splitext(path)[0]
    best = None
    for room in table:
        if stem == room or stem.startswith(room + "/"):
            if best is None or len(room) > len(best):
                best = room
    return best


def tracked_sources(root):
    """The sources git tracks; outside a checkout, every source of the code's folders."""
    try:
        out = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=True).stdout
        paths = out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        paths = []
        for top in ("engine", "game", "platform", "server", "tools", "tests", "bench"):
            for d, _, names in os.walk(os.path.join(root, top)):
                paths += [os.path.relpath(os.path.join(d, n), root) for n in names]
    return sorted(p for p in paths if p.endswith(SOURCE_SUFFIXES))


def resolve(root, path, name, known):
    for base in [os.path.dirname(path)] + INCLUDE_ROOTS:
        cand = os.path.normpath(os.path.join(base, name))
        if cand in known:
            return cand
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap.add_argument("--graph", action="store_true", help="print include counts between rooms")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    table = rooms()
    closure = uses_closure()
    files = tracked_sources(root)
    known = set(files)
    edges = collections.Counter()
    bad = []
    unplaced = set()
    for path in files:
        src = room_of(path, table)
        if src is None:
            unplaced.add(path)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1), known)
                if target is None:
                    continue
                dst = room_of(target, table)
                if dst is None:
                    unplaced.add(target)
                    continue
                if dst == src:
                    continue
                edges[(src, dst)] += 1
                (sl, sr), (dl, dr) = table[src], table[dst]
                ok = (sl == dl and dr <= sr) or dl in closure[sl]
                # Tests keep to their own area; only tests/support is shared.
                if ok and dst.startswith("tests/") and dst != "tests/support" and \
                        not src.startswith("tests/"):
                    ok = False
                if not ok:
                    bad.append(f"{path}:{lineno}: {src} ({LAYERS[sl][0]}) includes {target} "
                               f"({dst}, {LAYERS[dl][0]})")
    if args.graph:
        for (a, b), n in sorted(edges.items()):
            print(f"{a:32s} -> {b:32s} {n}")
        return 0
    for path in sorted(unplaced):
        print(f"{path}: in no room of tools/layers/check_layers.py", file=sys.stderr)
    for line in bad:
        print(line, file=sys.stderr)
    if bad or unplaced:
        print(f"layers: {len(bad)} include(s) against the layers, {len(unplaced)} file(s) in no room",
              file=sys.stderr)
        return 1
    print(f"layers: {len(files)} files, {sum(edges.values())} includes across rooms, none against the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
