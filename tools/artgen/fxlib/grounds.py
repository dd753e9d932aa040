"""The four scrolling grounds "Pic/Map<k>.jpg", 480 x 800, seen from above.

Two copies scroll stacked, so each picture must continue across its top and bottom
edges: every curve here is periodic in y with period 800, and every scattered detail
is drawn three times (shifted by -800, 0 and +800) so a detail cut by one edge shows
its other part at the opposite edge. The left and right strips (x 20-40 and 440-460)
carry the animated decorations, so the verges are dense and the middle stays open
for the fight."""

import math

from .fire import Rand
from .svg import (Svg, circle, clamp, ellipse, fmt, group, line, mix, path, poly, rect, smooth_closed)

W, H = 480, 800
TAU = 2 * math.pi


def wave(y, terms):
    """Sum of sines periodic over the picture height: terms of (amplitude, harmonic, phase)."""
    return sum(a * math.sin(TAU * k * y / H + p) for a, k, p in terms)


def band(xfn, wfn, step=10):
    """Closed outline of a band (road, river) centred on xfn(y) with width wfn(y),
    from above the top to below the bottom so the ends never show."""
    ys = list(range(-40, H + 41, step))
    left = [(xfn(y) - wfn(y) / 2, y) for y in ys]
    right = [(xfn(y) + wfn(y) / 2, y) for y in reversed(ys)]
    pts = left + right
    return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + " Z"


def curve(xfn, step=10):
    ys = list(range(-40, H + 41, step))
    return "M" + " L".join(f"{fmt(xfn(y))},{fmt(y)}" for y in ys)


def tiled(items):
    """The scattered details, repeated above and below so they wrap across the edges."""
    g = "".join(items)
    return [f'<g transform="translate(0,{dy})">{g}</g>' for dy in (-H, 0, H)]


_SOFT = {}


def soft(s, col, alpha):
    """A radial fade of one colour, shared by every patch of that colour."""
    key = (id(s), col, alpha)
    if key not in _SOFT:
        _SOFT[key] = s.radial([(0, col, alpha), (0.6, col, alpha * 0.7), (1, col, 0)])
    return _SOFT[key]


def noise_patches(s, rd, n, colors, rmin, rmax, alpha, xr=(0, W)):
    """Soft-edged patches of colour. No blur filters anywhere on the grounds: a blur
    fades toward the picture's edge and would show a seam where the copies meet."""
    items = []
    for _ in range(n):
        x, y = rd.u(*xr), rd.u(0, H)
        r = rd.u(rmin, rmax)
        col = colors[int(rd.u(0, len(colors) - 0.001))]
        items.append(ellipse(x, y, r, r * rd.u(0.6, 1.0), fill=soft(s, col, alpha),
                             transform=f"rotate({fmt(rd.u(0, 180))} {fmt(x)} {fmt(y)})"))
    return items


def soft_band(s, xfn, wfn, col, alpha, spread, steps=4):
    """A band whose edge fades out over spread points, drawn as nested bands."""
    out = []
    for i in range(steps, 0, -1):
        out.append(path(band(xfn, lambda y, i=i: wfn(y) + spread * i / steps), fill=col,
                         fill_opacity=alpha / steps * 1.2))
    return out


def grass_tufts(rd, n, colors, xfn=None, size=(4, 9), avoid=None):
    items = []
    for _ in range(n):
        x, y = xfn(rd) if xfn else rd.u(0, W), rd.u(0, H)
        if avoid and avoid(x, y):
            continue
        sz = rd.u(*size)
        col = colors[int(rd.u(0, len(colors) - 0.001))]
        d = []
        for k in range(5):
            a = math.radians(-90 + (k - 2) * 22 + rd.u(-8, 8))
            d.append(f"M{fmt(x + (k - 2) * 0.8)},{fmt(y)} Q{fmt(x + math.cos(a) * sz * 0.5)},"
                     f"{fmt(y + math.sin(a) * sz * 0.6)} {fmt(x + math.cos(a) * sz)},{fmt(y + math.sin(a) * sz)}")
        items.append(path(" ".join(d), fill="none", stroke=col, stroke_width=1.3, stroke_linecap="round"))
    return items


def bush(s, x, y, r, cols, rd, lobes=7):
    """A shrub from above: a dark rim, lighter leafy clumps, a few bright leaves."""
    out = [ellipse(x + r * 0.25, y + r * 0.3, r * 1.1, r * 0.95, fill="#000000", fill_opacity=0.22)]
    out.append(circle(x, y, r, fill=cols[0]))
    for i in range(lobes):
        a = TAU * i / lobes + rd.u(-0.3, 0.3)
        d = r * rd.u(0.35, 0.7)
        out.append(circle(x + math.cos(a) * d, y + math.sin(a) * d, r * rd.u(0.38, 0.55), fill=cols[1]))
    for i in range(4):
        a = rd.u(0, TAU)
        d = r * rd.u(0.1, 0.5)
        out.append(circle(x + math.cos(a) * d - r * 0.15, y + math.sin(a) * d - r * 0.2, r * rd.u(0.15, 0.28),
                          fill=cols[2]))
    return out


def fern(x, y, r, cols, rd, leaves=7):
    """A jungle fern or young palm from above: long leaves with a light midrib."""
    out = [ellipse(x + r * 0.2, y + r * 0.25, r * 0.9, r * 0.8, fill="#000000", fill_opacity=0.18)]
    a0 = rd.u(0, TAU)
    for i in range(leaves):
        a = math.degrees(a0 + TAU * i / leaves + rd.u(-0.2, 0.2))
        L = r * rd.u(0.75, 1.0)
        leaf = f"M0,0 Q{fmt(L * 0.5)},{fmt(-L * 0.22)} {fmt(L)},0 Q{fmt(L * 0.5)},{fmt(L * 0.22)} 0,0 Z"
        out.append(group([path(leaf, fill=cols[i % 2], stroke=cols[2], stroke_width=0.6),
                          line(1, 0, L * 0.92, 0, stroke=cols[3], stroke_width=0.8, stroke_opacity=0.8)],
                         transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(a)})"))
    out.append(circle(x, y, r * 0.1, fill=cols[2]))
    return out


def flowers(rd, n, avoid, cols):
    out = []
    for _ in range(n):
        x, y = rd.u(0, W), rd.u(0, H)
        if avoid(x, y):
            continue
        col = cols[int(rd.u(0, len(cols) - 0.001))]
        for k in range(int(rd.u(2, 5))):
            out.append(circle(x + rd.u(-5, 5), y + rd.u(-4, 4), rd.u(1.0, 1.8), fill=col, fill_opacity=0.9))
    return out


def rock(x, y, r, cols, rd):
    pts = [(x + math.cos(TAU * i / 7) * r * rd.u(0.75, 1.15), y + math.sin(TAU * i / 7) * r * rd.u(0.7, 1.1))
           for i in range(7)]
    hi = [(px - (px - x) * 0.45 - r * 0.15, py - (py - y) * 0.45 - r * 0.2) for px, py in pts]
    return [ellipse(x + r * 0.3, y + r * 0.35, r * 1.05, r * 0.85, fill="#000000", fill_opacity=0.25),
            path(smooth_closed(pts), fill=cols[0], stroke=cols[2], stroke_width=0.8),
            path(smooth_closed(hi), fill=cols[1])]


def verge_x(rd, width=90):
    """x in the left or right verge."""
    return rd.u(-10, width) if rd.u() < 0.5 else rd.u(W - width, W + 10)


# ---------------------------------------------------------------------------- map 1

def map1():
    """Jungle with a winding dirt road and tyre ruts."""
    s = Svg(W, H)
    rd = Rand(101)
    s.add(rect(0, 0, W, H, fill="#3e5a26"))
    s.add(group(tiled(noise_patches(s, rd, 70, ["#4a6a2c", "#38561f", "#527238", "#34501c"], 30, 90, 0.45))))
    cx = lambda y: 240 + wave(y, [(34, 1, 0.3), (14, 2, 1.9), (6, 3, 4.0)])
    wd = lambda y: 150 + wave(y, [(16, 1, 2.2), (8, 3, 0.7)])
    s.add(soft_band(s, cx, wd, "#5a5a30", 0.6, 30))
    s.add(path(band(cx, wd), fill=s.linear([(0, "#a48c62"), (0.5, "#b49c70"), (1, "#9e865c")], 0, 0, 1, 0)))
    road_items = noise_patches(s, rd, 80, ["#bca67a", "#9a8258", "#c2ac84", "#948056"], 6, 22, 0.35,
                               xr=(150, 330))
    s.add(group(tiled(road_items),
                clip_path=s.clip([path(band(cx, wd))])))
    for off in (-38, -26, 26, 38):
        s.add(path(curve(lambda y, o=off: cx(y) + o + wave(y, [(2, 5, off)])), fill="none", stroke="#7e6842",
                   stroke_width=5, stroke_opacity=0.4))
    for off in (-32, 32):
        s.add(path(curve(lambda y, o=off: cx(y) + o), fill="none", stroke="#b29a6c", stroke_width=3,
                   stroke_opacity=0.35))
    details = []
    for _ in range(40):  # pebbles on the road
        y = rd.u(0, H)
        x = cx(y) + rd.u(-60, 60)
        details.append(ellipse(x, y, rd.u(1.5, 3.5), rd.u(1.2, 2.6), fill="#cbb88c", fill_opacity=0.8))
    for _ in range(5):  # puddles
        y = rd.u(0, H)
        x = cx(y) + rd.u(-40, 40)
        details.append(ellipse(x, y, rd.u(10, 18), rd.u(5, 9), fill="#4a4a34", stroke="#6a6448",
                               stroke_width=1.5, fill_opacity=0.85))
        details.append(ellipse(x - 3, y - 2, 5, 1.5, fill="#9ab0b0", fill_opacity=0.5))
    avoid = lambda x, y: abs(x - cx(y)) < wd(y) / 2 + 4
    details += grass_tufts(rd, 420, ["#5e7e34", "#36521c", "#6a8a3c"], avoid=avoid)
    bush_cols = [("#1e3810", "#2e5218", "#4a7428"), ("#24401a", "#36602a", "#5a8a3a"),
                 ("#2a3a12", "#42561e", "#6a7e30")]
    for _ in range(46):
        x = verge_x(rd, 95)
        y = rd.u(0, H)
        details += bush(s, x, y, rd.u(14, 30), bush_cols[int(rd.u(0, 2.999))], rd)
    for _ in range(16):
        y = rd.u(0, H)
        side = 1 if rd.u() < 0.5 else -1
        x = cx(y) + side * (wd(y) / 2 + rd.u(8, 40))
        details += bush(s, x, y, rd.u(8, 14), bush_cols[int(rd.u(0, 2.999))], rd, 5)
    for _ in range(10):
        x, y = verge_x(rd, 110), rd.u(0, H)
        details += rock(x, y, rd.u(5, 10), ("#7a7a6a", "#a0a08c", "#3a3a30"), rd)
    fern_cols = [("#2e5a1c", "#3a6a22", "#1a3410", "#7aa64a"), ("#3a6a1e", "#4a7a2a", "#1e3a10", "#8ab452")]
    for _ in range(24):
        x, y = verge_x(rd, 120), rd.u(0, H)
        if not avoid(x, y):
            details += fern(x, y, rd.u(12, 22), fern_cols[int(rd.u(0, 1.999))], rd, int(rd.u(6, 9)))
    details += flowers(rd, 30, avoid, ["#e8d048", "#e86a4a", "#f0f0e0"])
    s.add(tiled(details))
    return s.text()


# ---------------------------------------------------------------------------- map 2

def map2():
    """Dry scrub: straw-coloured grass, cracked earth, a pale straight road, a side track,
    craters and dead logs. Kept warm and yellow, unlike the lush green of map 1."""
    s = Svg(W, H)
    rd = Rand(202)
    s.add(rect(0, 0, W, H, fill="#8c7e4a"))
    s.add(group(tiled(noise_patches(s, rd, 80, ["#9a8a54", "#7e7040", "#a49660", "#867a46"], 25, 80, 0.45))))
    cx = lambda y: 232 + wave(y, [(12, 1, 1.0), (5, 2, 2.5)])
    wd = lambda y: 128 + wave(y, [(10, 2, 0.4)])
    side = lambda y: 340 + wave(y, [(70, 1, 3.6), (20, 2, 1.0)])
    s.add(soft_band(s, side, lambda y: 34, "#b09a68", 0.85, 14))
    s.add(soft_band(s, cx, wd, "#a08a5a", 0.6, 24))
    s.add(path(band(cx, wd), fill=s.linear([(0, "#c4aa7c"), (0.5, "#d2ba8c"), (1, "#bea476")], 0, 0, 1, 0)))
    s.add(group(tiled(noise_patches(s, rd, 70, ["#dac69c", "#b4986c", "#ccb488"], 6, 20, 0.35, xr=(160, 310))),
                clip_path=s.clip([path(band(cx, wd))])))
    for off in (-30, -18, 18, 30):
        s.add(path(curve(lambda y, o=off: cx(y) + o), fill="none", stroke="#9a7e52", stroke_width=4,
                   stroke_opacity=0.45))
    for off in (-9, 9):
        s.add(path(curve(lambda y, o=off: side(y) + o), fill="none", stroke="#8a7046", stroke_width=3,
                   stroke_opacity=0.45))
    details = []
    for _ in range(4):  # shell craters
        x, y = rd.u(100, 380), rd.u(0, H)
        r = rd.u(14, 24)
        details += [circle(x, y, r + 6, fill="#a08a58", fill_opacity=0.7),
                    circle(x, y, r, fill=s.radial([(0, "#4a3e26"), (0.7, "#6a5a36"), (1, "#a08c5e")])),
                    path(f"M{fmt(x - r)},{fmt(y)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + r)},{fmt(y)}", fill="none",
                         stroke="#a8966a", stroke_width=2, stroke_opacity=0.6)]
    for _ in range(6):  # fallen logs on the verges
        x, y = verge_x(rd, 100), rd.u(0, H)
        a = rd.u(-60, 60)
        L = rd.u(30, 50)
        details.append(group([rect(-L / 2 + 2, -3, L, 10, rx=5, fill="#000000", fill_opacity=0.25),
                              rect(-L / 2, -5, L, 10, rx=5, fill="#6a4a2a", stroke="#3a2614", stroke_width=1),
                              rect(-L / 2 + 3, -3.5, L - 6, 2.5, rx=1, fill="#8a6a42"),
                              ellipse(L / 2 - 2, 0, 3.5, 4.6, fill="#c09a68", stroke="#5a3c20", stroke_width=0.8)],
                             transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(a)})"))
    avoid = lambda x, y: abs(x - cx(y)) < wd(y) / 2 + 2 or abs(x - side(y)) < 24
    for _ in range(34):  # cracks in the baked earth
        x, y = rd.u(0, W), rd.u(0, H)
        if avoid(x, y):
            continue
        pts = [(x, y)]
        for _k in range(4):
            pts.append((pts[-1][0] + rd.u(-9, 9), pts[-1][1] + rd.u(-9, 9)))
        details.append(path("M" + " L".join(f"{fmt(a)},{fmt(b)}" for a, b in pts), fill="none", stroke="#6e6236",
                            stroke_width=1.1, stroke_opacity=0.45))
    details += grass_tufts(rd, 380, ["#b4a064", "#9a8a50", "#c2ae70", "#8a7e44"], avoid=avoid)
    # dusty olive scrub, thinner than the jungle's bushes
    cols = [("#5a5a2a", "#6e6c34", "#8a8644"), ("#6a5e2e", "#7e7038", "#9a8a4a"), ("#4e5226", "#646830", "#807e40")]
    for _ in range(40):
        x, y = verge_x(rd, 90), rd.u(0, H)
        details += bush(s, x, y, rd.u(12, 26), cols[int(rd.u(0, 2.999))], rd)
    for _ in range(14):
        x, y = rd.u(0, W), rd.u(0, H)
        if abs(x - cx(y)) < wd(y) / 2 + 10:
            continue
        details += rock(x, y, rd.u(4, 9), ("#9a8e70", "#bab092", "#5a5038"), rd)
    fern_cols = [("#7a7434", "#8a823c", "#4a4420", "#b0a65a")]
    for _ in range(12):
        x, y = verge_x(rd, 110), rd.u(0, H)
        if not avoid(x, y):
            details += fern(x, y, rd.u(10, 18), fern_cols[0], rd, int(rd.u(6, 8)))
    details += flowers(rd, 10, avoid, ["#e8c048", "#f0e8d0"])
    s.add(tiled(details))
    return s.text()


# ---------------------------------------------------------------------------- map 3

def reeds(rd, x, y, n, spread):
    """A clump of reeds from above: thin blades leaning out, a few cattail heads."""
    out = []
    for _ in range(n):
        a = rd.u(0, TAU)
        L = rd.u(7, 15)
        x0, y0 = x + rd.u(-spread, spread), y + rd.u(-spread, spread) * 0.6
        x1, y1 = x0 + math.cos(a) * L, y0 + math.sin(a) * L * 0.8
        col = ["#66723a", "#56622e", "#727a40", "#4e5a2a"][int(rd.u(0, 3.999))]
        out.append(path(f"M{fmt(x0)},{fmt(y0)} Q{fmt((x0 + x1) / 2 + rd.u(-3, 3))},{fmt((y0 + y1) / 2)} "
                        f"{fmt(x1)},{fmt(y1)}", fill="none", stroke=col, stroke_width=1.4, stroke_linecap="round"))
        if rd.u() < 0.25:
            out.append(ellipse(x1, y1, 1.6, 3.2, fill="#6a4424", transform=f"rotate({fmt(math.degrees(a) + 90)} "
                                                                             f"{fmt(x1)} {fmt(y1)})"))
    return out


def map3():
    """Swamp: dark wet mud, pools of still water with lily pads and reeds, a sodden track
    with water in its ruts, planks and stumps."""
    s = Svg(W, H)
    rd = Rand(303)
    s.add(rect(0, 0, W, H, fill="#3e4226"))
    s.add(group(tiled(noise_patches(s, rd, 90, ["#464a28", "#383c22", "#4c4e2c", "#3c4426", "#34402c"],
                                    25, 80, 0.4))))
    pools = []
    for i in range(14):
        x = verge_x(rd, 130) if i % 4 else rd.u(130, 350)
        y = rd.u(0, H)
        r = rd.u(24, 56) if i % 4 else rd.u(16, 28)
        pts = [(x + math.cos(TAU * k / 9) * r * rd.u(0.7, 1.2), y + math.sin(TAU * k / 9) * r * rd.u(0.55, 0.9))
               for k in range(9)]
        pools.append((x, y, r, smooth_closed(pts)))
    shore, water, shine, pads, clumps = [], [], [], [], []
    for x, y, r, d in pools:
        shore.append(path(d, fill="#262c16", stroke="#262c16", stroke_width=18, stroke_opacity=0.35))
        shore.append(path(d, fill="none", stroke="#2a3018", stroke_width=8, stroke_opacity=0.7))
        water.append(path(d, fill=s.radial([(0, "#2e5446"), (0.7, "#24443a"), (1, "#1a3228")])))
        shine.append(ellipse(x - r * 0.2, y - r * 0.15, r * 0.5, r * 0.12, fill=soft(s, "#a0c4bc", 0.45)))
        for _ in range(int(r / 8)):
            a = rd.u(0, TAU)
            dd = rd.u(0.15, 0.6) * r
            px, py = x + math.cos(a) * dd, y + math.sin(a) * dd * 0.7
            pr = rd.u(3.5, 7)
            pads.append(group([circle(0, 0, pr, fill="#44683a", stroke="#2e4a26", stroke_width=0.8),
                               path(f"M0,0 L{fmt(pr)},-1.5 L{fmt(pr)},1.5 Z", fill="#24443a")],
                              transform=f"translate({fmt(px)},{fmt(py)}) rotate({fmt(rd.u(0, 360))})"))
        if rd.u() < 0.3:
            pads.append(circle(x + rd.u(-r, r) * 0.4, y, 2.2, fill="#f0d8e8"))  # a water-lily flower
        for _ in range(3):
            a = rd.u(0, TAU)
            clumps += reeds(rd, x + math.cos(a) * r * 0.95, y + math.sin(a) * r * 0.65, 9, 5)
    s.add(tiled(shore))
    s.add(tiled(water))
    s.add(tiled(shine))
    s.add(tiled(pads))
    cx = lambda y: 246 + wave(y, [(40, 1, 4.4), (12, 2, 0.8), (5, 4, 2.0)])
    wd = lambda y: 120 + wave(y, [(14, 1, 1.3), (10, 3, 2.9)])
    s.add(soft_band(s, cx, wd, "#3a3820", 0.7, 28))
    s.add(path(band(cx, wd), fill=s.linear([(0, "#6e5e40"), (0.5, "#7c6a48"), (1, "#6a5a3c")], 0, 0, 1, 0)))
    s.add(group(tiled(noise_patches(s, rd, 80, ["#66563a", "#84724e", "#6c5c3e", "#5e6046"], 5, 18, 0.35,
                                    xr=(150, 340))), clip_path=s.clip([path(band(cx, wd))])))
    for off in (-30, -18, 18, 30):  # ruts full of water
        s.add(path(curve(lambda y, o=off: cx(y) + o + wave(y, [(2, 6, off)])), fill="none", stroke="#4a5444",
                   stroke_width=5, stroke_opacity=0.5, stroke_dasharray="60 14 30 20"))
        s.add(path(curve(lambda y, o=off: cx(y) + o - 1 + wave(y, [(2, 6, off)])), fill="none", stroke="#8aa8a0",
                   stroke_width=1, stroke_opacity=0.2, stroke_dasharray="60 14 30 20"))
    details = []
    for _ in range(10):  # puddles on the track
        y = rd.u(0, H)
        x = cx(y) + rd.u(-40, 40)
        details += [ellipse(x, y, rd.u(8, 16), rd.u(4, 8), fill="#4a5a4a", stroke="#54482e", stroke_width=1.2),
                    ellipse(x - 2, y - 1.5, 4, 1.2, fill="#a0c0b8", fill_opacity=0.3)]
    for _ in range(7):  # planks laid over the mud
        y = rd.u(0, H)
        x = cx(y) + rd.u(-30, 30)
        details.append(group([rect(-22, -4, 44, 8, rx=1, fill="#7a6440", stroke="#4a3c24", stroke_width=1),
                              line(-20, -1, 20, -1, stroke="#5e4c30", stroke_width=0.8)],
                             transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(rd.u(-12, 12))})"))

    def wet(x, y):
        return abs(x - cx(y)) < wd(y) / 2 or any((x - px) ** 2 + (y - py) ** 2 < (r * 0.9) ** 2 or
                                                 (x - px) ** 2 + (y - py - H) ** 2 < (r * 0.9) ** 2 or
                                                 (x - px) ** 2 + (y - py + H) ** 2 < (r * 0.9) ** 2
                                                 for px, py, r, _ in pools)
    details += grass_tufts(rd, 150, ["#525c2e", "#46502a", "#5c6432"], avoid=wet, size=(6, 12))
    details += clumps
    for _ in range(14):
        x, y = verge_x(rd, 110), rd.u(0, H)
        if not wet(x, y):
            details += reeds(rd, x, y, 12, 7)
    cols = [("#26321a", "#3a4a20", "#56662c"), ("#2e3418", "#444e24", "#646c32")]
    for _ in range(20):
        x, y = verge_x(rd, 70), rd.u(0, H)
        details += bush(s, x, y, rd.u(10, 20), cols[int(rd.u(0, 1.999))], rd, 6)
    for _ in range(6):  # dead stumps
        x, y = verge_x(rd, 120), rd.u(0, H)
        r = rd.u(6, 10)
        details += [ellipse(x + 3, y + 3, r + 2, r, fill="#000000", fill_opacity=0.3),
                    circle(x, y, r, fill="#5a4228", stroke="#2a1a0c", stroke_width=1.2),
                    circle(x, y, r * 0.6, fill="none", stroke="#7a5a38", stroke_width=1),
                    circle(x, y, r * 0.25, fill="#7a5a38")]
    for _ in range(8):  # low mist
        x, y = rd.u(0, W), rd.u(0, H)
        details.append(ellipse(x, y, rd.u(40, 80), rd.u(16, 30), fill=soft(s, "#c8d4b8", 0.12)))
    s.add(tiled(details))
    return s.text()


# ---------------------------------------------------------------------------- map 4

def map4():
    """Snow field: drifts, a packed track with tyre marks, ice sheets, snowy firs."""
    s = Svg(W, H)
    rd = Rand(404)
    s.add(rect(0, 0, W, H, fill="#dfe8ee"))
    s.add(group(tiled(noise_patches(s, rd, 80, ["#f4f8fa", "#c8d6e0", "#eef4f8", "#b8c8d4"], 25, 85, 0.55))))
    ice = []
    for _ in range(6):
        x = verge_x(rd, 140) if rd.u() < 0.6 else rd.u(140, 340)
        y = rd.u(0, H)
        r = rd.u(22, 46)
        pts = [(x + math.cos(TAU * i / 8) * r * rd.u(0.7, 1.15), y + math.sin(TAU * i / 8) * r * rd.u(0.5, 0.85))
               for i in range(8)]
        ice.append(path(smooth_closed(pts), fill=s.linear([(0, "#bfe6f4"), (1, "#8ec4dc")]), stroke="#ffffff",
                        stroke_width=2, stroke_opacity=0.8))
        for _ in range(4):
            a = rd.u(0, TAU)
            ice.append(line(x, y, x + math.cos(a) * r * 0.7, y + math.sin(a) * r * 0.45, stroke="#ffffff",
                            stroke_width=0.9, stroke_opacity=0.8))
        ice.append(ellipse(x - r * 0.25, y - r * 0.15, r * 0.35, r * 0.08, fill="#ffffff", fill_opacity=0.6))
    s.add(tiled(ice))
    cx = lambda y: 236 + wave(y, [(28, 1, 5.1), (10, 2, 0.2)])
    wd = lambda y: 124 + wave(y, [(10, 1, 0.9)])
    s.add(soft_band(s, cx, wd, "#c8d4de", 0.9, 20))
    for off in (-34, -22, 22, 34):
        s.add(path(curve(lambda y, o=off: cx(y) + o), fill="none", stroke="#a6b6c4", stroke_width=6,
                   stroke_opacity=0.6))
        s.add(path(curve(lambda y, o=off: cx(y) + o), fill="none", stroke="#7a8e9e", stroke_width=6,
                   stroke_dasharray="2 5", stroke_opacity=0.5))
    details = []
    for _ in range(3):  # a trail of boot prints beside the track
        x0 = rd.u(110, 170) if rd.u() < 0.5 else rd.u(310, 370)
        y0 = rd.u(0, H)
        for k in range(10):
            y = y0 + k * 22
            x = x0 + (5 if k % 2 else -5) + 6 * math.sin(k * 0.5)
            details.append(ellipse(x, y, 2.6, 4.6, fill="#a8b8c6", fill_opacity=0.8))
    for _ in range(22):  # snow drifts with a shadowed side
        x, y = rd.u(0, W), rd.u(0, H)
        if abs(x - cx(y)) < wd(y) / 2 + 10:
            continue
        r = rd.u(12, 30)
        details += [ellipse(x + r * 0.2, y + r * 0.18, r, r * 0.45, fill="#a8bccc", fill_opacity=0.55),
                    ellipse(x, y, r, r * 0.42, fill="#f6fafc")]
    for _ in range(12):
        x, y = verge_x(rd, 110), rd.u(0, H)
        details += rock(x, y, rd.u(5, 11), ("#6a7480", "#f2f6f8", "#3a424a"), rd)
    for _ in range(28):  # firs from above, snow on the branches
        x, y = verge_x(rd, 85), rd.u(0, H)
        r = rd.u(14, 28)
        pts_o, pts_i = [], []
        for i in range(16):
            a = TAU * i / 16
            rr = r if i % 2 == 0 else r * 0.62
            pts_o.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
            rr2 = r * 0.58 if i % 2 == 0 else r * 0.34
            pts_i.append((x + math.cos(a + 0.2) * rr2, y + math.sin(a + 0.2) * rr2))
        details += [ellipse(x + r * 0.35, y + r * 0.4, r, r * 0.85, fill="#6a7a8a", fill_opacity=0.35),
                    poly(pts_o, fill="#2a4a38", stroke="#1a3024", stroke_width=1),
                    poly(pts_i, fill="#3e6650"),
                    circle(x - r * 0.2, y - r * 0.25, r * 0.32, fill="#f4f8fa", fill_opacity=0.9),
                    circle(x + r * 0.3, y + r * 0.1, r * 0.2, fill="#f4f8fa", fill_opacity=0.8),
                    circle(x, y, r * 0.12, fill="#4a3a2a")]
    for _ in range(200):  # sparkle of fresh snow
        x, y = rd.u(0, W), rd.u(0, H)
        details.append(circle(x, y, rd.u(0.6, 1.4), fill="#ffffff", fill_opacity=0.8))
    s.add(tiled(details))
    return s.text()


def build():
    yield "Map1.jpg", map1()
    yield "Map2.jpg", map2()
    yield "Map3.jpg", map3()
    yield "Map4.jpg", map4()


CATALOGUE = [
    ("Pic/Map1.jpg", "jungle: winding dirt road with tyre ruts, puddles, dense bushes on the verges"),
    ("Pic/Map2.jpg", "dry scrub: straw grass and cracked earth, pale straight road, side track, craters, logs"),
    ("Pic/Map3.jpg", "swamp: dark mud, pools with lily pads, a muddy track with planks, reeds"),
    ("Pic/Map4.jpg", "snow: packed track with tyre marks, ice sheets, drifts, snowy firs, boot prints"),
]
