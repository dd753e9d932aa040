"""Player bullets ("Bullet<k>_<f>", warm yellow and orange, pointing up), enemy bullets
("BulletMon<k>_<f>", red and magenta), the player's falling bomb and the flame
particle picture."""

import math

from .fire import Rand, glow
from .svg import (Svg, circle, clamp, ellipse, fmt, group, lerp, path, poly, polyline, rect,
                  star_points)

PLAYER_COUNTS = [1, 3, 1, 1, 4, 3, 1, 1, 1, 1]
ENEMY_COUNTS = [1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 7, 1, 1, 1, 2, 1, 1, 4, 1]

PLAYER = {}
ENEMY = {}


def reg(table, k, w, h, what):
    def wrap(fn):
        table[k] = (w, h, what, fn)
        return fn
    return wrap


# ---------------------------------------------------------------- player bullets

# A dark warm edge keeps the yellow fire readable on the pale roads and the snow.
EDGE = "#4a1c04"

def tracer(s, core, mid, rim, head=0.35):
    """An elongated glowing slug pointing up, filling the canvas."""
    w, h = s.w, s.h
    cx = w / 2
    s.add(ellipse(cx, h * 0.5, w * 0.5, h * 0.5, fill=s.radial([(0, mid, 0.55), (1, rim, 0)])))
    body = (f"M{fmt(cx)},{fmt(h * 0.04)} C{fmt(cx + w * 0.34)},{fmt(h * head * 0.5)} {fmt(cx + w * 0.3)},"
            f"{fmt(h * 0.7)} {fmt(cx)},{fmt(h * 0.97)} C{fmt(cx - w * 0.3)},{fmt(h * 0.7)} "
            f"{fmt(cx - w * 0.34)},{fmt(h * head * 0.5)} {fmt(cx)},{fmt(h * 0.04)} Z")
    s.add(path(body, fill=s.linear([(0, core), (0.45, mid), (1, rim, 0.55)]), stroke=EDGE, stroke_width=0.9,
               stroke_opacity=0.85))
    s.add(ellipse(cx, h * 0.3, w * 0.14, h * 0.2, fill="#ffffff", fill_opacity=0.9))


# the first weapon every player holds: big enough to follow on the pale road
@reg(PLAYER, 1, 10, 22, "pistol slug, yellow")
def p1(s, f, n):
    tracer(s, "#fff4c0", "#ffb424", "#ff6410")


@reg(PLAYER, 2, 16, 16, "laser column segment (50 stacked 15 apart), orange-yellow, tiles vertically")
def p2(s, f, n):
    pulse = [1.0, 0.85, 0.93][f]
    s.add(rect(0, 0, 16, 16, fill=s.linear(
        [(0, "#ff7a10", 0), (0.18, "#ff8a1a", 0.45 * pulse), (0.33, "#ffc040", 0.9), (0.45, "#fff4c0", 1),
         (0.55, "#fff4c0", 1), (0.67, "#ffc040", 0.9), (0.82, "#ff8a1a", 0.45 * pulse), (1, "#ff7a10", 0)],
        0, 0, 1, 0)))
    s.add(rect(8 - 1.6 * pulse, 0, 3.2 * pulse, 16, fill="#ffffff"))
    for x in (3.2, 12.8):
        s.add(rect(x - 0.5, 0, 1.0, 16, fill=EDGE, fill_opacity=0.45))


@reg(PLAYER, 3, 10, 14, "shotgun pellet, orange")
def p3(s, f, n):
    s.add(ellipse(5, 8, 5, 6, fill=s.radial([(0, "#ffb030", 0.6), (1, "#ff7a10", 0)])))
    s.add(path("M5,13.5 L3,8 L7,8 Z", fill="#ff9a28", fill_opacity=0.7))
    s.add(circle(5, 5.5, 3.6, fill=s.radial([(0, "#ffffff"), (0.5, "#ffe060"), (1, "#ff9a20")]),
                 stroke=EDGE, stroke_width=0.8))


@reg(PLAYER, 4, 8, 26, "assault-rifle tracer, yellow-orange")
def p4(s, f, n):
    tracer(s, "#fffbe0", "#ffc02a", "#ff7a14", head=0.25)


def beam_segment(s, f, seed, strands, colors):
    """A bolt from the middle of the top edge to the middle of the bottom edge, so the
    rotated segments of a bent beam join end to end, inside a soft glowing column."""
    w, h = s.w, s.h
    cx = w / 2
    s.add(rect(0, 0, w, h, fill=s.linear([(0, colors[0], 0), (0.3, colors[0], 0.3), (0.5, colors[0], 0.6),
                                          (0.7, colors[0], 0.3), (1, colors[0], 0)], 0, 0, 1, 0)))
    s.add(rect(cx - 1.2, 0, 2.4, h, fill=colors[2], fill_opacity=0.5))
    for i in range(strands + 1):
        rd = Rand(seed * 100 + f * 10 + i)
        pts = [(cx, 0)]
        segs = 5
        jag = w * (0.36 if i < strands else 0.22)
        for j in range(1, segs):
            pts.append((cx + rd.u(-1, 1) * jag, h * j / segs + rd.u(-2, 2)))
        pts.append((cx, h))
        if i == strands:  # a faint stray arc
            s.add(polyline(pts, fill="none", stroke=colors[1], stroke_width=1, stroke_opacity=0.6,
                           stroke_linejoin="round"))
            continue
        s.add(polyline(pts, fill="none", stroke=EDGE, stroke_width=3.4, stroke_opacity=0.5,
                       stroke_linejoin="round", stroke_linecap="round"))
        s.add(polyline(pts, fill="none", stroke=colors[1], stroke_width=2.6, stroke_opacity=0.8,
                       stroke_linejoin="round", stroke_linecap="round"))
        s.add(polyline(pts, fill="none", stroke=colors[2], stroke_width=1.6, stroke_linejoin="round",
                       stroke_linecap="round"))


@reg(PLAYER, 5, 16, 33, "electric beam segment (railgun), yellow-white, animated")
def p5(s, f, n):
    beam_segment(s, f, 5, 1, ["#ffd040", "#ffe070", "#ffffff"])


@reg(PLAYER, 6, 16, 33, "electric beam segment (twin railgun), orange-gold twin strands, animated")
def p6(s, f, n):
    beam_segment(s, f, 6, 2, ["#ff8a20", "#ffb040", "#fff4d0"])


@reg(PLAYER, 8, 12, 30, "rocket with exhaust flame, pointing up")
def p7(s, f, n):
    s.add(path("M6,30 C2,24 3.5,21 6,19 C8.5,21 10,24 6,30 Z", fill=s.linear([(0, "#fff0a0"), (1, "#ff6a10", 0.2)])))
    s.add(path("M3,20 L1,24 L3.2,23 Z M9,20 L11,24 L8.8,23 Z", fill="#7a6a3a"))
    s.add(path("M6,1 C8.4,3 8.6,6 8.6,9 L8.6,21 L3.4,21 L3.4,9 C3.4,6 3.6,3 6,1 Z",
               fill=s.linear([(0, "#8a7a44"), (0.5, "#d8c890"), (1, "#6a5c30")], 0, 0, 1, 0),
               stroke="#3a3218", stroke_width=0.6))
    s.add(path("M6,1 C8.4,3 8.6,6 8.6,7 L3.4,7 C3.4,6 3.6,3 6,1 Z", fill="#ff8a1a"))
    s.add(rect(3.4, 12, 5.2, 1.4, fill="#ffc040"))


@reg(PLAYER, 7, 8, 30, "sniper round, long white-gold tracer")
def p8(s, f, n):
    tracer(s, "#ffffff", "#ffe890", "#ffb030", head=0.15)


@reg(PLAYER, 9, 8, 20, "machine-gun tracer, orange")
def p9(s, f, n):
    tracer(s, "#fff4d0", "#ffa82a", "#ff6a14", head=0.3)


@reg(PLAYER, 10, 12, 22, "heavy shell, orange fireball with a bright head")
def p10(s, f, n):
    s.add(path("M6,21.5 C1,15 1.5,9 6,6 C10.5,9 11,15 6,21.5 Z",
               fill=s.linear([(0, "#ffb030", 0.9), (1, "#ff5a10", 0)])))
    s.add(circle(6, 7, 5.2, fill=s.radial([(0, "#ffffff"), (0.45, "#ffe070"), (1, "#ff8a1a")]),
                 stroke=EDGE, stroke_width=0.8))


# ---------------------------------------------------------------- enemy bullets

def orb(s, cx, cy, r, core, mid, rim, outline="#3a0610"):
    s.add(circle(cx, cy, r, fill=s.radial([(0, mid, 0.55), (1, rim, 0)])))
    s.add(circle(cx, cy, r * 0.68, fill=s.radial([(0, "#ffffff"), (0.35, core), (0.8, mid), (1, rim)]),
                 stroke=outline, stroke_width=max(0.8, r * 0.08)))
    s.add(circle(cx - r * 0.2, cy - r * 0.22, r * 0.16, fill="#ffffff", fill_opacity=0.85))


def oblong(s, core, mid, rim, outline="#3a0610"):
    w, h = s.w, s.h
    cx = w / 2
    s.add(ellipse(cx, h / 2, w / 2, h / 2, fill=s.radial([(0, mid, 0.5), (1, rim, 0)])))
    s.add(ellipse(cx, h * 0.5, w * 0.32, h * 0.42, fill=s.linear([(0, "#ffffff"), (0.3, core), (1, rim)]),
                  stroke=outline, stroke_width=0.9))


RED = ("#ff8a8a", "#ff2a2a", "#b00818")
MAG = ("#ffa0ec", "#ff2ac0", "#a0087a")
# the heavy shell: crimson, not orange, so it never reads as the squad's own warm fire
CRIM = ("#ffb4c4", "#f01c3c", "#8a0420")


@reg(ENEMY, 1, 12, 12, "small red orb")
def e1(s, f, n):
    orb(s, 6, 6, 6, *RED)


@reg(ENEMY, 2, 16, 16, "red orb")
def e2(s, f, n):
    orb(s, 8, 8, 8, *RED)


@reg(ENEMY, 3, 14, 14, "magenta orb")
def e3(s, f, n):
    orb(s, 7, 7, 7, *MAG, outline="#3a0630")


@reg(ENEMY, 4, 10, 20, "red oblong slug (turned to its heading)")
def e4(s, f, n):
    oblong(s, *RED)


@reg(ENEMY, 5, 22, 22, "large crimson orb")
def e5(s, f, n):
    orb(s, 11, 11, 11, *CRIM, outline="#2a0208")


@reg(ENEMY, 6, 12, 22, "magenta oblong slug")
def e6(s, f, n):
    oblong(s, *MAG, outline="#3a0630")


@reg(ENEMY, 7, 12, 20, "red shard, pointing up")
def e7(s, f, n):
    s.add(ellipse(6, 10, 6, 10, fill=s.radial([(0, "#ff2a2a", 0.5), (1, "#b00818", 0)])))
    s.add(poly([(6, 1), (10, 11), (6, 19), (2, 11)], fill=s.linear([(0, "#ffffff"), (0.4, "#ff5a5a"), (1, "#b00818")]),
               stroke="#3a0610", stroke_width=0.8))


@reg(ENEMY, 8, 18, 18, "pink ring")
def e8(s, f, n):
    s.add(circle(9, 9, 9, fill=s.radial([(0.4, "#ff2ac0", 0), (0.7, "#ff2ac0", 0.5), (1, "#ff2ac0", 0)])))
    s.add(circle(9, 9, 5.8, fill="none", stroke="#3a0630", stroke_width=4))
    s.add(circle(9, 9, 5.8, fill="none", stroke="#ff8ae0", stroke_width=2.6))
    s.add(circle(9, 9, 5.8, fill="none", stroke="#ffffff", stroke_width=0.9))


@reg(ENEMY, 9, 20, 20, "pulsing red orb (2 frames)")
def e9(s, f, n):
    orb(s, 10, 10, [10, 8.6][f], *RED)


@reg(ENEMY, 10, 20, 20, "spinning magenta star (4 frames)")
def e10(s, f, n):
    s.add(circle(10, 10, 10, fill=s.radial([(0, "#ff2ac0", 0.6), (1, "#ff2ac0", 0)])))
    s.add(poly(star_points(10, 10, 9, 3.6, 4, rot=math.radians(22.5 * f)), fill=s.radial(
        [(0, "#ffffff"), (0.4, "#ff8ae0"), (1, "#c0108a")]), stroke="#3a0630", stroke_width=0.8))
    s.add(circle(10, 10, 2.2, fill="#ffffff"))


def laser_beam(s, f, n, colors, seed):
    """A beam hanging from its top edge (the sprite is anchored at its top centre);
    bright bands run down it from frame to frame."""
    w, h = s.w, s.h
    cx = w / 2
    wob = 1 + 0.08 * math.sin(2 * math.pi * f / n)
    s.add(rect(0, 0, w, h, fill=s.linear([(0, colors[0], 0), (0.25, colors[0], 0.4 * wob), (0.38, colors[0], 0.95),
                                          (0.46, colors[1], 1), (0.54, colors[1], 1), (0.62, colors[0], 0.95), (0.75, colors[0], 0.35 * wob),
                                          (1, colors[0], 0)], 0, 0, 1, 0)))
    core = w * 0.08 * wob
    s.add(rect(cx - core, 0, core * 2, h, fill="#fff0f0"))
    period = 80
    for i in range(-1, h // period + 2):
        y = i * period + period * f / n
        s.add(ellipse(cx, y, w * 0.3, 14, fill="#ffffff", fill_opacity=0.22))
    s.add(ellipse(cx, 6, w * 0.5, 10, fill=s.radial([(0, "#ffffff"), (0.5, colors[1], 0.8), (1, colors[0], 0)])))


@reg(ENEMY, 11, 48, 800, "boss laser beam, red, 800 long, animated (hangs from its top)")
def e11(s, f, n):
    laser_beam(s, f, n, ["#ff1a3a", "#ff7a7a"], 11)


@reg(ENEMY, 12, 10, 22, "red rocket shell, pointing up")
def e12(s, f, n):
    s.add(path("M5,22 C2,18 3,16 5,14.5 C7,16 8,18 5,22 Z", fill="#ff7a3a", fill_opacity=0.9))
    s.add(path("M5,1 C7.5,3 7.6,6 7.6,8 L7.6,16 L2.4,16 L2.4,8 C2.4,6 2.5,3 5,1 Z",
               fill=s.linear([(0, "#7a1010"), (0.5, "#e03030"), (1, "#6a0a0a")], 0, 0, 1, 0),
               stroke="#2a0408", stroke_width=0.7))
    s.add(path("M5,1 C7.5,3 7.6,5 7.6,6 L2.4,6 C2.4,5 2.5,3 5,1 Z", fill="#ffd0d0"))


@reg(ENEMY, 13, 12, 20, "tank shell, hot red")
def e13(s, f, n):
    s.add(ellipse(6, 12, 6, 8, fill=s.radial([(0, "#ff3a1a", 0.6), (1, "#ff3a1a", 0)])))
    s.add(path("M6,2 C9,4 9,7 9,9 L9,17 L3,17 L3,9 C3,7 3,4 6,2 Z",
               fill=s.linear([(0, "#ffe0c0"), (0.4, "#ff5a2a"), (1, "#8a1408")]), stroke="#2a0408",
               stroke_width=0.8))


@reg(ENEMY, 14, 20, 20, "cannon ball, dark red with a hot rim")
def e14(s, f, n):
    s.add(circle(10, 10, 10, fill=s.radial([(0.5, "#ff3a1a", 0.6), (1, "#ff3a1a", 0)])))
    s.add(circle(10, 10, 7.2, fill=s.radial([(0, "#8a2a2a"), (0.7, "#3a0a0a"), (1, "#ff4a2a")], fx=0.35, fy=0.35),
                 stroke="#ff6a3a", stroke_width=1.2))
    s.add(circle(7.6, 7.4, 1.8, fill="#ffb0a0", fill_opacity=0.8))


@reg(ENEMY, 15, 18, 18, "flickering magenta energy ball (2 frames)")
def e15(s, f, n):
    orb(s, 9, 9, 9, *MAG, outline="#3a0630")
    rd = Rand(150 + f)
    for i in range(3):
        a = rd.u(0, 6.28)
        s.add(polyline([(9, 9), (9 + math.cos(a) * 5, 9 + math.sin(a) * 5 + rd.u(-2, 2)),
                        (9 + math.cos(a) * 8.5, 9 + math.sin(a) * 8.5)], fill="none", stroke="#ffffff",
                       stroke_width=1, stroke_linejoin="round"))


@reg(ENEMY, 16, 8, 18, "magenta needle")
def e16(s, f, n):
    s.add(ellipse(4, 9, 4, 9, fill=s.radial([(0, "#ff2ac0", 0.55), (1, "#ff2ac0", 0)])))
    s.add(poly([(4, 0.5), (6, 9), (4, 17.5), (2, 9)], fill=s.linear([(0, "#ffffff"), (0.5, "#ff5ad0"), (1, "#a0087a")]),
               stroke="#3a0630", stroke_width=0.6))


@reg(ENEMY, 17, 22, 22, "big red orb with a dark ring")
def e17(s, f, n):
    orb(s, 11, 11, 11, *RED)
    s.add(circle(11, 11, 5.2, fill="none", stroke="#6a0410", stroke_width=1.2, stroke_opacity=0.7))


@reg(ENEMY, 18, 32, 800, "turret laser beam, magenta, 800 long, animated (hangs from its top)")
def e18(s, f, n):
    laser_beam(s, f, n, ["#e01aa8", "#ff8ae0"], 18)


@reg(ENEMY, 19, 22, 22, "spiked mine (for bullets that stand still)")
def e19(s, f, n):
    s.add(circle(11, 11, 11, fill=s.radial([(0.5, "#ff2a2a", 0.5), (1, "#ff2a2a", 0)])))
    s.add(poly(star_points(11, 11, 10, 6, 8), fill="#5a1010", stroke="#ff4a4a", stroke_width=0.8))
    s.add(circle(11, 11, 6, fill=s.radial([(0, "#7a3a3a"), (1, "#2a0606")], fx=0.35, fy=0.35),
                 stroke="#1a0204", stroke_width=0.8))
    s.add(circle(11, 11, 2.2, fill="#ff3a3a"))


# ---------------------------------------------------------------- the bomb and the flame picture

def bomb_item():
    s = Svg(40, 40)
    c = 20
    s.add(circle(c, c + 2, 17, fill=s.radial([(0, "#000000", 0.35), (1, "#000000", 0)])))
    for a in (45, 135, 225, 315):
        s.add(group([path("M-2.5,0 L-4,-17 L4,-17 L2.5,0 Z", fill="#55603a", stroke="#262b18", stroke_width=0.9),
                     path("M-4,-17 L4,-17 L4,-14.5 L-4,-14.5 Z", fill="#e0c040")],
                    transform=f"translate({c},{c}) rotate({a})"))
    s.add(circle(c, c, 10.5, fill=s.radial([(0, "#a0ac70"), (0.6, "#6a7644"), (1, "#3a4224")], fx=0.38, fy=0.35),
                 stroke="#262b18", stroke_width=1.1))
    s.add(circle(c, c, 6.5, fill="none", stroke="#e0c040", stroke_width=1.6))
    s.add(circle(c, c, 3, fill="#3a4224"))
    s.add(ellipse(c - 3.5, c - 4, 3, 1.8, fill="#ffffff", fill_opacity=0.35, transform=f"rotate(-35 {c - 3.5} {c - 4})"))
    return s.text()


def flame_particle():
    """The flamethrower's particle: a soft warm-white puff, tinted by the emitter's colours."""
    s = Svg(64, 64)
    s.add(circle(32, 32, 31, fill=s.radial([(0, "#ffffff", 1), (0.25, "#fffbe8", 0.9), (0.55, "#fff0d0", 0.45),
                                            (0.8, "#ffe8c0", 0.12), (1, "#ffe0b0", 0)])))
    return s.text()


def _build(table, counts, prefix):
    assert sorted(table) == list(range(1, len(counts) + 1))
    for k in range(1, len(counts) + 1):
        w, h, _, fn = table[k]
        n = counts[k - 1]
        for f in range(n):
            s = Svg(w, h)
            fn(s, f, n)
            yield f"{prefix}{k}_{f + 1}", s.text()


def build_player():
    yield from _build(PLAYER, PLAYER_COUNTS, "Bullet")
    yield "Bullet_Item", bomb_item()


def build_enemy():
    yield from _build(ENEMY, ENEMY_COUNTS, "BulletMon")


def catalogue():
    for k in sorted(PLAYER):
        w, h, what, _ = PLAYER[k]
        yield f"Bullet{k}", PLAYER_COUNTS[k - 1], w, h, what
    for k in sorted(ENEMY):
        w, h, what, _ = ENEMY[k]
        yield f"BulletMon{k}", ENEMY_COUNTS[k - 1], w, h, what
