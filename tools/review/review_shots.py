#!/usr/bin/env python3
"""Review screenshots of the look: every layout, a battle on each of the four grounds
at several moments, every level at its busiest moment, the daily reward in its
claimed states, crisp text in a window twice the design size, the start screen and a
battle at fractional scales (seams) and in windows of other shapes (letterbox),
Chinese text wrapped in narrow boxes, the menu screens in the states a player meets
them (when the menus' test program is built), and enlarged posters of the characters.

    python3 tools/review/review_shots.py --build build [--out build/review] [--levels 1-32]

(also `cmake --build build --target review_shots`). Prints every file it writes; a
shot the game fails to write is reported and makes the run fail.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# Not an art generator: it runs the built game, so it lives outside tools/artgen/,
# whose every script the asset build runs before anything is built.
ARTGEN = os.path.join(os.path.dirname(HERE), "artgen")

# Battle moments (frames at 60 per second) worth a look on each ground.
BATTLE_FRAMES = (300, 900, 1800)
# The built-in player's seed for every battle shot, so a review is repeatable.
AUTOPLAY_SEED = 7
# The endless mode has no end of its own: its busiest moment within this many frames.
ENDLESS_FRAMES = 7200


def run(cmd, out_png, failures, made):
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    if res.returncode != 0 or not os.path.exists(out_png):
        failures.append("%s (exit %d): %s" % (out_png, res.returncode, res.stdout.strip().splitlines()[-1:]))
        return
    made.append(out_png)


def claimed_layouts(assets, scratch):
    """Copies of the daily reward's layout showing what the panel shows after claims
    (the panel dims claimed cards from code; the copies tint them the same way)."""
    src = os.path.join(assets, "ui", "meiri.ExportJson")
    if not os.path.exists(src):
        return []
    out = []
    for name, claimed, today, button in (("meiri_day3", (1, 2), 3, True), ("meiri_claimed", (1, 2, 3, 8), None, False)):
        with open(src, encoding="utf-8") as fh:
            doc = json.load(fh)
        panel = doc["root"]["children"][1]
        kids = {k.get("name"): k for k in panel.get("children", [])}

        def dim(w):
            w["color"] = [120, 120, 120]
            for c in w.get("children", []):
                dim(c)
        for i in claimed:
            if "lingqu_%d" % i in kids:
                kids["lingqu_%d" % i]["visible"] = True
            if "tian_%d" % i in kids:
                dim(kids["tian_%d" % i])
        if today:
            for key in ("guang_%d" % today, "guang_8"):
                if key in kids:
                    kids[key]["visible"] = True
        if "Button_lingqu" in kids:
            kids["Button_lingqu"]["visible"] = button
        if "yilingqu" in kids:
            kids["yilingqu"]["visible"] = not button
        rel = "ui/review_%s.ExportJson" % name
        with open(os.path.join(scratch, rel), "w", encoding="utf-8") as fh:
            json.dump(doc, fh, ensure_ascii=False)
        out.append((name, rel))
    return out


# Fractional window sizes, where pieces of one picture used to miss each other.
SCALES = ("0.75", "1.2", "1.33", "1.5", "2.25")
# Windows of other shapes than the picture's: it keeps its proportions between bars.
WINDOW_SIZES = ("1280x1024", "720x1600", "900x600")
# Sentences whose marks meet line ends in narrow boxes.
WRAPPED = (
    "拖动手指带领英雄前进，武器会自动开火。救出笼中的战友，最多十人组成阵型！",
    "金币、钻石、勋章：都在商店里（每日更新）。「火力全开」，冲啊。",
)


def wrap_layout(assets, scratch):
    """A review layout: the sentences above in boxes of several widths."""
    with open(os.path.join(assets, "ui", "qiming.ExportJson"), encoding="utf-8") as fh:
        doc = json.load(fh)
    kids = [{"type": "Panel", "name": "di", "width": 480, "height": 800,
             "backgroundColor": [40, 46, 36], "backgroundOpacity": 255}]
    # Each sentence in a column of its own, one box width a row; a red rule marks the
    # box's right edge.
    for row, width in enumerate((150, 190, 220)):
        top = 780 - row * 260
        for col, text in enumerate(WRAPPED):
            left = 10 + col * 240
            kids.append({"type": "Text", "name": "wrap_%d_%d" % (width, col), "x": left, "y": top,
                         "anchorX": 0, "anchorY": 1, "text": text, "fontSize": 20, "areaWidth": width})
            kids.append({"type": "Panel", "name": "edge_%d_%d" % (width, col), "x": left + width, "y": top - 240,
                         "width": 1, "height": 240, "backgroundColor": [200, 80, 60], "backgroundOpacity": 255})
    doc["root"] = {"type": "Panel", "name": "Panel_wrap", "width": 480, "height": 800, "children": kids}
    rel = "ui/review_wrap.ExportJson"
    with open(os.path.join(scratch, rel), "w", encoding="utf-8") as fh:
        json.dump(doc, fh, ensure_ascii=False)
    return rel


def menu_shots(build, out, failures, made):
    """The menus in the states a player meets them (naming field, leaderboard offline,
    weapon and partner pages, hover), from the menus' test program, which drives the
    real screens; a build without the tests (make run) has none of them."""
    program = os.path.join(build, "tests", "menus_tests")
    if not os.path.exists(program):
        return ["menu states: %s is not built (make test builds it)" % program]
    folder = os.path.join(out, "menus")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, SQUADLINE_SHOTS=folder, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    res = subprocess.run([program, "--gtest_filter=MenuShots.*"], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=600)
    if res.returncode != 0:
        failures.append("menu states (exit %d): %s" % (res.returncode, res.stdout.strip().splitlines()[-3:]))
        return []
    made += sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".png"))
    return []


def busiest_frame(text):
    """The frame and count from the host's "busiest frame N: C objects" line, or None."""
    for line in text.splitlines():
        if line.startswith("busiest frame "):
            head, _, tail = line[len("busiest frame "):].partition(":")
            if head.isdigit():
                return int(head), int(tail.split()[0])
    return None


def busiest_shots(base, levels, scratch, out, failures, made):
    """Each level played by the built-in player, shot at the frame where the most battle
    objects are on screen: a first run finds the frame, a second run of the same seed
    on a fresh record shoots it (and must find the same frame, or the shot is not that
    moment)."""
    notes, shots = [], []
    for level in levels:
        name = "busiest_level%02d" % level if level else "busiest_endless"
        args = ["--level", str(level), "--autoplay", "--seed", str(AUTOPLAY_SEED), "--busiest"]
        if level == 0:
            args += ["--frames", str(ENDLESS_FRAMES)]
        runs = []
        for attempt in (0, 1):
            cmd = base + args + ["--data-dir", os.path.join(scratch, "%s_%d" % (name, attempt))]
            if attempt == 1:
                png = os.path.join(out, name + ".png")
                cmd += ["--screenshot", "%s@%d" % (png, runs[0][0])]
            res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
            found = busiest_frame(res.stdout)
            if res.returncode != 0 or found is None:
                failures.append("%s (exit %d): %s" % (name, res.returncode, res.stdout.strip().splitlines()[-1:]))
                break
            runs.append(found)
        if len(runs) < 2:
            continue
        if runs[1] != runs[0]:
            failures.append("%s: the second run was busiest at frame %d, not %d" % (name, runs[1][0], runs[0][0]))
            continue
        made.append(png)
        notes.append("%s frame %d: %d objects" % (name, runs[0][0], runs[0][1]))
        shots.append((png, "%s  f%d  %d" % ("level %d" % level if level else "endless", runs[0][0], runs[0][1])))
    sheet = busiest_sheet(out, shots)
    if shots and sheet is None:
        failures.append("busiest_sheet.png could not be drawn")
    elif sheet:
        made.append(sheet)
    return notes


def busiest_sheet(out, shots):
    """One overview of the busiest shots (name, frame, count under each), so a review
    starts from a single picture; rasterised with rsvg-convert like the posters."""
    if not shots:
        return None
    cols, scale = 8, 0.3
    cw, ch = 480 * scale + 8, 800 * scale + 26
    rows = (len(shots) + cols - 1) // cols
    body = ['<rect width="%d" height="%d" fill="#202020"/>' % (cols * cw, rows * ch)]
    for i, (png, label) in enumerate(shots):
        x, y = (i % cols) * cw + 4, (i // cols) * ch + 4
        # by its name beside the sheet: librsvg reads files next to the SVG, and inline
        # copies of three dozen shots outgrow what its parser takes
        body.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" xlink:href="%s"/>'
                    % (x, y, 480 * scale, 800 * scale, os.path.basename(png)))
        body.append('<text x="%.1f" y="%.1f" font-size="11" font-family="sans-serif" fill="#eee" '
                    'text-anchor="middle">%s</text>' % (x + 240 * scale, y + 800 * scale + 15, label))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" '
           'height="%d">%s</svg>' % (cols * cw, rows * ch, "".join(body)))
    path = os.path.join(out, "busiest_sheet.svg")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(svg)
    png = path[:-4] + ".png"
    res = subprocess.run(["rsvg-convert", path, "-o", png], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    os.remove(path)
    return png if res.returncode == 0 else None


def level_list(text):
    """"1-32", "0,4,8" or "2-5,9" -> sorted level numbers."""
    out = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out.update(range(int(lo), int(hi or lo) + 1))
    bad = [n for n in out if not 0 <= n <= 32]
    if bad:
        raise SystemExit("levels run from 0 (endless) to 32, not %s" % bad)
    return sorted(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build", help="build folder (holds squadline and assets/)")
    ap.add_argument("--out", help="where the PNGs go (default BUILD/review)")
    ap.add_argument("--levels", default="0-32", help="levels shot at their busiest moment (0 the endless mode)")
    ap.add_argument("--only-busiest", action="store_true", help="skip the screens, grounds and posters")
    args = ap.parse_args()
    # The sheets and posters are SVG rasterised by librsvg's command-line tool.
    if not shutil.which("rsvg-convert"):
        print("review_shots: rsvg-convert is missing (Debian's librsvg2-bin; make test installs it)",
              file=sys.stderr)
        return 1
    levels = level_list(args.levels) if args.levels else []
    game = os.path.join(args.build, "squadline")
    assets = os.path.join(args.build, "assets")
    out = args.out or os.path.join(args.build, "review")
    os.makedirs(out, exist_ok=True)
    made, failures = [], []

    # A private copy of the asset tree, so the review layouts never land in the build's.
    scratch = tempfile.mkdtemp(prefix="squadline-review-")
    try:
        tree = os.path.join(scratch, "assets")
        shutil.copytree(assets, tree, symlinks=True)
        base = [game, "--assets", tree, "--headless"]

        if args.only_busiest:
            notes = busiest_shots(base, levels, scratch, out, failures, made)
            return report(made, failures, notes)
        layouts = sorted(f for f in os.listdir(os.path.join(tree, "ui")) if f.endswith(".ExportJson"))
        for f in layouts:
            stem = f[: -len(".ExportJson")]
            png = os.path.join(out, "screen_%s.png" % stem)
            run(base + ["--layout", "ui/" + f, "--frames", "2", "--screenshot", png], png, failures, made)
        for name, rel in claimed_layouts(tree, tree):
            png = os.path.join(out, "screen_%s.png" % name)
            run(base + ["--layout", rel, "--frames", "2", "--screenshot", png], png, failures, made)
        for stem in ("kaishi", "meiri"):  # text at twice the pixels per point
            png = os.path.join(out, "screen_%s_2x.png" % stem)
            run(base + ["--scale", "2", "--layout", "ui/%s.ExportJson" % stem, "--frames", "2", "--screenshot", png],
                png, failures, made)

        png = os.path.join(out, "screen_wrap.png")
        run(base + ["--layout", wrap_layout(tree, tree), "--frames", "2", "--screenshot", png], png, failures, made)
        # The first screen and a battle at fractional scales, and in windows of other shapes.
        for tag, how in [("scale_" + s, ["--scale", s]) for s in SCALES] + \
                         [("window_" + s, ["--size", s]) for s in WINDOW_SIZES]:
            png = os.path.join(out, "%s_start.png" % tag)
            run(base + how + ["--seed", str(AUTOPLAY_SEED), "--data-dir", os.path.join(scratch, "s" + tag),
                              "--frames", "200", "--screenshot", png], png, failures, made)
            png = os.path.join(out, "%s_battle.png" % tag)
            run(base + how + ["--level", "1", "--autoplay", "--seed", str(AUTOPLAY_SEED), "--data-dir",
                              os.path.join(scratch, "b" + tag), "--frames", "400", "--screenshot", png],
                png, failures, made)

        # Levels 1 to 4 run on grounds 1 to 4; the built-in player plays (and answers
        # the tutorial a new record starts with, which would cover the ground).
        for level in (1, 2, 3, 4):
            for frame in BATTLE_FRAMES:
                png = os.path.join(out, "battle_ground%d_f%d.png" % (level, frame))
                data = os.path.join(scratch, "data%d_%d" % (level, frame))
                run(base + ["--level", str(level), "--autoplay", "--seed", str(AUTOPLAY_SEED), "--data-dir", data,
                            "--frames", str(frame), "--screenshot", "%s@%d" % (png, frame)], png, failures, made)
        notes = busiest_shots(base, levels, scratch, out, failures, made)
        notes += menu_shots(args.build, out, failures, made)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    res = subprocess.run([sys.executable, os.path.join(ARTGEN, "characters.py"), "--poster",
                          os.path.join(out, "posters")], stdout=subprocess.PIPE, text=True)
    if res.returncode == 0:
        made += [line for line in res.stdout.splitlines() if line.endswith(".png")]
    else:
        failures.append("posters (exit %d)" % res.returncode)

    return report(made, failures, notes)


def report(made, failures, notes):
    for m in made:
        print(m)
    for n in notes:
        print(n)
    for f in failures:
        print("FAILED: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
