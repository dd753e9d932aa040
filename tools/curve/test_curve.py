#!/usr/bin/env python3
"""tools/curve against a stand-in game that prints the autoplayer's lines: the table,
the CSV, the target bands from the design, the boss and cliff rules, failed runs."""

import csv
import json
import os
import stat
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import curve  # noqa: E402
import levelgen  # noqa: E402  (curve puts it on the path)

# Wins while the level is below the setting's limit; level 7 crashes when asked to.
FAKE_GAME = textwrap.dedent('''\
    #!/usr/bin/env python3
    import json, os, sys, time
    args = sys.argv[1:]
    def value(name):
        for i, a in enumerate(args):
            if a == name:
                return args[i + 1]
            if a.startswith(name + "="):
                return a.split("=", 1)[1]
    assert "--headless" in args and value("--assets") and os.path.isdir(value("--data-dir"))
    seed = int(value("--seed"))
    store = os.path.join(value("--data-dir"), "squadline.kvs")
    if value("--campaign"):
        for lv in range(1, 33):
            # Entering level lv with the record of lv - 1 levels and their spending.
            with open(store, "w") as f:
                f.write(str(lv - 1))
            print("level %d: 40 schedule rows from map/map_guan_%d.json" % (lv, lv), file=sys.stderr, flush=True)
            time.sleep(float(os.environ.get("FAKE_BATTLE", "0")))  # the battle, before it stores its end
            with open(store, "w") as f:
                f.write("%d results" % lv)
            print(json.dumps({"level": lv, "attempt": 1, "won": lv <= LAST, "stars": 3, "score": 10,
                              "full_score": 10, "gold": 5, "frames": 60, "deaths": 0, "spent": 3}), flush=True)
            if lv > LAST:
                break
        with open(store, "w") as f:
            f.write(str(LAST))
        print(json.dumps({"campaign": "done", "levels_won": LAST}))
        sys.exit(0)
    # A record that has come through the campaign plays that many levels further.
    gear = int(open(store).read().split()[0]) if os.path.exists(store) else 0
    level, setting = int(value("--level")), value("--autoplay")
    if level == 7 and os.environ.get("FAKE_CRASH"):
        sys.exit(6)
    limit = {"strong": 20, "weak": 10}[setting] + gear + int(os.environ.get("FAKE_EASY", "0"))
    won = level < limit or (level == limit and seed == 1)
    deaths = 0 if won else 1
    print("log noise {not json")
    print(json.dumps({"level": level, "setting": setting, "seed": seed, "won": won, "stars": 3 if won else 0,
                      "score": 500 if won else 100, "full_score": 1000, "gold": 10, "frames": 600 * (1 + seed),
                      "partners": 2, "deaths": deaths, "items_used": 1,
                      "death_causes": {"bullet": deaths, "laser": 0, "contact": 0, "other": 0}}))
''')

DESIGN = textwrap.dedent('''\
    level 1 "a"
      row 2.0 grunt single
      target strong=1-1 weak=1-1 stars=3-3
    end
    level 2 "b"
      row 2.0 grunt single
      boss warlord
    end
    level 3 "c"
      row 2.0 grunt single
      target weak=0-0.5
    end
''')


class CurveTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        os.makedirs(os.path.join(self.dir, "assets"))
        self.design = os.path.join(self.dir, "levels.txt")
        with open(self.design, "w") as f:
            f.write(DESIGN)

    def tearDown(self):
        self.tmp.cleanup()

    def game(self, last_won):
        path = os.path.join(self.dir, "squadline")
        with open(path, "w") as f:
            f.write(FAKE_GAME.replace("LAST", str(last_won)))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def run_curve(self, *extra, last_won=32):
        out = os.path.join(self.dir, "out")
        code = curve.main(["--host", self.game(last_won), "--assets", os.path.join(self.dir, "assets"),
                           "--design", self.design, "--out", out, "--seeds", "2", "--jobs", "8", "--no-chart", "--gear", "new"]
                          + list(extra))
        return code, out

    def table(self, out):
        with open(os.path.join(out, "curve.csv")) as f:
            return {(r["level"], r["setting"]): r for r in csv.DictReader(f)}

    def test_sweep_writes_the_table_and_keeps_every_run(self):
        code, out = self.run_curve("--levels", "1-3,9-11,19-21,endless")
        self.assertEqual(code, 0)
        rows = self.table(out)
        self.assertEqual(len(rows), 10 * 2)
        cases = [  # level, setting, win rate, stars, score / full, seconds, bullet deaths
            ("1", "strong", 1.0, 3.0, 0.5, 25.0, 0),
            ("10", "weak", 0.5, 1.5, 0.3, 25.0, 1),
            ("11", "weak", 0.0, 0.0, 0.1, 25.0, 2),
            ("20", "strong", 0.5, 1.5, 0.3, 25.0, 1),
            ("endless", "strong", 1.0, 3.0, 0.5, 25.0, 0),
        ]
        for level, setting, win, stars, ratio, seconds, bullet in cases:
            r = rows[(level, setting)]
            with self.subTest(level=level, setting=setting):
                self.assertEqual(r["runs"], "2")
                self.assertAlmostEqual(float(r["win_rate"]), win)
                self.assertAlmostEqual(float(r["stars"]), stars)
                self.assertAlmostEqual(float(r["score_ratio"]), ratio)
                self.assertAlmostEqual(float(r["seconds"]), seconds)
                self.assertEqual(int(r["cause_bullet"]), bullet)
        with open(os.path.join(out, "runs.jsonl")) as f:
            self.assertEqual(len(f.readlines()), 40)
        with open(os.path.join(out, "curve.md")) as f:
            md = f.read()
        self.assertIn("| endless | strong | 2 | 1.00 | 3.00 |", md)
        self.assertIn('Summary strong-1: `{"campaign": "done", "levels_won": 32}`', md)
        self.assertIn('Summary weak-5: `{"campaign": "done", "levels_won": 32}`', md)

    def test_check_reports_bands_bosses_cliffs_and_the_campaign(self):
        code, out = self.run_curve("--levels", "1-3", "--check", last_won=31)
        self.assertEqual(code, 1)
        with open(os.path.join(out, "curve.md")) as f:
            md = f.read()
        # Level 3's weak win rate is 1.0, above its band; level 2 (a boss) plays as easy as 1 and 3.
        self.assertIn("level 3: weak win_rate 1.00 is outside its target 0-0.5", md)
        self.assertIn("boss level 2 (ease 1.00) is not harder than level 1 (ease 1.00)", md)
        self.assertIn("strong-1: level 32 not won (last level won: 31)", md)
        self.assertIn("weak-3: level 32 not won (last level won: 31)", md)
        self.assertNotIn("frugal", md.split("## Check")[1])
        self.assertNotIn("level 1:", md)

        code, out = self.run_curve("--levels", "9-11", "--check", "--no-campaign")
        self.assertEqual(code, 1)
        with open(os.path.join(out, "curve.md")) as f:
            md = f.read()
        self.assertIn("cliff: weak win rate falls from 1.00 (level 9) to 0.50 (level 10)", md)
        self.assertIn("cliff: weak win rate falls from 0.50 (level 10) to 0.00 (level 11)", md)
        # Re-summarising the saved runs finds the same.
        code = curve.main(["--from", os.path.join(out, "runs.jsonl"), "--design", self.design, "--out", out,
                           "--levels", "9-11", "--check", "--no-chart", "--max-step", "0.5"])
        self.assertEqual(code, 0)

    def test_campaign_gear_starts_each_level_from_the_campaigns_record(self):
        os.environ["FAKE_BATTLE"] = "0.1"
        try:
            code, out = self.run_curve("--levels", "9-12,endless", "--gear=campaign", "--settings", "weak",
                                       last_won=10)
        finally:
            del os.environ["FAKE_BATTLE"]
        self.assertEqual(code, 0)
        rows = self.table(out)
        # Level 11 from the record after level 10 plays like level 1; level 12 was never reached.
        cases = [("9", "1.00", "2"), ("10", "1.00", "2"), ("11", "1.00", "2"), ("12", "nan", "0"),
                 ("endless", "1.00", "2")]
        for level, win, runs in cases:
            with self.subTest(level=level):
                self.assertEqual(rows[(level, "weak")]["runs"], runs)
                self.assertEqual(rows[(level, "weak")]["win_rate"][:4], win[:4] if runs != "0" else "-")
        for c in ("weak-1", "weak-3"):
            with open(os.path.join(out, "records", c, "level-11", "squadline.kvs")) as f:
                self.assertEqual(f.read(), "10")
            # The endless mode from the record the campaign ended with.
            with open(os.path.join(out, "records", c, "level-endless", "squadline.kvs")) as f:
                self.assertEqual(f.read(), "10")
            self.assertFalse(os.path.exists(os.path.join(out, "records", c, "level-12")))

    def test_the_campaign_that_never_spends_must_not_reach_the_end(self):
        def frugal_check(easy, campaigns):
            os.environ["FAKE_EASY"] = str(easy)
            try:
                code, out = self.run_curve("--levels", "1", "--settings", "strong", "--check",
                                           "--campaigns", str(campaigns))
            finally:
                del os.environ["FAKE_EASY"]
            with open(os.path.join(out, "campaign.jsonl")) as f:
                lines = [json.loads(line) for line in f if '"frugal-1"' in line]
            with open(os.path.join(out, "curve.md")) as f:
                return code, lines, f.read()

        # Without gear the fake strong player wins up to level 4 and loses level 5 every time.
        code, frugal, md = frugal_check(-15, 2)
        self.assertEqual(code, 0)
        self.assertEqual([c["level"] for c in frugal if "attempt" in c], [1, 2, 3, 4, 5, 5, 5, 5])
        self.assertEqual((frugal[-1]["campaign"], frugal[-1]["reached"], frugal[-1]["levels_won"]), ("stuck", 5, 4))
        self.assertIn("| frugal-1 | stuck | 4 | 8 |", md)
        # One on each campaign seed.
        self.assertIn("| frugal-2 | stuck | 4 | 8 |", md)
        with open(os.path.join(self.dir, "out", "campaigns.md")) as f:
            battles = f.read()
        self.assertIn("## Campaign without spending (strong)", battles)
        self.assertIn("## Campaign (strong), seed 2", battles)

        code, frugal, md = frugal_check(20, 1)
        self.assertEqual(code, 1)
        self.assertEqual(frugal[-1]["campaign"], "won")
        self.assertIn("frugal-1: the campaign that never spends wins level 32", md)

    def test_a_failed_run_is_counted_and_fails_the_check(self):
        os.environ["FAKE_CRASH"] = "1"
        try:
            code, out = self.run_curve("--levels", "6-8", "--settings", "strong", "--check", "--no-campaign")
        finally:
            del os.environ["FAKE_CRASH"]
        self.assertEqual(code, 1)
        with open(os.path.join(out, "runs.jsonl")) as f:
            crashed = [json.loads(line) for line in f if '"error"' in line]
        self.assertEqual(len(crashed), 2)
        self.assertIn("exit 6", crashed[0]["error"])
        with open(os.path.join(out, "curve.md")) as f:
            self.assertIn("level 7 strong: no results", f.read())

    def parses_as(self, cases, text, key):
        """Each (body, want) of `cases` written into `text`: the parsed block's `key`
        equals want (a dict), or the error names it (a string)."""
        for body, want in cases:
            with self.subTest(body=body):
                with open(self.design, "w") as f:
                    f.write(text % body)
                if isinstance(want, dict):
                    self.assertEqual(levelgen.parse_design(self.design)[0][key], want)
                else:
                    with self.assertRaises(levelgen.DesignError) as e:
                        levelgen.parse_design(self.design)
                    self.assertIn(want, str(e.exception))

    def test_target_syntax(self):
        self.parses_as([
            ("target strong=0.8-1 stars=2.5-3", {"strong": (0.8, 1.0), "stars": (2.5, 3.0)}),
            ("target weak=0.5", {"weak": (0.5, 0.5)}),
            ("target strong=1.2-1.5", "must lie within 0-1"),
            ("target stars=3-2", "low end first"),
            ("target luck=0-1", "unknown target 'luck'"),
            ("target weak=a-b", "is not a range"),
            ("target weak", "expected key=value"),
        ], 'level 1 "a"\n  row 2.0 grunt single\n  %s\nend\n', "target")

    def test_campaign_syntax(self):
        self.parses_as([
            ("levels_won strong=32 frugal=0-31", {"levels_won": {"strong": (32.0, 32.0), "frugal": (0.0, 31.0)}}),
            ("bosses harder", {"bosses_harder": True}),
            ("grind weak=0-4\n  unspent strong=0-0.1", {"grind": {"weak": (0.0, 4.0)}, "unspent": {"strong": (0.0, 0.1)}}),
            ("grind casual=0-4", "unknown campaign 'casual'"),
            ("unspent strong=0-2", "must lie within 0-1"),
            ("battles weak=x", "is not a range"),
            ("luck weak=1", "unknown campaign goal"),
        ], "campaign\n  %s\nend\n", "goals")

    def test_shipped_design_states_the_campaign_goals(self):
        design = curve.load_design(os.path.join(curve.ROOT, "tools", "levelgen", "levels.txt"))
        # The weak campaign climbs all 32 levels in at most three times the strong one's
        # battles, never grinding more than 4 in a row; the strong one spends what it
        # earns; the one that never spends does not get through.
        self.assertEqual(design["campaign"], {
            "levels_won": {"strong": (32.0, 32.0), "weak": (32.0, 32.0), "frugal": (0.0, 31.0)},
            "battles": {"weak": (0.0, 3.0)},
            "grind": {"strong": (0.0, 4.0), "weak": (0.0, 4.0)},
            "unspent": {"strong": (0.0, 0.1)},
            "bosses_harder": True,
        })
        for level in range(1, 33):
            with self.subTest(level=level):
                target = design[level]["target"]
                self.assertIn("strong", target)
                self.assertIn("weak", target)
                self.assertEqual(design[level]["boss"], level % 4 == 0)

    def test_check_fails_each_campaign_goal_it_breaks(self):
        goals = {"levels_won": {"strong": (32, 32), "weak": (32, 32), "frugal": (0, 31)},
                 "battles": {"weak": (0, 3)}, "grind": {"weak": (0, 4)}, "unspent": {"strong": (0, 0.1)},
                 "bosses_harder": True}

        def battle(run, level, won=True, grind=0, spent=1000, money=100):
            return {"run": run, "level": level, "attempt": 1, "won": won, "grind": grind, "spent": spent,
                    "money": money, "stars": 1, "score": 1, "gold": 1, "frames": 60}

        def climb(run, grinds=(), **kw):
            """Levels 1..32 won at the first try, with `grinds` battles for gold before each level in it."""
            out = []
            for level in range(1, 33):
                out += [battle(run, level - 1, grind=level) for _ in range(grinds.count(level))]
                out.append(battle(run, level, **(kw if level == 32 else {})))
            return out

        frugal = [battle("frugal-1", lv) for lv in range(1, 20)] + [battle("frugal-1", 20, won=False)] * 4
        weak = climb("weak-1", grinds=(16, 16, 16, 20, 24))
        good = climb("strong-1") + weak + frugal
        cases = [
            ("every goal met", good, None),
            ("the weak campaign stuck at 32", climb("strong-1") + weak[:-1] + [battle("weak-1", 32, won=False)],
             "weak-1: level 32 not won (last level won: 31)"),
            ("the weak campaign too long", good + [battle("weak-1", 5, won=False)] * 60,
             "weak-1: 97 battles, 3.03 times the strong campaign's 32, outside its goal 0-3"),
            ("a grind of five in a row", climb("strong-1") + climb("weak-1", grinds=(9,) * 5),
             "weak-1: 5 battles for gold in a row, outside its goal 0-4"),
            # 31 levels at 1000 spent each, then 7750 held on entering level 32: 20 %.
            ("the strong campaign hoarding", climb("strong-1", money=7750, spent=0) + climb("weak-1"),
             "strong-1: 20% of its gold unspent on entering level 32, outside its goal 0-10%"),
            ("the campaign without spending through", good + climb("frugal-2"),
             "frugal-2: the campaign that never spends wins level 32"),
        ]
        table = {(lv, st): {"runs": 5, "errors": 0, "win_rate": 0.5 if lv % 4 == 0 else 1.0, "stars": 2.0}
                 for lv in range(1, 33) for st in ("strong", "weak")}
        design = {lv: {"boss": lv % 4 == 0, "target": {}} for lv in range(1, 33)}
        design["campaign"] = goals
        for name, lines, want in cases:
            with self.subTest(name):
                problems = curve.check(table, design, lines, 0.4)
                if want is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(problems, [want])
        # A boss level as easy as its neighbours breaks the boss goal; without it, nothing.
        easy = dict(table)
        easy[(8, "weak")] = easy[(8, "strong")] = {"runs": 5, "errors": 0, "win_rate": 1.0, "stars": 2.0}
        self.assertEqual(curve.check(easy, design, good, 0.4),
                         ["boss level 8 (ease 0.83) is not harder than level 7 (ease 0.83)",
                          "boss level 8 (ease 0.83) is not harder than level 9 (ease 0.83)"])
        design["campaign"] = dict(goals, bosses_harder=False)
        self.assertEqual(curve.check(easy, design, good, 0.4), [])

    def test_the_table_holds_the_campaigns_grinding_and_the_first_minutes(self):
        def battle(run, level, grind=0, won=True, first=None):
            line = {"run": run, "level": level, "attempt": 1, "won": won, "grind": grind, "spent": 0, "money": 0}
            if first:
                line["first"] = dict(zip(("kill", "cage", "pickup", "hits_before_step2"), first))
            return line

        campaign = [battle("weak-1", 1, first=(120, 1800, -1, 2)), battle("weak-1", 2, won=False),
                    battle("weak-1", 1, grind=2), battle("weak-1", 0, grind=2), battle("weak-1", 2),
                    battle("weak-2", 1, first=(240, 1200, 600, 0)), battle("weak-2", 2),
                    battle("strong-1", 1, first=(60, 900, 300, 0)), battle("strong-1", 2)]
        results = [{"level": lv, "setting": "weak", "seed": 1, "won": True, "stars": 3, "score": 1,
                    "full_score": 1, "gold": 1800, "frames": 3600 * 2, "deaths": 0} for lv in (1, 2)]
        table = curve.summarise(results, campaign)
        # Level 2: weak-1 tried twice with two battles for gold between, weak-2 once.
        self.assertEqual((table[(2, "weak")]["tries"], table[(2, "weak")]["grind"]), (1.5, 1.0))
        self.assertEqual((table[(1, "weak")]["tries"], table[(1, "weak")]["grind"]), (1.0, 0.0))
        self.assertAlmostEqual(table[(2, "weak")]["gold_min"], 900.0)
        firsts = curve.first_minutes(campaign)
        self.assertEqual(firsts["weak"], {"kill": [2.0, 4.0], "cage": [30.0, 20.0], "pickup": [None, 10.0],
                                          "hits_before_step2": [2, 0]})
        self.assertEqual(curve.spread_cell(firsts["weak"]["pickup"]), "10.0 (10.0-10.0), 1 never")
        self.assertEqual(firsts["strong"]["kill"], [1.0])

    def test_missing_game_is_a_clear_error(self):
        code = curve.main(["--host", os.path.join(self.dir, "nothing"), "--design", self.design,
                           "--out", os.path.join(self.dir, "out"), "--no-chart"])
        self.assertEqual(code, 2)


if __name__ == "__main__":
    unittest.main()
