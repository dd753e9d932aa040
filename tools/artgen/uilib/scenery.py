"""Big painted pieces: menu backgrounds, the start title and the level map."""

import math
import random

from . import kit
from .kit import GOLD, INK, KHAKI, RED
from .svg import f

MAP_H = 1600


# ---- level spots: the road of the level map ------------------------------------------------------
def level_spots():
    """Suggested centres of the 32 level buttons on the 480 x 1600 map, origin bottom-left, y up.
    Levels 1 and 2 sit where the tutorial points at them; the rest follow a snaking road."""
    pts = [(170.0, 90.0), (314.0, 150.0)]
    # sample a snake curve finely, then walk it at an even spacing
    curve = []
    y = 150.0
    phase = math.asin((314 - 240) / 170.0)
    while y <= 1530:
        x = 240 + 170 * math.sin(phase + (y - 150.0) * 2 * math.pi / 500.0)
        curve.append((x, y))
        y += 1.0
    total = sum(math.hypot(x1 - x0, y1 - y0) for (x0, y0), (x1, y1) in zip(curve, curve[1:]))
    step = total / 30.0  # levels 3..32 spread evenly up to the top of the map
    acc = 0.0
    for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
        acc += math.hypot(x1 - x0, y1 - y0)
        if acc >= step - 1e-6 and len(pts) < 32:
            pts.append((x1, y1))
            acc -= step
    if len(pts) < 32:
        pts.append(curve[-1])
    return [(int(round(x)), int(round(y))) for x, y in pts]


def _smooth(pts):
    """Catmull-Rom through pts (SVG coordinates) as a cubic path."""
    d = "M%s,%s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(len(pts) - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < len(pts) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        d += " C%s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d


ZONES = [  # map y from, ground colours, kind
    (0, ("#4f6b2a", "#3b5420"), "jungle"),
    (400, ("#8a7446", "#6e5a32"), "dirt"),
    (800, ("#4a5a3a", "#35432a"), "swamp"),
    (1200, ("#dfe8ee", "#b9c8d3"), "snow"),
]


def _tree(d, x, y, r, rnd):
    d.circle(x + r * 0.25, y + r * 0.35, r, fill="#000", fill_opacity=0.25)
    for k in range(4):
        a = k * math.pi / 2 + rnd.uniform(0, 1)
        d.circle(x + r * 0.4 * math.cos(a), y + r * 0.4 * math.sin(a), r * 0.7,
                 fill=rnd.choice(["#2f5a1c", "#3a6a22", "#2a4e18"]))
    d.circle(x - r * 0.2, y - r * 0.25, r * 0.45, fill="#5c8a2e", fill_opacity=0.8)


def _pine(d, x, y, r):
    d.circle(x + r * 0.3, y + r * 0.3, r * 0.9, fill="#5a6a7a", fill_opacity=0.35)
    pts = [(x + r * math.cos(a * math.pi / 4), y + r * math.sin(a * math.pi / 4)) for a in range(8)]
    d.poly(pts, fill="#2f4a3a")
    d.poly([(x + r * 0.6 * math.cos(a * math.pi / 4 + 0.4), y + r * 0.6 * math.sin(a * math.pi / 4 + 0.4))
            for a in range(8)], fill="#f4f8fb")
    d.circle(x, y, r * 0.25, fill="#3d5a48")


def _rock(d, x, y, r, tone="#7d8079"):
    d.ellipse(x + 3, y + 3, r, r * 0.7, fill="#000", fill_opacity=0.25)
    d.ellipse(x, y, r, r * 0.7, fill=tone)
    d.ellipse(x - r * 0.3, y - r * 0.2, r * 0.45, r * 0.25, fill="#fff", fill_opacity=0.25)


def _pond(d, x, y, rx, ry):
    d.ellipse(x, y, rx + 4, ry + 4, fill="#2a3a22")
    d.ellipse(x, y, rx, ry, fill="#3f6a6a")
    d.ellipse(x - rx * 0.2, y - ry * 0.3, rx * 0.5, ry * 0.25, fill="#9fd0c8", fill_opacity=0.35)
    for k in range(3):
        d.line(x - rx + 10 + k * 8, y - ry * 0.2, x - rx + 6 + k * 8, y - ry - 8, stroke="#6a8a3a", stroke_width=2)


def _tent(d, x, y, tone="#6f7f41"):
    d.poly([(x - 22, y + 14), (x + 22, y + 14), (x + 16, y - 12), (x - 16, y - 12)], fill="#000",
           fill_opacity=0.25, transform="translate(4,4)")
    d.poly([(x - 22, y + 14), (x + 22, y + 14), (x + 16, y - 12), (x - 16, y - 12)], fill=tone, stroke=INK,
           stroke_width=1.5)
    d.line(x - 16, y, x + 16, y, stroke=INK, stroke_opacity=0.5, stroke_width=2)


def _sandbags(d, x, y, n=4):
    for k in range(n):
        d.ellipse(x + k * 13, y, 8, 5, fill="#b6a572", stroke="#5e5330", stroke_width=1.2)


def whole_map(d):
    rnd = random.Random(2024)
    # ground bands (SVG y = MAP_H - map y), soft transitions
    stops = []
    for y0, cols, _k in ZONES:
        t0 = 1 - (y0 + 400) / float(MAP_H)
        t1 = 1 - (y0) / float(MAP_H)
        stops.append((max(0, t0 + 0.03), cols[0]))
        stops.append((min(1, t1 - 0.03), cols[1]))
    stops.sort()
    d.rect(0, 0, 480, MAP_H, fill=d.lin(stops))
    d.rect(0, 0, 480, MAP_H, fill=kit.stripes(d, 14, 0.035))
    # scatter texture
    for i in range(900):
        x = rnd.uniform(0, 480)
        y = rnd.uniform(0, MAP_H)
        d.circle(x, y, rnd.uniform(1, 3.5), fill=rnd.choice(["#000", "#fff"]), fill_opacity=0.06)
    spots = level_spots()
    svg_pts = [(x, MAP_H - y) for x, y in spots]
    # decorations away from the road
    def far(x, y, r):
        return all(math.hypot(x - px, y - py) > r + 56 for px, py in svg_pts)
    for i in range(260):
        x = rnd.uniform(10, 470)
        my = rnd.uniform(0, MAP_H)
        y = MAP_H - my
        if not far(x, y, 14):
            continue
        kind = ZONES[min(3, int(my // 400))][2]
        if kind == "jungle":
            _tree(d, x, y, rnd.uniform(14, 24), rnd)
        elif kind == "dirt":
            if rnd.random() < 0.6:
                _rock(d, x, y, rnd.uniform(6, 12), "#9a8a64")
            else:
                d.circle(x, y, rnd.uniform(5, 9), fill="#6e7a3a")
        elif kind == "swamp":
            if rnd.random() < 0.25 and far(x, y, 40):
                _pond(d, x, y, rnd.uniform(26, 40), rnd.uniform(12, 18))
            else:
                _tree(d, x, y, rnd.uniform(10, 16), rnd)
        else:
            if rnd.random() < 0.7:
                _pine(d, x, y, rnd.uniform(12, 18))
            else:
                _rock(d, x, y, rnd.uniform(7, 12), "#8a98a4")
    # camps near the bottom and a fortress at the top
    for x, my in ((60, 60), (420, 300), (70, 700), (410, 1010), (60, 1350)):
        if far(x, MAP_H - my, 10):
            _tent(d, x, MAP_H - my, "#6f7f41" if my < 1200 else "#c8d0d6")
            _sandbags(d, x - 20, MAP_H - my + 26)
    # the road
    road = _smooth(svg_pts)
    d.path(road, fill="none", stroke="#000", stroke_opacity=0.3, stroke_width=40, stroke_linecap="round",
           transform="translate(3,4)")
    d.path(road, fill="none", stroke="#5e4a2a", stroke_width=38, stroke_linecap="round")
    d.path(road, fill="none", stroke="#c7ad78", stroke_width=30, stroke_linecap="round")
    d.path(road, fill="none", stroke="#8a7446", stroke_width=2, stroke_dasharray="2 10",
           stroke_linecap="round", transform="translate(-7,0)")
    d.path(road, fill="none", stroke="#fff4d0", stroke_opacity=0.55, stroke_width=3, stroke_dasharray="12 12")
    # pads where the level buttons stand; boss levels (every fourth) get a red-trimmed pad
    for n, (x, y) in enumerate(svg_pts):
        boss = (n + 1) % 4 == 0
        d.ellipse(x, y + 6, 44, 24, fill="#000", fill_opacity=0.25)
        d.ellipse(x, y + 2, 42, 22, fill="#d8c18c", stroke=RED[2] if boss else "#5e4a2a", stroke_width=3)
    # zone signs
    for my, word in ((392, "I"), (792, "II"), (1192, "III")):
        y = MAP_H - my
        d.rect(0, y - 2, 480, 4, fill="#000", fill_opacity=0.12)


def map_piece(k):
    def draw(d):
        d.group(transform="translate(0,%d)" % (-(MAP_H - 400 * (k + 1))))
        whole_map(d)
        d.end()
    return draw


# ---- start screen -----------------------------------------------------------------------------
def start_bg(d):
    rnd = random.Random(7)
    d.rect(0, 0, 480, 800, fill=d.lin([(0, "#1c2430"), (0.35, "#3a3f3a"), (0.55, "#b0703a"), (0.62, "#e0a04a"),
                                        (0.7, "#5a5a34"), (1, "#1f2614")]))
    # sun glow on the horizon
    d.circle(300, 500, 160, fill=d.rad([(0, "#fff0b0", 0.9), (0.25, "#ffb050", 0.5), (1, "#ff8a30", 0)]))
    # searchlights
    for x, a in ((70, 24), (420, -28)):
        d.poly([(x, 560), (x - 40 + a * 6, 0), (x + 40 + a * 6, 0)], fill="#fff8d0", fill_opacity=0.07)
    # far mountains
    pts = [(0, 520)]
    for i in range(13):
        pts.append((i * 40 + 20, 470 + rnd.uniform(-40, 20)))
    pts += [(480, 520), (480, 800), (0, 800)]
    d.poly(pts, fill="#3a3a2e", fill_opacity=0.85)
    pts = [(0, 560)]
    for i in range(9):
        pts.append((i * 60 + 30, 530 + rnd.uniform(-20, 15)))
    pts += [(480, 560), (480, 800), (0, 800)]
    d.poly(pts, fill="#2a2e1e")
    # camp silhouettes: watchtower, tents, a tank
    d.rect(60, 450, 8, 110, fill="#151810")
    d.rect(92, 450, 8, 110, fill="#151810")
    d.rect(50, 430, 60, 26, fill="#151810")
    d.poly([(46, 430), (80, 405), (114, 430)], fill="#151810")
    d.line(60, 470, 100, 540, stroke="#151810", stroke_width=4)
    d.line(100, 470, 60, 540, stroke="#151810", stroke_width=4)
    for x in (170, 250):
        d.poly([(x - 40, 565), (x + 40, 565), (x + 26, 530), (x - 26, 530)], fill="#151810")
    d.rect(320, 530, 110, 30, rx=8, fill="#151810")
    d.rect(345, 512, 50, 22, rx=6, fill="#151810")
    d.rect(390, 518, 80, 7, fill="#151810")
    # ground and foreground sandbags
    d.rect(0, 560, 480, 240, fill=d.lin([(0, "#2b3317"), (1, "#141a0c")]))
    for row, y in enumerate((770, 748)):
        for i in range(-1, 13):
            x = i * 40 + (20 if row else 0)
            d.ellipse(x, y, 24, 14, fill="#6e5f3c", stroke="#2a2414", stroke_width=2)
            d.ellipse(x - 6, y - 5, 12, 4, fill="#fff", fill_opacity=0.12)
    # a little dust in the light
    for i in range(60):
        d.circle(rnd.uniform(0, 480), rnd.uniform(250, 560), rnd.uniform(0.8, 2), fill="#fff4c0",
                 fill_opacity=rnd.uniform(0.1, 0.4))
    d.rect(0, 0, 480, 800, fill=d.rad([(0.6, "#000", 0), (1, "#000", 0.45)], r=0.75))


def menu_bg(d):
    d.rect(0, 0, 480, 800, fill=d.lin([(0, "#2c3238"), (0.6, "#3b434a"), (1, "#1c2024")]))
    # wall panels
    for row in range(5):
        for col in range(3):
            x, y = col * 160 + 6, row * 130 + 6
            d.rect(x, y, 148, 118, rx=6, fill=d.lin([(0, "#4a535c"), (1, "#343b41")]))
            d.rect(x, y, 148, 118, rx=6, fill="none", stroke="#000", stroke_opacity=0.45, stroke_width=2)
            d.rect(x + 1, y + 1, 146, 2, fill="#fff", fill_opacity=0.12)
            for px, py in ((x + 8, y + 8), (x + 140, y + 8), (x + 8, y + 110), (x + 140, y + 110)):
                kit.rivet(d, px, py, 2.6)
    # hazard band and floor
    d.rect(0, 652, 480, 22, fill=GOLD[1])
    for x in range(-30, 500, 36):
        d.poly([(x, 652), (x + 18, 652), (x + 40, 674), (x + 22, 674)], fill=INK)
    d.rect(0, 674, 480, 126, fill=d.lin([(0, "#2a2f24"), (1, "#121510")]))
    for x in range(-200, 700, 60):
        d.line(240 + (x - 240) * 0.35, 674, x, 800, stroke="#000", stroke_opacity=0.35, stroke_width=2)
    # ceiling lamps and their light
    for x in (80, 240, 400):
        d.poly([(x - 20, 0), (x + 20, 0), (x + 110, 650), (x - 110, 650)], fill="#fff4c0", fill_opacity=0.035)
        d.rect(x - 24, 0, 48, 10, rx=3, fill="#fff4c0", fill_opacity=0.8)
    # stencilled marks
    d.text(400, 620, "A-07", 40, fill=KHAKI, fill_opacity=0.12)
    d.rect(0, 0, 480, 800, fill=d.rad([(0.55, "#000", 0), (1, "#000", 0.5)], r=0.75))


def emblem(d, cx, cy, s):
    """Winged star on crossed rifles: the squad's badge."""
    for side in (-1, 1):
        for k in range(4):
            y = cy - s * 0.25 + k * s * 0.16
            x0 = cx + side * s * 0.35
            x1 = cx + side * (s * 1.25 - k * s * 0.18)
            d.path("M%s,%s L%s,%s L%s,%s Z" % (f(x0), f(y), f(x1), f(y - s * 0.12), f(x1 - side * s * 0.12),
                                               f(y + s * 0.1)),
                   fill=d.lin([(0, GOLD[0]), (1, GOLD[2])]), stroke=INK, stroke_width=s * 0.04,
                   stroke_linejoin="round")
    for a in (35, -35):
        d.rect(cx - s * 0.05, cy - s * 0.8, s * 0.1, s * 1.6, rx=s * 0.03, fill=INK,
               transform="rotate(%d %s %s)" % (a, f(cx), f(cy)))
        d.rect(cx - s * 0.03, cy - s * 0.78, s * 0.06, s * 1.56, fill="#6b757e",
               transform="rotate(%d %s %s)" % (a, f(cx), f(cy)))
    d.circle(cx, cy, s * 0.5, fill=INK)
    d.circle(cx, cy, s * 0.46, fill=d.lin([(0, "#7a8a48"), (1, "#34401b")]))
    d.circle(cx, cy, s * 0.46, fill="none", stroke=GOLD[1], stroke_width=s * 0.05)
    kit.star(d, cx, cy + s * 0.02, s * 0.36, True)


def title(d):
    emblem(d, 220, 62, 62)
    # name plate
    d.path("M20,118 L420,118 L404,196 L36,196 Z", fill=INK)
    d.path("M26,122 L414,122 L400,192 L40,192 Z", fill=d.lin([(0, "#5c666f"), (1, "#262b30")]))
    d.path("M26,122 L414,122 L412,130 L28,130 Z", fill="#fff", fill_opacity=0.18)
    for x in (40, 400):
        kit.rivet(d, x, 157, 3.5)
    d.text(220, 180, "SQUADLINE", 58, fill=d.lin([(0, "#fff6c8"), (0.5, GOLD[1]), (1, GOLD[3])]),
           stroke=INK, stroke_width=7, stroke_linejoin="round", paint_order="stroke", letter_spacing="2")
