"""The sprint vehicle "che", the ground decorations ("yeshu", "zaozecao", "xuebing"),
the boss warning banner "jinggaoxin" and the hit flash "xuemu"."""

import math
import random

from . import vehicles as V
from .rig import ArmFile
from .svg import OUTLINE, dark, light, mix


# --- the sprint vehicle -------------------------------------------------------------------
def che(af):
    """An open armoured buggy seen from above, nose up: driver, gunner and bench seats."""
    a = af.armature("che", (110, 150), 1)
    wheels = []
    for ph in range(3):
        p = a.part("wheel%d" % ph)
        V.wheel(p, 16, 30, ph / 3.0, "#242424")
        wheels.append(p)
    for i, (x, y) in enumerate(((-46, 44), (46, 44), (-46, -42), (46, -42))):
        a.bone("wheel%d" % i, x=x, y=y, z=1, parts=wheels)
    boost = []
    for i in range(2):
        p = a.part("boost%d" % i, 3)
        ln = 18 if i == 0 else 24
        p.path([("M", -5, 0), ("Q", -6, -ln * 0.6, 0, -ln), ("Q", 6, -ln * 0.6, 5, 0), ("Z",)],
               p.rad("#ffb040", 0.5, cy=0.1, r=0.9), stroke=None, opacity=0.95)
        p.path([("M", -2.5, 0), ("Q", -3, -ln * 0.4, 0, -ln * 0.62), ("Q", 3, -ln * 0.4, 2.5, 0), ("Z",)],
               "#fff4c0", stroke=None)
        boost.append(p)
    a.bone("boostL", x=-20, y=-74, z=0, parts=boost)
    a.bone("boostR", x=20, y=-74, z=0, parts=boost, display=1)
    hull = a.part("hull")
    c = "#4d6a86"
    hull.path([("M", -34, -72), ("L", 34, -72), ("Q", 42, -70, 42, -60), ("L", 42, 50), ("Q", 40, 72, 22, 76),
               ("L", -22, 76), ("Q", -40, 72, -42, 50), ("L", -42, -60), ("Q", -42, -70, -34, -72), ("Z",)],
              hull.lin(c))
    hull.path([("M", -30, 70), ("L", 30, 70), ("L", 34, 50), ("L", -34, 50), ("Z",)], hull.lin(light(c, 0.1)))
    for x in (-18, -9, 0, 9, 18):
        hull.line(x, 68, x, 62, dark(c, 0.4), 1.2)
    hull.path([("M", -44, 74), ("L", 44, 74)], None, "#3a3a3a", 4)               # bull bar
    hull.rrect(-34, 40, 68, 7, 2, hull.lin("#8ab4cc", 0.45))                      # windscreen
    hull.rrect(-34, -66, 68, 102, 6, hull.lin(dark(c, 0.4)))                      # open cabin
    for s in (-1, 1):
        hull.rrect(s * 38 - 3, -60, 6, 104, 2, "#e08a2a", sw=0.8)                  # warm side stripes
        hull.circle(s * 30, 72, 3.2, "#fff2b0", sw=0.9)                            # headlights
        hull.rect_c(s * 20, -70, 10, 5, 1.5, hull.lin("#3a3a3a"), sw=0.9)          # exhausts
    # seats: driver (front left), gunner ring (front right), two benches behind
    seat = "#3a3026"
    hull.rect_c(-16, 22, 20, 18, 4, hull.lin(seat))
    hull.rect_c(16, 22, 20, 18, 4, hull.lin(seat))
    hull.rect_c(-22, -10, 14, 40, 3, hull.lin(seat))
    hull.rect_c(22, -10, 14, 40, 3, hull.lin(seat))
    hull.rect_c(-22, -46, 14, 28, 3, hull.lin(seat))
    hull.rect_c(22, -46, 14, 28, 3, hull.lin(seat))
    hull.rect_c(0, -28, 12, 60, 2, hull.lin("#5c5a3a"))                            # cargo rack
    hull.star(0, -28, 5, 2.2, 5, "#f0c040", stroke=dark("#f0c040", 0.4), sw=0.7)
    a.bone("hull", z=2, parts=hull)
    wheel_turn = a.part("steer")
    wheel_turn.circle(0, 0, 6, None, stroke="#1e1e1e", sw=2.2)
    wheel_turn.line(-6, 0, 6, 0, "#1e1e1e", 1.5)
    a.bone("steer", "hull", x=-16, y=32, z=3, parts=wheel_turn)
    drv = a.part("driver")
    drv.ellipse(0, 0, 10, 6.5, drv.lin("#456b9e"))
    drv.circle(0, 1, 5.5, drv.rad("#56643f", 0.45))
    drv.circle(-1.8, 2.8, 1.2, light("#56643f", 0.45), stroke=None)
    a.bone("driver", "hull", x=-16, y=22, z=4, parts=drv)
    gun = a.part("mg")
    gun.circle(0, 0, 8, gun.lin("#3a3a3a"))
    V.barrel(gun, 26, 3.4, "#3a3e44")
    gun.rrect(-8, -2, 5, 6, 1, gun.lin("#6b6a3a"), sw=0.8)
    a.bone("mg", "hull", x=16, y=24, z=4, parts=gun)

    mv = a.anim("move", 0.3, True)
    for i in range(7):
        t = i * 0.05
        for w in range(4):
            mv.key("wheel%d" % w, t, display=i % 3)
        mv.key("boostL", t, display=i % 2, scaleY=1.0 + 0.15 * (i % 2))
        mv.key("boostR", t, display=(i + 1) % 2, scaleY=1.15 - 0.15 * (i % 2))
    mv.cycle("hull", "x", [0, 0.6, 0, -0.6])
    mv.cycle("hull", "y", [0, 0.8, 0, 0.4])
    mv.cycle("steer", "rotation", [-10, 0, 10, 0])
    mv.cycle("mg", "rotation", [0, -4, 0, 4])
    return a


# --- ground decorations -----------------------------------------------------------------
def _frond(p, length, width, col, rng):
    """A palm frond from the crown (origin) pointing up."""
    pts_l, pts_r = [], []
    n = 7
    for i in range(n + 1):
        t = i / n
        y = t * length
        w = width * math.sin(math.pi * min(1.0, t * 1.1)) * (1 - 0.3 * t)
        pts_l.append((-w, y))
        pts_r.append((w, y))
    pts = pts_l + list(reversed(pts_r))
    p.poly(pts, p.lin(col, 0.35), sw=1)
    p.path([("M", 0, 0), ("Q", 1.5, length * 0.5, 0, length)], None, dark(col, 0.35), 1.2)
    for i in range(1, n):
        t = i / n
        y = t * length
        w = width * math.sin(math.pi * min(1.0, t * 1.1)) * (1 - 0.3 * t)
        p.line(0, y - 2, -w * 0.95, y + 3, dark(col, 0.25), 0.8)
        p.line(0, y - 2, w * 0.95, y + 3, dark(col, 0.25), 0.8)


def yeshu(af):
    a = af.armature("yeshu", (120, 120), 1)
    rng = random.Random(11)
    trunk = a.part("trunk")
    trunk.circle(0, 0, 9, trunk.rad("#7a5a36", 0.4))
    a.bone("trunk", z=0, parts=trunk)
    a.bone("crown", z=1)
    cols = ["#3f7a34", "#4a8a3a", "#356a2e"]
    n = 8
    for i in range(n):
        ang = i * 360.0 / n + rng.uniform(-12, 12)
        p = a.part("frond%d" % i)
        _frond(p, 50 + rng.uniform(-6, 6), 11 + rng.uniform(-1, 1.5), cols[i % 3], rng)
        a.bone("frond%d" % i, "crown", rot=ang, z=1 + (i % 2), parts=p)
    nuts = a.part("nuts")
    for x, y in ((-4, 3), (4, 2), (0, -4)):
        nuts.circle(x, y, 4.2, nuts.rad("#8a6a2a", 0.45), sw=1)
    a.bone("nuts", "crown", z=5, parts=nuts)
    an = a.anim("move", 3.2, True)
    for i in range(n):
        amp = 3.5 + (i % 3)
        vals = [0, amp, 0, -amp]
        k = i % 4
        an.cycle("frond%d" % i, "rotation", vals[k:] + vals[:k])
        an.cycle("frond%d" % i, "scaleY", ([1, 0.96, 1, 1.03])[k:] + ([1, 0.96, 1, 1.03])[:k])
    an.cycle("crown", "rotation", [0, 2, 0, -2])
    an.cycle("crown", "scaleX", [1, 1.02, 1, 1.02])
    an.cycle("crown", "scaleY", [1, 1.02, 1, 1.02])
    return a


def zaozecao(af):
    a = af.armature("zaozecao", (90, 90), 1)
    rng = random.Random(23)
    base = a.part("base")
    base.ellipse(0, 0, 34, 24, base.rad("#2e4a44", 0.25, stops=[(0, "#3e5e54"), (0.7, "#2e4a44"), (1, "#24383a")]),
                 stroke="#1e3030", sw=1, opacity=0.85)
    base.ellipse(0, 0, 40, 29, None, stroke="#8ab0a8", sw=1.2, opacity=0.45)
    for x, y, r in ((-24, -12, 7), (22, 10, 6), (14, -18, 5)):
        base.path([("M", x, y), ("L", x + r * 0.9, y + r * 0.45), ("Q", x + r, y + r * 1.2, x, y + r),
                   ("Q", x - r * 1.1, y + r * 0.9, x - r, y), ("Q", x - r * 0.9, y - r, x, y - r),
                   ("Q", x + r, y - r * 0.9, x + r * 0.9, y - r * 0.2), ("Z",)],
                  base.lin("#5a8a3a", 0.3), sw=0.9)
    a.bone("base", z=0, parts=base)
    n = 14
    for i in range(n):
        ang = i * 360.0 / n + rng.uniform(-14, 14)
        ln = 22 + rng.uniform(0, 16)
        bend = rng.uniform(-5, 5)
        p = a.part("reed%d" % i)
        col = mix("#5e8a34", "#9aa84a", rng.random())
        p.path([("M", -2.4, 0), ("Q", -1.5 + bend, ln * 0.6, bend * 1.4, ln), ("Q", 1.5 + bend, ln * 0.6, 2.4, 0),
                ("Z",)], p.lin(col, 0.3), sw=0.9)
        p.line(0, 1, bend * 0.8, ln * 0.7, light(col, 0.3), 0.7)
        if i % 3 == 0:
            p.rrect(bend * 0.9 - 2.6, ln * 0.62, 5.2, 9, 2.6, p.lin("#7a4a26", 0.35), sw=0.9)   # cattail head
        a.bone("reed%d" % i, x=rng.uniform(-3, 3), y=rng.uniform(-2, 2), rot=ang, z=1 + i % 3, parts=p)
    an = a.anim("move", 2.4, True)
    for i in range(n):
        k = i % 4
        amp = 5 + (i % 3) * 2
        vals = [0, amp, 0, -amp]
        an.cycle("reed%d" % i, "rotation", vals[k:] + vals[:k])
        sc = [1, 0.95, 1, 1.04]
        an.cycle("reed%d" % i, "scaleY", sc[k:] + sc[:k])
    an.cycle("base", "scaleX", [1, 1.03, 1, 1.03])
    an.cycle("base", "scaleY", [1, 1.03, 1, 1.03])
    return a


def xuebing(af):
    a = af.armature("xuebing", (80, 80), 1)
    rng = random.Random(37)
    snow = a.part("snow")
    snow.ellipse(0, -2, 30, 18, snow.rad("#eef6fb", 0.3), stroke="#9ab4c8", sw=1)
    a.bone("snow", z=0, parts=snow)
    n = 9
    for i in range(n):
        ang = i * 40 + rng.uniform(-12, 12)
        ln = 16 + rng.uniform(0, 18)
        wd = 4 + rng.uniform(0, 3.5)
        p = a.part("shard%d" % i)
        p.poly([(-wd, 0), (-wd * 0.6, ln * 0.7), (0, ln), (wd * 0.6, ln * 0.75), (wd, 0)],
               p.lin("#bfe8ff", 0.4), stroke="#5a8ab0", sw=1, opacity=0.92)
        p.line(0, 1, -wd * 0.3, ln * 0.8, "#ffffff", 1.2, opacity=0.8)
        a.bone("shard%d" % i, rot=ang, z=1 + i % 2, parts=p)
    core = a.part("core")
    core.poly(V.ngon(0, 0, 9, 6, 0), core.lin("#d8f4ff", 0.4), stroke="#5a8ab0", sw=1)
    a.bone("core", z=3, parts=core)
    glint = a.part("glint", 3)
    glint.star(0, 0, 7, 1.4, 4, "#ffffff", stroke=None)
    glint.circle(0, 0, 3, "#ffffff", stroke=None, opacity=0.7, filt=1.0)
    a.bone("glintA", x=-8, y=10, z=4, parts=glint)
    a.bone("glintB", x=12, y=-6, z=4, parts=glint)
    an = a.anim("move", 2.8, True)
    for nm, ph in (("glintA", 0), ("glintB", 2)):
        vals = [0.2, 1.2, 0.2, 0.2]
        ops = [0, 255, 0, 0]
        an.cycle(nm, "scaleX", vals[ph:] + vals[:ph])
        an.cycle(nm, "scaleY", vals[ph:] + vals[:ph])
        an.cycle(nm, "opacity", ops[ph:] + ops[:ph])
        an.cycle(nm, "rotation", [0, 45, 90, 135][ph:] + [0, 45, 90, 135][:ph])
    for i in range(n):
        k = i % 4
        vals = [1, 1.04, 1, 0.97]
        an.cycle("shard%d" % i, "scaleY", vals[k:] + vals[:k])
    an.cycle("core", "rotation", [0, 3, 0, -3])
    return a


# --- battle signals -----------------------------------------------------------------------
_GLYPHS = {
    "W": [[(0, 14), (2.2, 0), (5, 9), (7.8, 0), (10, 14)]],
    "A": [[(0, 0), (5, 14), (10, 0)], [(2.4, 5), (7.6, 5)]],
    "R": [[(0, 0), (0, 14), (7, 14), (10, 11.5), (10, 8.5), (7, 6.5), (0, 6.5)], [(5.5, 6.5), (10, 0)]],
    "N": [[(0, 0), (0, 14), (10, 0), (10, 14)]],
    "I": [[(5, 0), (5, 14)], [(2, 0), (8, 0)], [(2, 14), (8, 14)]],
    "G": [[(10, 11.5), (7.5, 14), (2.5, 14), (0, 11.5), (0, 2.5), (2.5, 0), (7.5, 0), (10, 2.5), (10, 6.5),
           (5.5, 6.5)]],
}


def _text(p, text, cx, y0, size, col, outline="#2a0508"):
    s = size / 14.0
    adv = 14 * s
    x0 = cx - (len(text) * adv - 4 * s) / 2
    for pass_ in (0, 1):
        for i, ch in enumerate(text):
            for stroke in _GLYPHS[ch]:
                pts = [(x0 + i * adv + x * s, y0 + y * s) for x, y in stroke]
                if pass_ == 0:
                    p.polyline(pts, outline, 5.2 * s * 1.3)
                else:
                    p.polyline(pts, col, 2.6 * s * 1.3)


def jinggaoxin(af):
    a = af.armature("jinggaoxin", (400, 120), 1)
    glow = a.part("glow", 2)
    glow.rrect(-204, -62, 408, 124, 16, "#ff1a1a", stroke=None, opacity=0.45, filt=6)
    a.bone("glow", z=0, parts=glow)
    band = a.part("band")
    band.rrect(-200, -44, 400, 88, 6, band.lin("#3a0608", 0.2), stroke="#12010a", sw=2)
    band.rrect(-192, -28, 384, 56, 4, band.lin("#a8141a", 0.35))
    a.bone("band", z=1, parts=band)
    stripes = []
    for ph in range(2):
        p = a.part("stripes%d" % ph)
        for y0, y1 in ((36, 44), (-44, -36)):
            p.rrect(-200, y0, 400, y1 - y0, 0, "#1a1a1a", stroke=None)
            x = -200 + (ph * 12)
            while x < 196:
                x2 = min(x + 12, 200)
                p.poly([(x, y0), (x + 8, y0), (min(x + 16, 200), y1), (x + 8 if x + 8 < 200 else 200, y1)],
                       "#f2c21a", stroke=None)
                x += 24
        stripes.append(p)
    a.bone("stripes", z=2, parts=stripes)
    text = a.part("text", 3)
    _text(text, "WARNING", 0, -15, 30, "#ffe9a0")
    a.bone("text", z=4, parts=text)
    for s, nm in ((-1, "signL"), (1, "signR")):
        p = a.part(nm)
        p.poly([(0, 20), (18, -14), (-18, -14)], p.lin("#f2c21a", 0.3), stroke="#1a0a0a", sw=2.4)
        p.rrect(-2.2, -4, 4.4, 15, 2, "#1a0a0a", stroke=None)
        p.circle(0, -9, 2.4, "#1a0a0a", stroke=None)
        a.bone(nm, x=s * 160, y=-1, z=4, parts=p)
    an = a.anim("move", 0.5, True)
    an.key("glow", 0, opacity=255).key("glow", 0.25, opacity=40).key("glow", 0.5, opacity=255)
    an.key("band", 0, opacity=255).key("band", 0.25, opacity=200).key("band", 0.5, opacity=255)
    an.key("text", 0, scaleX=1.06, scaleY=1.06, opacity=255).key("text", 0.25, scaleX=1.0, scaleY=1.0, opacity=170)
    an.key("text", 0.5, scaleX=1.06, scaleY=1.06, opacity=255)
    an.key("stripes", 0, display=0).key("stripes", 0.125, display=1).key("stripes", 0.25, display=0)
    an.key("stripes", 0.375, display=1)
    for nm in ("signL", "signR"):
        an.key(nm, 0, scaleX=1.12, scaleY=1.12).key(nm, 0.25, scaleX=0.95, scaleY=0.95)
        an.key(nm, 0.5, scaleX=1.12, scaleY=1.12)
    return a


def xuemu(af):
    """A red vignette over the whole screen; drawn at half size and scaled up (it is soft)."""
    a = af.armature("xuemu", (480, 800), 1)
    p = a.part("vignette", 0)
    g = p.rad("#d00010", stops=[(0, ("#ff0000", 0)), (0.52, ("#e00010", 0)), (0.78, ("#d00010", 0.45)),
                                 (1, ("#8a0008", 0.9))], cx=0.5, cy=0.5, r=0.72)
    p.rrect(-120, -200, 240, 400, 0, g, stroke=None)
    a.bone("vignette", z=0, sx=2, sy=2, parts=p)
    an = a.anim("flash", 0.9, False)
    an.key("vignette", 0, opacity=0, scaleX=1.06, scaleY=1.06)
    an.key("vignette", 0.08, opacity=255, scaleX=1.0, scaleY=1.0)
    an.key("vignette", 0.3, opacity=200)
    an.key("vignette", 0.9, opacity=0)
    return a


def files():
    out = []
    for stem, fn in (("che", che), ("a_jinggao", jinggaoxin), ("a_xuemu", xuemu)):
        f = ArmFile(stem)
        fn(f)
        out.append(f)
    # the map registers these as Particle/<name>0.png, Particle/<name>0.plist, Particle/<name>.ExportJson
    for name, fn in (("yeshu", yeshu), ("zaozecao", zaozecao), ("xuebing", xuebing)):
        f = ArmFile(name + "0", folder="Particle", json_stem=name, tag=name)
        fn(f)
        out.append(f)
    return out
