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
        self.assertIn('Summary: `{"campaign": "done", "levels_won": 32}`', md)

    def test_check_reports_bands_bosses_cliffs_and_the_campaign(self):
        code, out = self.run_curve("--levels", "1-3", "--check", last_won=31)
        self.assertEqual(code, 1)
        with open(os.path.join(out, "curve.md")) as f:
            md = f.read()
        # Level 3's weak win rate is 1.0, above its band; level 2 (a boss) plays as easy as 1 and 3.
        self.assertIn("level 3: weak win_rate 1.00 is outside its target 0-0.5", md)
        self.assertIn("boss level 2 (ease 1.00) is not harder than level 1 (ease 1.00)", md)
        self.assertIn("campaign-1: level 32 not won (last level won: 31)", md)
        self.assertIn("campaign-3: level 32 not won (last level won: 31)", md)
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
        for c in ("campaign-1", "campaign-3"):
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
        self.assertIn("## Campaign without spending (strong)", md)
        self.assertIn("## Campaign (strong), seed 2", md)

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

    def test_target_syntax(self):
        cases = [
            ("target strong=0.8-1 stars=2.5-3", {"strong": (0.8, 1.0), "stars": (2.5, 3.0)}),
            ("target weak=0.5", {"weak": (0.5, 0.5)}),
            ("target strong=1.2-1.5", "must lie within 0-1"),
            ("target stars=3-2", "low end first"),
            ("target luck=0-1", "unknown target 'luck'"),
            ("target weak=a-b", "is not a range"),
            ("target weak", "expected key=value"),
        ]
        for line, want in cases:
            with self.subTest(line=line):
                with open(self.design, "w") as f:
                    f.write('level 1 "a"\n  row 2.0 grunt single\n  %s\nend\n' % line)
                if isinstance(want, dict):
                    self.assertEqual(levelgen.parse_design(self.design)[0]["target"], want)
                else:
                    with self.assertRaises(levelgen.DesignError) as e:
                        levelgen.parse_design(self.design)
                    self.assertIn(want, str(e.exception))

    def test_missing_game_is_a_clear_error(self):
        code = curve.main(["--host", os.path.join(self.dir, "nothing"), "--design", self.design,
                           "--out", os.path.join(self.dir, "out"), "--no-chart"])
        self.assertEqual(code, 2)


if __name__ == "__main__":
    unittest.main()
