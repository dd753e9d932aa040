#!/usr/bin/env python3
"""Difficulty curve: the autoplayer over every level, the endless mode and campaigns.

Runs --campaigns campaigns of each setting, strong and weak (seeds --campaign-seed,
+1, ...), then the headless game with --autoplay on levels 1..32 and the endless
mode (0) for K seeds of each setting, in parallel over the cores. Each run starts
from the record one of its own setting's campaigns had on entering that level (kept
in OUT/records/SETTING-S/; the endless mode from the one it ended with), seed by
seed in turn over the campaigns that got there, which shows how hard a level is for
a player of that kind who got there by playing, grinding and spending; --gear new
starts every run from a new record instead. A campaign that spends nothing (the
same levels in order on one record, three retries, no shopping) runs on each
campaign seed with --check, to show that the upgrades are what carries a player to
the end. Writes to the
output folder (default build/curve/):

    runs.jsonl      every run's line as the game printed it
    campaign.jsonl  the campaigns' lines, each with "run" naming its campaign
    curve.md        the table (per level and setting: win rate, stars, score / full
                    score, length, deaths, gold a minute, the setting's campaigns'
                    tries and battles for gold before the level fell, what the deaths
                    came from), the first minutes on a new record, the campaigns
    campaigns.md    every campaign battle by battle
    curve.csv       the level table as CSV
    curve.png       the chart (matplotlib)

--check fails (exit 1) when a level leaves the target band that levels.txt states for
it ("target strong=A-B weak=A-B stars=A-B weak_stars=A-B"), when a win rate drops by
more than --max-step between two neighbouring levels without a boss, or when a
campaign misses a goal of the design's campaign block: the levels each kind wins,
the weak campaign's battles over the strong one's, the longest run of battles for
gold, the gold left unspent on entering level 32, bosses harder than their
neighbours (without a block: every campaign but the one that never spends wins level
32, and bosses are harder).

    curve.py [--build build] [--seeds 20] [--jobs N] [--check]
    curve.py --from build/curve/runs.jsonl --campaign-from build/curve/campaign.jsonl --check
"""

import argparse
import concurrent.futures
import csv
import json
import math
import os
import shutil
import re
import signal
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "levelgen"))
import levelgen  # noqa: E402  (one parser for the design and its targets)

FPS = 60.0
LEVELS = list(range(1, 33)) + [0]
SETTINGS = ("strong", "weak")
CAUSES = ("bullet", "laser", "contact", "other")
REQUIRED = ("level", "won", "stars", "score", "full_score", "frames", "deaths")


def level_name(level):
    return "endless" if level == 0 else str(level)


def parse_run_line(text):
    """The last JSON object line of a run's output that looks like a result, or None."""
    found = None
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            obj = json.loads(line)
        except ValueError:
            continue
        if isinstance(obj, dict) and all(k in obj for k in REQUIRED):
            found = obj
    return found


def run_game(cmd, timeout):
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                           stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, "timed out after %ds" % timeout
    except OSError as e:
        return None, str(e)
    out = p.stdout.decode("utf-8", "replace")
    if p.returncode != 0:
        tail = p.stderr.decode("utf-8", "replace").strip().splitlines()[-3:]
        return out, "exit %d: %s" % (p.returncode, " | ".join(tail))
    return out, None


def host_base(a):
    return [a.host, "--headless", "--assets", a.assets]


def copy_record(src, dst):
    """The player's store files of one data folder into another (never a lock)."""
    os.makedirs(dst, exist_ok=True)
    for name in os.listdir(src):
        path = os.path.join(src, name)
        if os.path.isfile(path) and not name.endswith(".lock") and ".tmp" not in name:
            shutil.copy2(path, os.path.join(dst, name))


def one_run(a, level, setting, seed):
    data = tempfile.mkdtemp(prefix="curve-")
    try:
        if a.records is not None:
            # Seeds take the setting's own campaigns in turn, so no level rests on one
            # campaign's luck.
            reached = [r[level] for r in a.records.get(setting, []) if level in r]
            if not reached:
                return {"level": level, "setting": setting, "seed": seed, "error": "no campaign reached it"}
            copy_record(reached[(seed - 1) % len(reached)], data)
        cmd = host_base(a) + ["--data-dir", data, "--seed", str(seed), "--level", str(level),
                              "--autoplay=" + setting]
        if level == 0:
            cmd += ["--frames", str(a.endless_frames)]
        out, err = run_game(cmd, a.timeout)
        line = parse_run_line(out or "")
        if line is None:
            return {"level": level, "setting": setting, "seed": seed,
                    "error": err or "no result line in the output"}
        line.setdefault("setting", setting)
        line.setdefault("seed", seed)
        return line
    finally:
        shutil.rmtree(data, ignore_errors=True)


def run_sweep(a):
    jobs = [(lv, st, seed) for lv in a.levels for st in a.settings for seed in range(1, a.seeds + 1)]
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(one_run, a, lv, st, seed) for (lv, st, seed) in jobs]
        for i, f in enumerate(concurrent.futures.as_completed(futures), 1):
            results.append(f.result())
            if i % 50 == 0 or i == len(futures):
                print("curve: %d/%d runs" % (i, len(futures)), file=sys.stderr)
    results.sort(key=lambda r: (LEVELS.index(r["level"]) if r["level"] in LEVELS else 99,
                                str(r.get("setting")), r.get("seed", 0)))
    return results


LOADING = re.compile(r"^level (\d+)(?: \(endless\))?: \d+ schedule rows from ")


def run_campaign(a, setting, seed, snapshots=None):
    """The lines of the `setting` campaign with `seed`, each marked with "run"
    (setting-seed). With `snapshots` (a folder), the record as it stood when the
    campaign entered each level for the first time is kept there (level-N/), and for
    the endless mode the one it ended with; returns (lines, {level: folder})."""
    lines, records = play_campaign(a, setting, seed, snapshots)
    for line in lines:
        line["run"] = "%s-%d" % (setting, seed)
    return lines, records


def play_campaign(a, setting, seed, snapshots):
    data = tempfile.mkdtemp(prefix="curve-campaign-")
    records = {}

    def keep(level):
        if snapshots is None or level in records:
            return
        folder = os.path.join(snapshots, "level-%s" % level_name(level))
        shutil.rmtree(folder, ignore_errors=True)
        copy_record(data, folder)
        records[level] = folder

    try:
        cmd = host_base(a) + ["--data-dir", data, "--seed", str(seed), "--campaign=" + setting]
        try:
            p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        except OSError as e:
            return [{"error": str(e)}], records

        # The game logs a level's schedule as the battle loads: by then the spending
        # before it is stored. The game is held still while the store is copied, so the
        # battle cannot write over it. The endless mode, played for gold on the way,
        # keeps the record the campaign ends with instead.
        def watch():
            for raw in p.stderr:
                m = LOADING.match(raw.decode("utf-8", "replace"))
                if not m or snapshots is None:
                    continue
                level = int(m.group(1))
                if level in records or level == 0:
                    continue
                p.send_signal(signal.SIGSTOP)
                try:
                    keep(level)
                finally:
                    p.send_signal(signal.SIGCONT)

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        lines = []
        for raw in p.stdout:
            line = raw.decode("utf-8", "replace").strip()
            if line.startswith("{"):
                try:
                    lines.append(json.loads(line))
                except ValueError:
                    pass
        code = p.wait()
        watcher.join()
        p.stdout.close()
        p.stderr.close()
        if code != 0:
            lines.append({"error": "the campaign exited %d" % code})
        keep(0)
        return lines, records
    finally:
        shutil.rmtree(data, ignore_errors=True)


def run_campaigns(a, snapshots=None):
    """Every campaign at once, a.campaigns seeds for each setting: (lines in setting and
    seed order, {setting: [{level: folder}] per campaign})."""
    runs = [(st, a.campaign_seed + i) for st in a.settings for i in range(a.campaigns)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(a.jobs, len(runs))) as pool:
        futures = [pool.submit(run_campaign, a, st, seed,
                               os.path.join(snapshots, "%s-%d" % (st, seed)) if snapshots else None)
                   for st, seed in runs]
        done = [f.result() for f in futures]
    records = {}
    for (st, _), (_, rec) in zip(runs, done):
        records.setdefault(st, []).append(rec)
    return [line for lines, _ in done for line in lines], records


RETRIES = 3


def run_frugal_campaign(a, seed):
    """Levels 1..32 in order on one record, the strong player, a lost level retried
    RETRIES times, and never a purchase: the campaign's lines and a summary in its form."""
    data = tempfile.mkdtemp(prefix="curve-frugal-")
    run = "frugal-%d" % seed
    lines = []
    level, attempt, won, frames = 1, 1, 0, 0
    end = "won"
    try:
        while level <= 32:
            cmd = host_base(a) + ["--data-dir", data, "--seed", str(seed * 1000 + level * 10 + attempt),
                                  "--level", str(level), "--autoplay=strong"]
            out, err = run_game(cmd, a.timeout)
            line = parse_run_line(out or "")
            if line is None:
                lines.append({"run": run, "error": "level %d: %s" % (level, err or "no result line")})
                end = "failed"
                break
            line.update({"run": run, "attempt": attempt, "spent": 0})
            lines.append(line)
            frames += line["frames"]
            if line["won"]:
                won += 1
                level, attempt = level + 1, 1
            elif attempt > RETRIES:
                end = "stuck"
                break
            else:
                attempt += 1
    finally:
        shutil.rmtree(data, ignore_errors=True)
    lines.append({"run": run, "campaign": end, "reached": min(level, 32), "levels_won": won,
                  "battles": sum(1 for c in lines if "attempt" in c), "frames": frames, "spent": 0})
    return lines


def campaign_runs(campaign):
    """{run: its lines}, in the order the runs first appear (lines without "run" are
    from a single strong campaign)."""
    runs = {}
    for c in campaign:
        runs.setdefault(c.get("run", "strong-1"), []).append(c)
    return runs


def run_kind(run):
    """strong, weak or frugal: what kind of campaign a run name ("weak-3") is."""
    return run.split("-", 1)[0]


def battle_lines(lines):
    return [c for c in lines if "attempt" in c]


def campaign_facts(lines):
    """What one campaign came to: the levels it won in order, its battles, its longest
    run of battles for gold, battles for gold and tries per level, and the share of
    its gold unspent as it entered level 32 (None when it never did or did not say)."""
    battles = battle_lines(lines)
    facts = {"levels_won": 0, "battles": len(battles), "longest_grind": 0, "grind": {}, "tries": {},
             "unspent": None}
    run, spent = 0, 0
    for c in battles:
        spent += c.get("spent", 0)
        goal = c.get("grind", 0)
        if goal:
            run += 1
            facts["longest_grind"] = max(facts["longest_grind"], run)
            facts["grind"][goal] = facts["grind"].get(goal, 0) + 1
            continue
        run = 0
        level = c.get("level", 0)
        facts["tries"][level] = facts["tries"].get(level, 0) + 1
        if level == 32 and facts["unspent"] is None and "money" in c:
            earned = spent + c["money"]
            facts["unspent"] = c["money"] / earned if earned > 0 else 0.0
        if c.get("won") and level == facts["levels_won"] + 1:
            facts["levels_won"] = level
    return facts


FIRSTS = (("kill", "first kill s"), ("cage", "first cage s"), ("pickup", "first pickup s"),
          ("hits_before_step2", "hits before step 2"))


def first_minutes(campaign):
    """{kind: {key: [values]}} from each campaign's first battle, level 1 on a new
    record: seconds to the first kill, cage and pickup (None: never), hits before the
    tutorial's step 2."""
    out = {}
    for run, lines in campaign_runs(campaign).items():
        first = next((c for c in battle_lines(lines) if c.get("level") == 1 and "first" in c), None)
        if first is None:
            continue
        values = out.setdefault(run_kind(run), {k: [] for k, _ in FIRSTS})
        for key, _ in FIRSTS:
            v = first["first"].get(key, -1)
            values[key].append(None if v < 0 else (v if key == "hits_before_step2" else v / FPS))
    return out


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else float("nan")


def summarise(results, campaign=None):
    """{(level, setting): row} over the runs that produced a result; with the campaigns'
    lines, each row also holds the mean tries and battles for gold the setting's
    campaigns spent on the level before they won it."""
    groups = {}
    for r in results:
        groups.setdefault((r.get("level"), r.get("setting")), []).append(r)
    table = {}
    for key, runs in groups.items():
        ok = [r for r in runs if "error" not in r]
        row = {"level": key[0], "setting": key[1], "runs": len(ok), "errors": len(runs) - len(ok)}
        if ok:
            row["win_rate"] = mean(1.0 if r["won"] else 0.0 for r in ok)
            row["stars"] = mean(r["stars"] for r in ok)
            row["score_ratio"] = mean(r["score"] / r["full_score"] if r["full_score"] > 0 else 0.0 for r in ok)
            row["score"] = mean(r["score"] for r in ok)
            row["seconds"] = mean(r["frames"] / FPS for r in ok)
            row["deaths"] = mean(r["deaths"] for r in ok)
            row["items"] = mean(r.get("items_used", 0) for r in ok)
            row["partners"] = mean(r.get("partners", 0) for r in ok)
            # A run stopped at the frame bound (the endless mode) never reached its results: it
            # scored but was paid nothing, and says nothing about what a minute pays.
            paid = [r for r in ok if r["frames"] > 0 and (r.get("gold", 0) > 0 or r["score"] == 0)]
            row["gold_min"] = mean(r["gold"] * FPS * 60 / r["frames"] for r in paid)
            for c in CAUSES:
                row["cause_" + c] = sum(r.get("death_causes", {}).get(c, 0) for r in ok)
        table[key] = row
    facts = {}
    for run, lines in campaign_runs(campaign or []).items():
        facts.setdefault(run_kind(run), []).append(campaign_facts(lines))
    for (level, setting), row in table.items():
        mine = facts.get(setting, [])
        reached = [f for f in mine if level in f["tries"]]
        row["tries"] = mean(f["tries"][level] for f in reached)
        row["grind"] = mean(f["grind"].get(level, 0) for f in reached)
    return table


# ---- targets and checks ----

TARGET_KEYS = {"strong": ("strong", "win_rate"), "weak": ("weak", "win_rate"),
               "stars": ("strong", "stars"), "weak_stars": ("weak", "stars")}


# Without a campaign block: every campaign wins level 32 but the one that never
# spends, and bosses play harder than their neighbours.
DEFAULT_GOALS = {"levels_won": {"strong": (32.0, 32.0), "weak": (32.0, 32.0), "frugal": (0.0, 31.0)},
                 "bosses_harder": True}


def load_design(path):
    """{level: {"boss", "target"}} (0: the endless mode), and under "campaign" the
    campaigns' goals."""
    blocks = levelgen.parse_design(path)
    design = {"campaign": DEFAULT_GOALS}
    for b in blocks:
        if b["kind"] == "campaign":
            design["campaign"] = b["goals"]
            continue
        level = b["number"] if b["kind"] == "level" else 0
        design[level] = {"boss": "boss" in b or b["kind"] == "endless", "target": b.get("target", {})}
    return design


def ease(table, level):
    """0 (never won, no stars) .. 1 (always won with three stars), over both settings."""
    parts = []
    for st in SETTINGS:
        row = table.get((level, st))
        if row and row["runs"]:
            parts.append((row["win_rate"] + row["stars"] / 3.0) / 2.0)
    return mean(parts) if parts else None


def check(table, design, campaign, max_step, levels=LEVELS, settings=SETTINGS):
    problems = []
    levels = [lv for lv in levels if lv != 0]
    for level in levels:
        for st in settings:
            row = table.get((level, st))
            if row is None or not row["runs"]:
                problems.append("level %d %s: no results" % (level, st))
            elif row["errors"]:
                problems.append("level %d %s: %d runs failed" % (level, st, row["errors"]))
        for key, (lo, hi) in sorted(design.get(level, {}).get("target", {}).items()):
            st, field = TARGET_KEYS[key]
            row = table.get((level, st))
            if not row or not row["runs"]:
                continue
            v = row[field]
            if not lo - 1e-9 <= v <= hi + 1e-9:
                problems.append("level %d: %s %s %.2f is outside its target %g-%g" % (level, st, field, v, lo, hi))
    goals = design.get("campaign", DEFAULT_GOALS)
    for level in levels:
        if not goals.get("bosses_harder") or not design.get(level, {}).get("boss"):
            continue
        e = ease(table, level)
        for n in (level - 1, level + 1):
            en = ease(table, n) if n in levels else None
            if e is None or en is None:
                continue
            if not (e < en or (e == 0 and en == 0)):
                problems.append("boss level %d (ease %.2f) is not harder than level %d (ease %.2f)" % (level, e, n, en))
    for level in levels:
        n = level + 1
        if n not in levels or design.get(level, {}).get("boss") or design.get(n, {}).get("boss"):
            continue
        for st in settings:
            a, b = table.get((level, st)), table.get((n, st))
            if a and b and a["runs"] and b["runs"] and a["win_rate"] - b["win_rate"] > max_step + 1e-9:
                problems.append("cliff: %s win rate falls from %.2f (level %d) to %.2f (level %d)"
                                % (st, a["win_rate"], level, b["win_rate"], n))
    return problems + check_campaigns(campaign or [], goals)


def check_campaigns(campaign, goals):
    """The campaigns against their goals (see levelgen.CAMPAIGN_GOALS)."""
    problems = []
    runs = campaign_runs(campaign)
    facts = {run: campaign_facts(lines) for run, lines in runs.items()}
    strong = {run.split("-", 1)[1]: f["battles"] for run, f in facts.items() if run_kind(run) == "strong"}

    def outside(band, v):
        return band is not None and v is not None and not band[0] - 1e-9 <= v <= band[1] + 1e-9

    for run, f in sorted(facts.items()):
        kind = run_kind(run)
        errors = [c["error"] for c in runs[run] if "error" in c]
        if errors:
            problems.append("%s: %s" % (run, errors[0]))
        band = goals.get("levels_won", {}).get(kind)
        if outside(band, f["levels_won"]):
            if band[0] >= 32:
                problems.append("%s: level 32 not won (last level won: %d)" % (run, f["levels_won"]))
            elif f["levels_won"] >= 32:
                problems.append("%s: the campaign that never spends wins level 32" % run)
            else:
                problems.append("%s: levels won in order %d, outside its goal %g-%g" % (run, f["levels_won"], *band))
        band = goals.get("grind", {}).get(kind)
        if outside(band, f["longest_grind"]):
            problems.append("%s: %d battles for gold in a row, outside its goal %g-%g" % (run, f["longest_grind"], *band))
        band = goals.get("unspent", {}).get(kind)
        if outside(band, f["unspent"]):
            problems.append("%s: %.0f%% of its gold unspent on entering level 32, outside its goal %g-%g%%"
                            % (run, 100 * f["unspent"], 100 * band[0], 100 * band[1]))
        band = goals.get("battles", {}).get(kind)
        if band is not None and strong:
            base = strong.get(run.split("-", 1)[1], mean(strong.values()))
            ratio = f["battles"] / base if base else float("inf")
            if outside(band, ratio):
                problems.append("%s: %d battles, %.2f times the strong campaign's %g, outside its goal %g-%g"
                                % (run, f["battles"], ratio, base, *band))
    return problems


# ---- output ----

def fmt(v, digits=2):
    if isinstance(v, float):
        return "-" if math.isnan(v) else "%.*f" % (digits, v)
    return str(v)


COLUMNS = [("level", "level"), ("setting", "setting"), ("runs", "runs"), ("win_rate", "win rate"),
           ("stars", "stars"), ("score_ratio", "score / full"), ("seconds", "length s"), ("deaths", "deaths"),
           ("items", "items"), ("partners", "partners"), ("gold_min", "gold / min"), ("tries", "campaign tries"),
           ("grind", "grind battles")] + [("cause_" + c, c) for c in CAUSES]


def ordered_rows(table):
    keys = sorted(table, key=lambda k: (LEVELS.index(k[0]) if k[0] in LEVELS else 99, str(k[1])))
    return [table[k] for k in keys]


def write_csv(path, table):
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow([key for key, _ in COLUMNS] + ["errors"])
        for row in ordered_rows(table):
            w.writerow([level_name(row["level"]) if key == "level" else fmt(row.get(key, float("nan")), 4)
                        for key, _ in COLUMNS] + [row["errors"]])


def spread_cell(values, digits=1):
    """mean (min-max) of the values that are not None, and how many never came."""
    got = [v for v in values if v is not None]
    if not got:
        return "never"
    cell = "%.*f (%.*f-%.*f)" % (digits, mean(got), digits, min(got), digits, max(got))
    missing = len(values) - len(got)
    return cell + (", %d never" % missing if missing else "")


def campaign_title(run):
    kind, _, seed = run.partition("-")
    if kind == "frugal":
        return "without spending (strong), seeds from %s" % seed
    return "(%s), seed %s" % (kind, seed)


def write_markdown(path, table, campaign, problems, seeds, gear="new"):
    start = ("each run from a new record" if gear == "new" else
             "each run from the record the setting's own campaigns had on entering the level")
    out = ["# Difficulty curve", "",
           "%d seeds per level and setting, %s; length in seconds of battle; deaths per run; gold a minute "
           "of battle; campaign tries and grind battles: the setting's campaigns' battles for the level and "
           "battles for gold before they won it, a mean over the campaigns that got there; the cause "
           "columns count every death over all runs." % (seeds, start), ""]
    out.append("| " + " | ".join(title for _, title in COLUMNS) + " |")
    out.append("|" + "---|" * len(COLUMNS))
    for row in ordered_rows(table):
        cells = []
        for key, _ in COLUMNS:
            v = row.get(key, float("nan"))
            cells.append(level_name(v) if key == "level" else fmt(v))
        if row["errors"]:
            cells[2] += " (%d failed)" % row["errors"]
        out.append("| " + " | ".join(cells) + " |")
    runs = campaign_runs(campaign or [])
    firsts = first_minutes(campaign or [])
    if firsts:
        out += ["", "## The first minutes", "",
                "Level 1 on a new record, each campaign's first battle: mean (least-most) over the campaigns.", "",
                "| setting | campaigns | " + " | ".join(title for _, title in FIRSTS) + " |",
                "|---|---|" + "---|" * len(FIRSTS)]
        for kind, values in sorted(firsts.items()):
            n = len(values[FIRSTS[0][0]])
            out.append("| %s | %d | %s |" % (kind, n, " | ".join(
                spread_cell(values[key], 0 if key == "hits_before_step2" else 1) for key, _ in FIRSTS)))
    if runs:
        out += ["", "## Campaigns", "",
                "| campaign | end | levels won | battles | grind battles | longest grind | unspent entering 32 "
                "| minutes |", "|---|---|---|---|---|---|---|---|"]
        for run, lines in runs.items():
            f = campaign_facts(lines)
            summary = next((c for c in lines if "campaign" in c), {})
            minutes = sum(c.get("frames", 0) for c in battle_lines(lines)) / FPS / 60
            out.append("| %s | %s | %d | %d | %d | %d | %s | %.0f |" % (
                run, summary.get("campaign", "?"), f["levels_won"], f["battles"], sum(f["grind"].values()),
                f["longest_grind"], "-" if f["unspent"] is None else "%.1f%%" % (100 * f["unspent"]), minutes))
        for run, lines in runs.items():
            for c in lines:
                if "attempt" not in c:
                    out.append("")
                    out.append("Summary %s: `%s`" % (run, json.dumps({k: v for k, v in c.items() if k != "run"},
                                                                      sort_keys=True)))
    out += ["", "## Check", ""]
    out += ["- " + p for p in problems] if problems else ["Every level is inside its target band."]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def write_campaigns(path, campaign):
    """Every campaign battle by battle."""
    out = ["# Campaigns battle by battle", "",
           "grind for: the level a battle for gold was played for; gold held: as the battle began.", ""]
    for run, lines in campaign_runs(campaign or []).items():
        out += ["## Campaign %s" % campaign_title(run), "",
                "| level | attempt | grind for | won | stars | score | gold | spent | gold held |",
                "|---|---|---|---|---|---|---|---|---|"]
        for c in battle_lines(lines):
            out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                level_name(c.get("level", "?")), c.get("attempt", ""), c.get("grind") or "",
                "yes" if c.get("won") else "no", c.get("stars", ""), c.get("score", ""), c.get("gold", ""),
                c.get("spent", ""), c.get("money", "")))
        out.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def write_chart(path, table, design):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    levels = list(range(1, 33))
    fig, (ax1, ax2, ax3) = plt.subplots(3, 1, figsize=(11, 10), sharex=True)
    for i, (st, colour) in enumerate((("strong", "tab:blue"), ("weak", "tab:orange"))):
        rows = [table.get((lv, st), {}) for lv in levels]
        ax1.plot(levels, [r.get("win_rate", float("nan")) for r in rows], marker="o", color=colour, label=st)
        ax2.plot(levels, [r.get("stars", float("nan")) for r in rows], marker="o", color=colour, label=st)
        # Each setting's own campaigns: tries at the level, and battles for gold before it fell.
        x = [lv - 0.2 + 0.4 * i for lv in levels]
        ax3.bar(x, [r.get("tries", float("nan")) for r in rows], width=0.38, color=colour, alpha=0.45,
                label="%s campaign: tries" % st)
        ax3.bar(x, [r.get("grind", float("nan")) for r in rows], width=0.38, color=colour,
                label="%s campaign: grind battles" % st)
    for lv in levels:
        d = design.get(lv, {})
        if d.get("boss"):
            for ax in (ax1, ax2, ax3):
                ax.axvspan(lv - 0.4, lv + 0.4, color="0.9", zorder=0)
        for key, ax, colour in (("strong", ax1, "tab:blue"), ("weak", ax1, "tab:orange"),
                                ("stars", ax2, "tab:blue"), ("weak_stars", ax2, "tab:orange")):
            if key in d.get("target", {}):
                lo, hi = d["target"][key]
                ax.plot([lv, lv], [lo, hi], color=colour, alpha=0.3, linewidth=6, solid_capstyle="butt")
    ax1.set_ylabel("win rate")
    ax1.set_ylim(-0.05, 1.05)
    ax2.set_ylabel("mean stars")
    ax2.set_ylim(-0.1, 3.1)
    ax3.set_ylabel("campaign battles")
    ax3.set_xlabel("level (grey: boss; bars: target bands)")
    ax3.set_xticks(levels)
    ax1.legend(loc="lower left")
    ax3.legend(loc="upper left", fontsize="small")
    for ax in (ax1, ax2, ax3):
        ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def read_jsonl(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def write_jsonl(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        for r in rows:
            f.write(json.dumps(r, sort_keys=True) + "\n")


def parse_levels(text):
    levels = []
    for part in text.split(","):
        part = part.strip()
        if part == "endless":
            levels.append(0)
        elif "-" in part:
            lo, hi = part.split("-", 1)
            levels += list(range(int(lo), int(hi) + 1))
        else:
            levels.append(int(part))
    for lv in levels:
        if lv not in LEVELS:
            raise argparse.ArgumentTypeError("no level %d" % lv)
    return levels


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (squadline, assets/)")
    ap.add_argument("--host", help="the game program (default: BUILD/squadline)")
    ap.add_argument("--assets", help="the asset tree (default: BUILD/assets)")
    ap.add_argument("--design", default=os.path.join(ROOT, "tools", "levelgen", "levels.txt"))
    ap.add_argument("--out", help="output folder (default: BUILD/curve)")
    ap.add_argument("--seeds", type=int, default=20, help="seeds per level and setting (200 for a full report)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--levels", type=parse_levels, default=LEVELS, help="e.g. 1-8,endless (default: all)")
    ap.add_argument("--settings", default="strong,weak")
    ap.add_argument("--endless-frames", type=int, default=int(240 * FPS), help="bound of an endless run")
    ap.add_argument("--timeout", type=int, default=300, help="seconds one run may take")
    ap.add_argument("--campaign-seed", type=int, default=1, help="the first campaign's seed")
    ap.add_argument("--campaigns", type=int, default=5, help="campaigns of each setting, each on its own seed")
    ap.add_argument("--gear", choices=("campaign", "new"), default="campaign",
                    help="each run from the record the campaign had on entering the level (the target bands "
                         "are stated for this), or from a new record")
    ap.add_argument("--no-campaign", action="store_true", help="with --gear new: no campaigns at all")
    ap.add_argument("--no-chart", action="store_true")
    ap.add_argument("--from", dest="from_runs", help="summarise these runs (runs.jsonl) instead of playing")
    ap.add_argument("--campaign-from", help="with --from: the campaign's lines (campaign.jsonl)")
    ap.add_argument("--check", action="store_true", help="exit 1 when the curve leaves its target bands")
    ap.add_argument("--max-step", type=float, default=0.4,
                    help="largest win-rate fall between neighbouring levels without a boss")
    a = ap.parse_args(argv)
    a.settings = [s for s in a.settings.split(",") if s]
    if any(s not in SETTINGS for s in a.settings) or a.seeds < 1 or a.jobs < 1 or a.campaigns < 1:
        ap.error("settings are strong and weak; seeds, jobs and campaigns at least 1")
    a.host = a.host or os.path.join(a.build, "squadline")
    a.assets = a.assets or os.path.join(a.build, "assets")
    a.out = a.out or os.path.join(a.build, "curve")

    try:
        design = load_design(a.design)
    except (levelgen.DesignError, OSError, ValueError) as e:
        print("curve: %s: %s" % (a.design, e), file=sys.stderr)
        return 2

    campaign = None
    if a.from_runs:
        try:
            results = read_jsonl(a.from_runs)
            campaign = read_jsonl(a.campaign_from) if a.campaign_from else None
        except (OSError, ValueError) as e:
            print("curve: cannot read the runs: %s" % e, file=sys.stderr)
            return 2
    else:
        if not os.access(a.host, os.X_OK) or not os.path.isdir(a.assets):
            print("curve: no game at %s with assets at %s (build it first: make build)" % (a.host, a.assets),
                  file=sys.stderr)
            return 2
        os.makedirs(a.out, exist_ok=True)
        a.records = None
        if a.gear == "campaign" or not a.no_campaign:
            records = os.path.join(a.out, "records")
            shutil.rmtree(records, ignore_errors=True)
            with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
                # One beside the campaigns, on each of their seeds in turn.
                seeds = [a.campaign_seed + i for i in range(a.campaigns)] if a.check else []
                frugal = pool.submit(lambda: [line for s in seeds for line in run_frugal_campaign(a, s)])
                campaign, records = run_campaigns(a, records if a.gear == "campaign" else None)
                campaign += frugal.result()
            if a.gear == "campaign":
                a.records = records
        if campaign is not None:
            write_jsonl(os.path.join(a.out, "campaign.jsonl"), campaign)
        results = run_sweep(a)
        write_jsonl(os.path.join(a.out, "runs.jsonl"), results)

    os.makedirs(a.out, exist_ok=True)
    table = summarise(results, campaign)
    problems = check(table, design, campaign, a.max_step, a.levels, a.settings) if a.check else []
    errors = [r for r in results if "error" in r]
    for r in errors[:5]:
        print("curve: level %s %s seed %s: %s" % (r.get("level"), r.get("setting"), r.get("seed"), r["error"]),
              file=sys.stderr)
    write_csv(os.path.join(a.out, "curve.csv"), table)
    write_markdown(os.path.join(a.out, "curve.md"), table, campaign, problems, a.seeds, a.gear)
    if campaign:
        write_campaigns(os.path.join(a.out, "campaigns.md"), campaign)
    if not a.no_chart:
        try:
            write_chart(os.path.join(a.out, "curve.png"), table, design)
        except ImportError:
            print("curve: matplotlib is missing (apt-get install python3-matplotlib, or make curve)",
                  file=sys.stderr)
            return 2
    print("curve: wrote %s/curve.md, curve.csv%s%s" % (a.out, ", campaigns.md" if campaign else "",
                                                      "" if a.no_chart else ", curve.png"))
    if problems:
        for p in problems:
            print("curve: " + p)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
