#!/usr/bin/env python3
"""Level schedule generator.

Turns the per-level design (levels.txt) into the spawn schedules the game reads:
map/map_guan_1.json .. map_guan_32.json (positional rows) and json/EnemyBorn.json
(the endless mode, keyed rows). Enemy, group and boss names are the "name" keys of
the hand-written tables in assets/json. The output is a pure function of the design
and the tables: the same inputs always give byte-identical files.

Also writes a report (rows and full score per schedule, row counts of the tables)
that the data tests compare against what the game loads.

    levelgen.py --design levels.txt --tables assets/json --out build/assets --report report.json
"""

import argparse
import json
import math
import os
import shlex
import sys

TOP = 860.0        # where rows enter (the screen is 800 high)
BOTTOM = -140.0    # below -99 an enemy has left the field
GROUND = 50.0      # ground speed: a row moving down at it stays put on the ground
X_MIN, X_MAX = 40.0, 440.0
MAX_ROWS = 2500
MIN_STEP = 0.5     # rows closer than this are pushed apart
# The win comes as soon as the last row has fired and no pickup is left; enemies still
# walking do not hold it. A level without a boss therefore ends on an empty row this
# long after its last wave, or that wave could never be shot and three stars (the full
# score) would be out of reach.
WAVE_TAIL = 8.0


class DesignError(Exception):
    pass


class Rng:
    """xorshift32, so the output never depends on the Python version."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self, a, b):
        return a + (b - a) * (self.next() / 4294967296.0)

    def pick(self, items):
        return items[self.next() % len(items)]

    def weighted(self, pairs):
        total = sum(w for _, w in pairs)
        x = self.next() % total
        for item, w in pairs:
            if x < w:
                return item
            x -= w
        return pairs[-1][0]


def load_table(path):
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)
    if not isinstance(rows, list):
        raise DesignError("%s: the root must be an array" % path)
    return rows


class Tables:
    def __init__(self, folder):
        self.folder = folder
        self.enemies = load_table(os.path.join(folder, "EnemyAtt.json"))
        self.teams = load_table(os.path.join(folder, "EnemyTeam.json"))
        self.boss_rows = load_table(os.path.join(folder, "Boss.json"))
        self.enemy_no = {r["name"]: i + 1 for i, r in enumerate(self.enemies)}
        self.team_no = {r["name"]: i + 1 for i, r in enumerate(self.teams)}
        self.boss_no = {}
        self.bosses = []
        for i in range(0, len(self.boss_rows) - len(self.boss_rows) % 3, 3):
            group = self.boss_rows[i:i + 3]
            self.boss_no[group[0]["name"]] = 10001 + i // 3
            self.bosses.append(group)

    def enemy(self, name):
        if name not in self.enemy_no:
            raise DesignError("unknown enemy '%s'" % name)
        return self.enemy_no[name], self.enemies[self.enemy_no[name] - 1]

    def team(self, name):
        if name not in self.team_no:
            raise DesignError("unknown group '%s'" % name)
        return self.team_no[name], self.teams[self.team_no[name] - 1]

    def boss(self, name):
        if name not in self.boss_no:
            raise DesignError("unknown boss '%s'" % name)
        return self.boss_no[name]

    def row_score(self, row):
        """The game's full-score rule for one schedule row."""
        monster, team = row["monster"], row["team"]
        if team <= 0:
            return 0
        if monster <= 10000:
            if not 1 <= monster <= len(self.enemies) or not 1 <= team <= len(self.teams):
                return 0
            return int(self.enemies[monster - 1].get("score", 0)) * int(self.teams[team - 1].get("amount", 0))
        group = self.bosses[monster - 10001]
        phases = sum(1 for p in group if p.get("life", 0) > 0)
        return sum(int(p.get("score", 0)) for p in group[:phases])


# ---- paths: where a row enters, where its two legs end and how fast it walks ----

def kind_of(enemy):
    res = enemy["resID"]
    if res == 1001:
        return "cage"
    if res == 1002:
        return "plane"
    if res == 1003:
        return "bomber"
    if res >= 1100:
        return "ground"
    return {1: "infantry", 2: "infantry", 3: "vehicle", 4: "vehicle", 5: "ground", 6: "infantry",
            7: "infantry", 8: "sniper", 9: "air", 10: "ground", 11: "infantry"}[(res + 10) % 11 + 1]


def group_span(team):
    n = max(1, min(int(team["amount"]), 5))
    return (n - 1) * float(team["x"])


def lane(rng, team, x=None):
    span = group_span(team)
    lo = X_MIN - min(0.0, span)
    hi = X_MAX - max(0.0, span)
    if x is not None:
        return min(max(x, lo), hi)
    return round(rng.uniform(lo, hi) / 10.0) * 10.0


def make_path(kind, rng, team, opts):
    """Returns (start, end1, speed1, end2, speed2)."""
    x = lane(rng, team, float(opts["x"]) if "x" in opts else None)
    if kind in ("ground", "plane"):
        # Fixed to the ground: one leg straight down at the ground speed.
        end = (x, BOTTOM)
        return (x, TOP), end, GROUND, end, GROUND
    if kind == "vehicle":
        stop = float(opts.get("stop", rng.uniform(420, 520)))
        return (x, TOP + 20), (x, round(stop)), float(opts.get("in", 75)), (x, BOTTOM - 20), float(opts.get("walk", 42))
    if kind == "air":
        side = opts.get("from", rng.pick(["left", "right"]))
        sx = -80.0 if side == "left" else 560.0
        ex = 480.0 - x
        stop = float(opts.get("stop", rng.uniform(520, 620)))
        return (sx, 720.0), (x, round(stop)), float(opts.get("in", 140)), (ex, BOTTOM), float(opts.get("walk", 55))
    if kind == "sniper":
        stop = float(opts.get("stop", rng.uniform(620, 700)))
        return (x, TOP), (x, round(stop)), float(opts.get("in", 120)), (x, BOTTOM), float(opts.get("walk", 30))
    if kind == "bomber":
        return (x, TOP), (x, BOTTOM), float(opts.get("in", 160)), (x, BOTTOM), 160.0
    # infantry and cages: walk in, then advance slowly while firing.
    stop = float(opts.get("stop", rng.uniform(470, 620)))
    drift = float(opts.get("drift", rng.pick([-50.0, -30.0, 0.0, 30.0, 50.0])))
    x2 = min(max(x + drift, X_MIN - min(0.0, group_span(team))), X_MAX - max(0.0, group_span(team)))
    walk = float(opts.get("walk", 45 if kind == "cage" else 38))
    return (x, TOP), (x, round(stop)), float(opts.get("in", 110)), (x2, BOTTOM), walk


def make_row(tables, rng, time, enemy_name, team_name, opts):
    monster, enemy = tables.enemy(enemy_name)
    kind = kind_of(enemy)
    if kind == "plane":
        team_no = 0  # a row without a group sends the bomb plane
        team = {"amount": 1, "x": 0, "y": 0}
    else:
        team_no, team = tables.team(team_name)
    start, end1, s1, end2, s2 = make_path(kind, rng, team, opts)
    return {"time": time, "monster": monster, "team": team_no, "star": start, "end1": end1, "speed1": s1,
            "frame1": 0, "attack1": float(opts.get("fire", 0)), "end2": end2, "speed2": s2, "frame2": 0,
            "attack2": 0.0, "what": "%s/%s" % (enemy_name, team_name if team_no else "-")}


def boss_row(tables, time, name):
    return {"time": time, "monster": tables.boss(name), "team": 1, "star": (240.0, 1000.0),
            "end1": (240.0, 610.0), "speed1": 80.0, "frame1": 0, "attack1": 0.0, "end2": (240.0, 610.0),
            "speed2": 80.0, "frame2": 0, "attack2": 0.0, "what": "boss " + name}


def empty_row(time):
    # Spawns nothing; the row before it (the last wave, or a boss) gets a finite interval.
    return {"time": time, "monster": 0, "team": 0, "star": (240.0, TOP), "end1": (240.0, BOTTOM),
            "speed1": GROUND, "frame1": 0, "attack1": 0.0, "end2": (240.0, BOTTOM), "speed2": GROUND,
            "frame2": 0, "attack2": 0.0, "what": "end"}


# ---- the design file ----

def parse_opts(tokens):
    opts = {}
    for t in tokens:
        if "=" not in t:
            raise DesignError("expected key=value, got '%s'" % t)
        k, v = t.split("=", 1)
        opts[k] = v
    return opts


def parse_range(text):
    a, _, b = text.partition("-")
    return float(a), float(b or a)


# What the autoplayer's results must stay inside (tools/curve --check); the schedules
# do not depend on it. Win rates are 0..1, stars 0..3.
TARGET_LIMITS = {"strong": 1.0, "weak": 1.0, "stars": 3.0, "weak_stars": 3.0}


def parse_target(tokens, where):
    target = {}
    for key, text in parse_opts(tokens).items():
        if key not in TARGET_LIMITS:
            raise DesignError("%s: unknown target '%s' (known: %s)" % (where, key, ", ".join(sorted(TARGET_LIMITS))))
        try:
            lo, hi = parse_range(text)
        except ValueError:
            raise DesignError("%s: target %s=%s is not a range A-B" % (where, key, text))
        if not 0 <= lo <= hi <= TARGET_LIMITS[key]:
            raise DesignError("%s: target %s=%s must lie within 0-%g, low end first" % (where, key, text, TARGET_LIMITS[key]))
        target[key] = (lo, hi)
    return target


# What the campaigns must come to (tools/curve --check), one line per goal, each a
# band per kind of campaign: the levels it wins in order, its battles over the strong
# campaign's, its longest run of battles for gold, the share of its gold unspent on
# entering level 32; "bosses harder" asks every boss level to play harder than both
# its neighbours. The schedules do not depend on it.
CAMPAIGN_GOALS = {"levels_won": 32.0, "battles": 100.0, "grind": 1000.0, "unspent": 1.0}
CAMPAIGN_KINDS = ("strong", "weak", "frugal")


def parse_goal(head, tokens, where):
    goal = {}
    for key, text in parse_opts(tokens).items():
        if key not in CAMPAIGN_KINDS:
            raise DesignError("%s: %s: unknown campaign '%s' (known: %s)" % (where, head, key, ", ".join(CAMPAIGN_KINDS)))
        try:
            lo, hi = parse_range(text)
        except ValueError:
            raise DesignError("%s: %s %s=%s is not a range A-B" % (where, head, key, text))
        if not 0 <= lo <= hi <= CAMPAIGN_GOALS[head]:
            raise DesignError("%s: %s %s=%s must lie within 0-%g, low end first" % (where, head, key, text, CAMPAIGN_GOALS[head]))
        goal[key] = (lo, hi)
    return goal


def parse_design(path):
    blocks = []
    cur = None
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            try:
                tok = shlex.split(line)
            except ValueError as e:
                raise DesignError("%s:%d: %s" % (path, lineno, e))
            head = tok[0]
            if head in ("level", "endless", "campaign"):
                if cur is not None:
                    raise DesignError("%s:%d: missing 'end'" % (path, lineno))
                cur = {"kind": head, "number": int(tok[1]) if head == "level" else 0,
                       "title": tok[2] if head == "level" and len(tok) > 2 else (tok[1] if len(tok) > 1 else ""),
                       "rows": [], "waves": [], "line": lineno, "goals": {}}
            elif head == "end":
                blocks.append(cur)
                cur = None
            elif cur is None:
                raise DesignError("%s:%d: '%s' outside a block" % (path, lineno, head))
            elif cur["kind"] == "campaign":
                where = "%s:%d" % (path, lineno)
                if head in CAMPAIGN_GOALS:
                    cur["goals"][head] = parse_goal(head, tok[1:], where)
                elif tok == ["bosses", "harder"]:
                    cur["goals"]["bosses_harder"] = True
                else:
                    raise DesignError("%s: unknown campaign goal '%s'" % (where, line))
            elif head == "row":
                cur["rows"].append((float(tok[1]), tok[2], tok[3], parse_opts(tok[4:])))
            elif head == "waves":
                for w in tok[1:]:
                    what, _, weight = w.partition("*")
                    enemy, _, team = what.partition("/")
                    cur["waves"].append(((enemy, team), int(weight or 1)))
            elif head in ("length", "cages", "planes", "bombers", "ground", "cycles", "wave_time"):
                cur[head] = float(tok[1])
            elif head == "gap":
                cur["gap"] = parse_range(tok[1])
            elif head in ("obstacles", "bosses"):
                cur[head] = tok[1:]
            elif head in ("boss", "cage_group"):
                cur[head] = tok[1]
            elif head == "target":
                cur["target"] = parse_target(tok[1:], "%s:%d" % (path, lineno))
            else:
                raise DesignError("%s:%d: unknown keyword '%s'" % (path, lineno, head))
    if cur is not None:
        raise DesignError("%s: block at line %d has no 'end'" % (path, cur["line"]))
    return blocks


def spread(count, length, start):
    """count moments evenly inside (start, length)."""
    return [start + (length - start) * (i + 0.5) / count for i in range(int(count))]


def waves_between(tables, rng, block, t0, t1, waves):
    rows = []
    gap = block.get("gap", (3.0, 3.6))
    t = t0
    while t <= t1:
        enemy, team = rng.weighted(waves)
        rows.append(make_row(tables, rng, t, enemy, team, {}))
        t += rng.uniform(*gap)
    return rows


def extras(tables, rng, block, t0, t1):
    rows = []
    for t in spread(block.get("cages", 0), t1, t0):
        rows.append(make_row(tables, rng, t, "cage", block.get("cage_group", "single"), {}))
    obstacles = block.get("obstacles", [])
    for i, t in enumerate(spread(len(obstacles), t1, t0)):
        name, _, team = obstacles[i].partition("/")
        rows.append(make_row(tables, rng, t + 1.3, name, team or "single", {}))
    for t in spread(block.get("planes", 0), t1, t0 + 20):
        rows.append(make_row(tables, rng, t + 0.7, "bomb_plane", "-", {}))
    for t in spread(block.get("bombers", 0), t1, t0):
        rows.append(make_row(tables, rng, t + 2.1, "bomber", "pair", {}))
    return rows


def settle(rows):
    """Sorts by time and keeps the times strictly ascending, 0.1 s resolution."""
    rows.sort(key=lambda r: r["time"])
    last = 0.0
    for r in rows:
        t = round(max(r["time"], last + MIN_STEP if last > 0 else r["time"]), 1)
        if t <= last:
            t = round(last + MIN_STEP, 1)
        r["time"] = t
        last = t
    return rows


def build_level(tables, block):
    rng = Rng(block["number"] * 7919 + 17)
    if block["rows"]:
        rows = [make_row(tables, rng, t, e, g, o) for (t, e, g, o) in block["rows"]]
        rows.sort(key=lambda r: r["time"])
    else:
        if not block["waves"]:
            raise DesignError("level %d has neither rows nor waves" % block["number"])
        length = block.get("length", 120.0)
        rows = waves_between(tables, rng, block, 2.0, length, block["waves"])
        rows += extras(tables, rng, block, 6.0, length)
        settle(rows)
    if "boss" in block:
        tb = round(rows[-1]["time"] + 5.0, 1)
        rows.append(boss_row(tables, tb, block["boss"]))
        rows.append(empty_row(round(tb + 3.0, 1)))
    else:
        rows.append(empty_row(round(rows[-1]["time"] + WAVE_TAIL, 1)))
    return rows


def build_endless(tables, block):
    rng = Rng(424242)
    rows = []
    t = 2.0
    wave_time = block.get("wave_time", 60.0)
    for cycle in range(int(block.get("cycles", 2))):
        for name in block["bosses"]:
            part = waves_between(tables, rng, block, t, t + wave_time, block["waves"])
            part += extras(tables, rng, block, t + 4, t + wave_time)
            rows += part
            settle(rows)
            tb = round(rows[-1]["time"] + 5.0, 1)
            rows.append(boss_row(tables, tb, name))
            t = tb + 3.0
    rows.append(empty_row(round(t, 1)))
    return rows


# ---- output ----

def fmt(v):
    v = float(v)
    return str(int(v)) if v == int(v) else ("%.2f" % v).rstrip("0")


def positional(r):
    vals = [r["time"], r["monster"], r["star"][0], r["star"][1], r["end1"][0], r["end1"][1], r["speed1"],
            r["frame1"], r["attack1"], r["end2"][0], r["end2"][1], r["speed2"], r["frame2"], r["attack2"],
            r["team"]]
    return "[" + ", ".join(fmt(v) for v in vals) + "]"


def keyed(r):
    pairs = [("time", r["time"]), ("monster", r["monster"]), ("team", r["team"]), ("starX", r["star"][0]),
             ("starY", r["star"][1]), ("endX1", r["end1"][0]), ("endY1", r["end1"][1]), ("speed1", r["speed1"]),
             ("frameID1", r["frame1"]), ("attack1", r["attack1"]), ("endX2", r["end2"][0]),
             ("endY2", r["end2"][1]), ("speed2", r["speed2"]), ("frameID2", r["frame2"]), ("attack2", r["attack2"])]
    return "{" + ", ".join('"%s": %s' % (k, fmt(v)) for k, v in pairs) + "}"


def check(rows, where):
    if len(rows) > MAX_ROWS:
        raise DesignError("%s: %d rows, more than %d" % (where, len(rows), MAX_ROWS))
    last = 0.0
    for i, r in enumerate(rows):
        if r["time"] <= last and i > 0:
            raise DesignError("%s: row %d time %.1f does not ascend" % (where, i, r["time"]))
        if r["time"] <= 0:
            raise DesignError("%s: row %d has no positive time" % (where, i))
        if r["speed1"] <= 0 or r["speed2"] <= 0:
            raise DesignError("%s: row %d has a speed of 0 or less" % (where, i))
        last = r["time"]


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--design", required=True)
    ap.add_argument("--tables", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--report", required=True)
    a = ap.parse_args()
    try:
        tables = Tables(a.tables)
        blocks = parse_design(a.design)
        report = {"levels": {}, "tables": {}}
        seen = set()
        for block in blocks:
            if block["kind"] == "campaign":
                continue
            if block["kind"] == "level":
                n = block["number"]
                if not 1 <= n <= 32 or n in seen:
                    raise DesignError("level %d is out of range or defined twice" % n)
                seen.add(n)
                rows = build_level(tables, block)
                where = "level %d" % n
                check(rows, where)
                header = ['{"level": %d, "title": %s}' % (n, json.dumps(block["title"], ensure_ascii=False)),
                          '{"generator": "levelgen", "rows": %d, "score": %d}'
                          % (len(rows), sum(tables.row_score(r) for r in rows))]
                text = "[\n" + ",\n".join(header + [positional(r) for r in rows]) + "\n]\n"
                write_if_changed(os.path.join(a.out, "map", "map_guan_%d.json" % n), text)
                key = str(n)
            else:
                rows = build_endless(tables, block)
                check(rows, "endless")
                text = "[\n" + ",\n".join(keyed(r) for r in rows) + "\n]\n"
                write_if_changed(os.path.join(a.out, "json", "EnemyBorn.json"), text)
                key = "endless"
            report["levels"][key] = {
                "rows": len(rows),
                "score": sum(tables.row_score(r) for r in rows),
                "duration": rows[-1]["time"],
                "bosses": sum(1 for r in rows if r["monster"] > 10000),
                "cages": sum(1 for r in rows if r["monster"] == tables.enemy_no.get("cage")),
            }
        missing = [n for n in range(1, 33) if n not in seen]
        if missing or "endless" not in report["levels"]:
            raise DesignError("the design lacks levels %s%s" % (missing, "" if "endless" in report["levels"] else " and the endless block"))
        for name in ("PlayerBullet", "MonBullet", "EnemyAtt", "EnemyTeam", "Boss", "MapEnemyAdd"):
            report["tables"][name] = len(load_table(os.path.join(a.tables, name + ".json")))
        write_if_changed(a.report, json.dumps(report, indent=1, sort_keys=True) + "\n")
    except (DesignError, KeyError, ValueError, OSError) as e:
        print("levelgen: error: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
