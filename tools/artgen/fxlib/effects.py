"""The 25 one-shot effect kinds of the EffectOnce atlas ("EffO_<kind>_<frame>").

One-shot kinds run their frames once at 0.1 s per frame; the hero's buff overlays and
the results flames and beam end glows repeat forever, so their last frame leads back
into the first. Every frame of a kind has the same canvas so the animation never jumps.

Kinds drawn for a turret's child at (0, 0) (enemy muzzle flashes, the laser charge
glow) carry their picture shifted by half the turret frame (20 x 40), so that it shows
on the turret's centre rather than on its bottom-left corner.
"""

import math

from .fire import (DUST, FIRE, SMOKE, Rand, debris, explosion, fireball, glow, ring, smoke_puff,
                   sparks)
from .svg import (Svg, circle, clamp, ease_out, ellipse, fmt, group, lerp, line, mix, path, poly,
                  polyline, ramp, rect, smooth_closed, smoothstep, star_points)

COUNTS = [3, 8, 9, 2, 12, 5, 6, 6, 5, 4, 3, 3, 13, 4, 5, 5, 5, 4, 4, 1, 1, 6, 4, 8, 1]

# half of Turret1_2 (20 x 40): where a turret child at (0, 0) lands relative to the turret centre
TURRET_DX, TURRET_DY = 10.0, 20.0

KINDS = {}


def kind(k, w, h, what):
    def reg(fn):
        KINDS[k] = (w, h, what, fn)
        return fn
    return reg


def prog(f, n):
    """Progress of a one-shot frame: 0 at the first frame, 0.9 at the last, so the last
    frame still shows the fading remains instead of nothing."""
    return 0.9 * f / (n - 1) if n > 1 else 0.0


def phase(f, n):
    """Phase of a looping frame: the frame after the last is the first again."""
    return f / n


# ---------------------------------------------------------------- muzzle flashes

@kind(1, 36, 52, "player muzzle flash (shown flipped vertically: drawn pointing down)")
def k1(s, f, n):
    t = prog(f, n)
    cx, cy = 18, 14  # the muzzle; the flame reaches toward +y, which the flip turns upward
    a = 1 - 0.55 * t
    L = lerp(34, 18, t)
    W = lerp(13, 6, t)
    s.add(glow(s, cx, cy + 6, lerp(17, 10, t), "#ffb030", 0.8 * a, core="#fff6c8"))
    s.add(poly([(cx - W, cy), (cx, cy + L), (cx + W, cy), (cx, cy - 4)], fill="#ff9a28", fill_opacity=a))
    s.add(poly([(cx - W * 0.5, cy + 1), (cx, cy + L * 0.75), (cx + W * 0.5, cy + 1), (cx, cy - 2)],
               fill="#ffe680", fill_opacity=a))
    for sgn in (-1, 1):
        s.add(poly([(cx, cy + 2), (cx + sgn * W * 1.35, cy + L * 0.35), (cx + sgn * 2, cy + 5)],
                   fill="#ffc850", fill_opacity=a * 0.85))
    s.add(circle(cx, cy + 2, lerp(5, 2.5, t), fill="#ffffff", fill_opacity=a))


def turret_flash(s, f, n, palette, size, glow_a=0.75):
    t = prog(f, n)
    cx, cy = s.w / 2 + TURRET_DX, s.h / 2 - TURRET_DY
    a = 1 - 0.45 * t
    R = size * (1 - 0.3 * t)
    s.add(glow(s, cx, cy, R, palette[0], glow_a * a, core=palette[2]))
    rd = Rand(44)
    rays = [(rd.u(0, 6.28), rd.u(0.6, 1.0)) for _ in range(7)]
    s.add(sparks(s, cx, cy, rays, R * 0.2, R * 0.95, 3.0, color=palette[1], alpha=a, tail=0.9))
    s.add(poly(star_points(cx, cy, R * 0.62, R * 0.24, 4, rot=math.radians(45 * f)), fill=palette[1],
               fill_opacity=a))
    s.add(circle(cx, cy, R * 0.22, fill=palette[2], fill_opacity=a))


@kind(4, 72, 96, "enemy muzzle flash, red-orange (turret child at (0, 0))")
def k4(s, f, n):
    # every enemy line fires through it: kept smaller than the soldier, so a row of
    # them firing at once does not bury the bullets they fire
    turret_flash(s, f, n, ["#ff3a20", "#ff8a3a", "#fff0d0"], 15, glow_a=0.6)


@kind(18, 72, 96, "enemy muzzle flash, magenta (turret child at (0, 0))")
def k18(s, f, n):
    turret_flash(s, f, n, ["#e02aa8", "#ff70d0", "#fff0fa"], 20 + 3 * math.sin(f))


# ---------------------------------------------------------------- explosions and deaths

@kind(2, 128, 128, "explosion: fireball, shock ring, debris, smoke")
def k2(s, f, n):
    s.add(explosion(s, prog(f, n), 2, 128, debris_n=10, sparks_n=12))


@kind(3, 80, 80, "infantry death: small blast in a cloud of dust")
def k3(s, f, n):
    s.add(explosion(s, prog(f, n), 3, 80, fire=0.7, smoke=1.1, debris_n=6, sparks_n=6, dust=True,
                    ring_a=0.5))


@kind(24, 144, 144, "vehicle death: big blast with secondary fireballs, debris, black smoke")
def k13(s, f, n):
    s.add(explosion(s, prog(f, n), 13, 144, smoke=1.3, debris_n=14, sparks_n=14,
                    secondary=((-0.35, 0.2, 0.15, 0.45), (0.3, -0.3, 0.3, 0.4), (0.15, 0.4, 0.45, 0.3))))


@kind(15, 80, 80, "rocket splash blast (drawn at 4/3 for splash guns)")
def k15(s, f, n):
    s.add(explosion(s, prog(f, n), 15, 80, fire=0.9, smoke=0.6, debris_n=4, sparks_n=10, ring_a=1.0))


@kind(23, 72, 72, "bomber death: quick bright blast")
def k23(s, f, n):
    s.add(explosion(s, prog(f, n), 23, 72, smoke=0.5, debris_n=6, sparks_n=12, flash=1.3))


@kind(14, 96, 96, "cage break: the bars burst apart in a puff of dust and a gold sparkle")
def k14(s, f, n):
    t = 0.12 + 0.76 * prog(f, n) / 0.9
    c = 48
    rd = Rand(24)
    puffs = [(rd.u(0, 6.28), rd.u(0.4, 0.9), rd.vals(7)) for _ in range(7)]
    sa = 0.75 * (1 - smoothstep(0.55, 1.0, t))
    for a, dd, w in puffs:
        d = 34 * dd * ease_out(t)
        s.add(smoke_puff(s, c + math.cos(a) * d, c + math.sin(a) * d, 9 + 12 * ease_out(t), sa, 0.5, w,
                         palette=DUST))
    s.add(ring(s, c, c, 14 + 30 * ease_out(t), 3 * (1 - t) + 0.5, "#e8dcb0", 0.7 * (1 - t)))
    # the cage's bars (six uprights and two rails) fly out from where they stood
    bars = [(x, 0, 90) for x in (-15, -9, -3, 3, 9, 15)] + [(0, -16, 0), (0, 16, 0)]
    al = 1 - smoothstep(0.75, 1.0, t)
    for i, (bx, by, rot0) in enumerate(bars):
        a = math.atan2(by + rd.u(-6, 6), bx + rd.u(-4, 4))
        d = 30 * rd.u(0.6, 1.0) * ease_out(t, 1.6)
        x, y = c + bx + math.cos(a) * d, c + by + math.sin(a) * d
        rot = rot0 + rd.u(-1, 1) * 260 * t
        L = 30 if rot0 == 0 else 28
        s.add(group([rect(-L / 2, -2.2, L, 4.4, rx=1.5, fill="#6a4a2a", fill_opacity=al),
                     rect(-L / 2, -2.2, L, 1.5, fill="#a8784a", fill_opacity=al)],
                    transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)})"))
    ga = 1 - smoothstep(0.6, 1.0, t)
    s.add(glow(s, c, c, 14 + 14 * t, "#ffd84a", 0.7 * ga, core="#fffbe0"))
    for a, k in [(rd.u(0, 6.28), rd.u(0.4, 1.0)) for _ in range(7)]:
        d = 34 * k * ease_out(t)
        s.add(poly(star_points(c + math.cos(a) * d, c + math.sin(a) * d - 6 * t, 5.5 * (1 - t * 0.4), 2, 4),
                   fill="#fff0a0", fill_opacity=ga))


@kind(16, 90, 90, "obstacle wreck: splinters, sandbag dust, a little fire")
def k22(s, f, n):
    t = prog(f, n)
    s.add(explosion(s, t, 22, 90, fire=0.55, smoke=1.2, debris_n=0, sparks_n=4, dust=True, ring_a=0.3,
                    flash=0.6))
    rd = Rand(122)
    for i in range(9):
        a = rd.u(0, 6.28)
        sp = rd.u(0.45, 1.0)
        d = 42 * sp * ease_out(t, 1.8)
        col = ["#8a6238", "#6b6a48", "#4a4438"][i % 3]
        al = 1 - smoothstep(0.7, 1.0, t)
        rot = rd.u(-1, 1) * 500 * t
        w, h = rd.u(5, 10), rd.u(3, 5)
        s.add(group([rect(-w / 2, -h / 2, w, h, rx=1, fill=col, fill_opacity=al)],
                    transform=f"translate({fmt(48 + math.cos(a) * d - 3)},{fmt(45 + math.sin(a) * d)}) "
                              f"rotate({fmt(rot)})"))


# ---------------------------------------------------------------- impacts

@kind(5, 56, 56, "hit spark (flame and laser hits): burst, then drifting embers")
def k5(s, f, n):
    t = prog(f, n)
    c = 28
    rd = Rand(5)
    burst = 1 - smoothstep(0.0, 0.3, t)
    if burst > 0.01:
        s.add(glow(s, c, c, 10 + 14 * ease_out(t * 3), "#ffa030", burst, core="#fffbe0"))
        s.add(poly(star_points(c, c, 12 + 10 * ease_out(t * 3), 3, 4, rot=0.4), fill="#fff2b0",
                   fill_opacity=burst))
    rays = [(rd.u(0, 6.28), rd.u(0.5, 1.0)) for _ in range(9)]
    s.add(sparks(s, c, c, rays, 3 + 18 * ease_out(t * 2.5), 8 + 18 * ease_out(t * 1.6), 2.0,
                 color="#ffd060", alpha=1 - smoothstep(0.1, 0.55, t), tail=0.6))
    for i in range(8):
        a = rd.u(0, 6.28)
        sp = rd.u(0.5, 1.0)
        d = 22 * sp * ease_out(t, 1.5)
        x, y = c + math.cos(a) * d, c + math.sin(a) * d + 6 * t * t
        al = (1 - smoothstep(0.45, 1.0, t)) * smoothstep(0.0, 0.1, t + 0.05)
        col = ramp(["#fff6c0", "#ffae30", "#c0401a"], t)
        s.add(circle(x, y, 1.8 - 0.8 * t, fill=col, fill_opacity=al))
    sa = 0.35 * smoothstep(0.15, 0.4, t) * (1 - smoothstep(0.6, 1.0, t))
    s.add(smoke_puff(s, c, c - 4 * t, 8 + 10 * t, sa, 0.45))


@kind(17, 40, 40, "bullet impact: yellow spark star")
def k14(s, f, n):
    t = prog(f, n)
    c = 20
    rd = Rand(14)
    a = 1 - smoothstep(0.4, 1.0, t)
    s.add(glow(s, c, c, 8 + 10 * ease_out(t), "#ffb040", 0.9 * a, core="#ffffff"))
    rays = [(rd.u(0, 6.28), rd.u(0.6, 1.0)) for _ in range(7)]
    s.add(sparks(s, c, c, rays, 2 + 10 * t, 8 + 10 * ease_out(t), 1.8, alpha=a))
    s.add(ring(s, c, c, 5 + 12 * ease_out(t), 1.5, "#fff0c0", 0.8 * (1 - t)))


@kind(22, 48, 48, "pellet impact: dust puff with sparks")
def k16(s, f, n):
    t = prog(f, n)
    c = 24
    rd = Rand(16)
    s.add(smoke_puff(s, c, c, 8 + 12 * ease_out(t), 0.6 * (1 - smoothstep(0.4, 1.0, t)), 0.6, rd.vals(7),
                     palette=DUST))
    a = 1 - smoothstep(0.2, 0.7, t)
    s.add(glow(s, c, c, 9 + 6 * t, "#ffb040", a, core="#fff8d0"))
    rays = [(rd.u(0, 6.28), rd.u(0.5, 1.0)) for _ in range(8)]
    s.add(sparks(s, c, c, rays, 3 + 12 * t, 8 + 14 * ease_out(t), 1.6, alpha=a))


@kind(19, 48, 48, "heavy round impact: white-gold flash with a crack of arcs")
def k19(s, f, n):
    t = prog(f, n)
    c = 24
    a = 1 - smoothstep(0.35, 1.0, t)
    s.add(glow(s, c, c, 12 + 10 * ease_out(t), "#ffe070", a, core="#ffffff"))
    s.add(bolt_star(s, c, c, 8 + 14 * ease_out(t), 6, 19 + f, "#fff6c8", a, 1.6))
    s.add(ring(s, c, c, 6 + 16 * ease_out(t), 2 * (1 - t) + 0.5, "#ffffff", 0.9 * (1 - t)))


@kind(20, 40, 40, "single-frame pop, white-gold")
def k20(s, f, n):
    s.add(glow(s, 20, 20, 18, "#ffd060", 0.9, core="#ffffff"))
    s.add(poly(star_points(20, 20, 17, 4, 4), fill="#fff6d0"))
    s.add(poly(star_points(20, 20, 11, 3, 4, rot=math.radians(45)), fill="#ffffff", fill_opacity=0.8))


@kind(21, 40, 40, "single-frame pop, magenta")
def k21(s, f, n):
    s.add(glow(s, 20, 20, 18, "#e02aa8", 0.9, core="#fff0fa"))
    s.add(poly(star_points(20, 20, 16, 4, 4, rot=math.radians(45)), fill="#ff9ae0"))


@kind(25, 64, 64, "single-frame bright flash")
def k25(s, f, n):
    s.add(glow(s, 32, 32, 31, "#ffe8a0", 0.95, core="#ffffff", mid=0.5))
    s.add(poly(star_points(32, 32, 30, 5, 6), fill="#ffffff", fill_opacity=0.7))


# ---------------------------------------------------------------- electric glows

def bolt(points_from, points_to, seed, jag, segs=5):
    rd = Rand(seed)
    (x0, y0), (x1, y1) = points_from, points_to
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy) or 1
    nx, ny = -dy / L, dx / L
    pts = [(x0, y0)]
    for i in range(1, segs):
        k = i / segs
        o = rd.u(-1, 1) * jag
        pts.append((x0 + dx * k + nx * o, y0 + dy * k + ny * o))
    pts.append((x1, y1))
    return pts


def bolt_star(s, cx, cy, r, count, seed, color, alpha, width):
    out = []
    rd = Rand(seed * 7 + 1)
    for i in range(count):
        a = 2 * math.pi * i / count + rd.u(-0.3, 0.3)
        pts = bolt((cx, cy), (cx + math.cos(a) * r * rd.u(0.7, 1.0), cy + math.sin(a) * r * rd.u(0.7, 1.0)),
                   seed * 31 + i, r * 0.18, 4)
        out.append(polyline(pts, fill="none", stroke=color, stroke_width=width, stroke_opacity=clamp(alpha),
                            stroke_linecap="round", stroke_linejoin="round"))
    return out


def end_glow(s, f, n, base, mid, seed):
    c = s.w / 2
    p = phase(f, n)
    r = 20 + 3 * math.sin(2 * math.pi * p)
    s.add(glow(s, c, c, r + 6, base, 0.8, core="#ffffff"))
    s.add(bolt_star(s, c, c, 24, 7, seed + f, mid, 0.9, 2.2))
    s.add(bolt_star(s, c, c, 18, 5, seed + 10 + f, "#ffffff", 0.9, 1.0))
    s.add(circle(c, c, 6 + 1.5 * math.cos(2 * math.pi * p), fill="#ffffff"))


@kind(11, 56, 56, "electric beam end glow (Type 5), yellow-white, loops")
def k11(s, f, n):
    end_glow(s, f, n, "#ffd040", "#fff0a0", 110)


@kind(12, 56, 56, "electric beam end glow (Type 6), orange-gold, loops")
def k12(s, f, n):
    end_glow(s, f, n, "#ff8a20", "#ffc060", 120)


@kind(13, 80, 104, "enemy laser charge glow, red-magenta, loops (turret child at (0, 0))")
def k17(s, f, n):
    p = phase(f, n)
    cx, cy = s.w / 2 + TURRET_DX, s.h / 2 - TURRET_DY
    r = 16 + 4 * math.sin(2 * math.pi * p)
    s.add(glow(s, cx, cy, r + 14, "#ff2a6a", 0.7, core="#fff0f4"))
    for i in range(8):
        a = 2 * math.pi * i / 8 + 0.4
        k = (p + i * 0.37) % 1.0
        d = 30 * (1 - k)
        s.add(circle(cx + math.cos(a) * d, cy + math.sin(a) * d, 1.2 + 1.8 * k, fill="#ff9ac8",
                     fill_opacity=0.3 + 0.7 * k))
    s.add(ring(s, cx, cy, r * 1.1, 1.5, "#ffc0e0", 0.6))
    s.add(circle(cx, cy, r * 0.45, fill="#ffffff"))


# ---------------------------------------------------------------- hero overlays (loops)

@kind(6, 104, 164, "shield overlay (buff 1107), cyan bubble; child at (0, 30) of the hero, drawn "
                   "30 lower so it centres on the hero")
def k6(s, f, n):
    p = phase(f, n)
    cx, cy, r = 52, 82 + 30, 46
    fill = s.radial([(0, "#9ff4ff", 0.05), (0.7, "#46d8f0", 0.16), (0.93, "#6ae8ff", 0.55),
                     (1, "#c8fbff", 0.0)])
    s.add(circle(cx, cy, r + 3, fill=fill))
    # hex cells shimmering one row after another
    cells = []
    hs = 9.5
    for row in range(-6, 7):
        for col in range(-6, 7):
            x = cx + col * hs * 1.5
            y = cy + row * hs * 1.732 + (hs * 0.866 if col % 2 else 0)
            d = math.hypot(x - cx, y - cy)
            if d > r - 4:
                continue
            wave = 0.5 + 0.5 * math.cos(2 * math.pi * (p - (y - cy + r) / (2 * r)))
            a = (0.08 + 0.35 * wave ** 3) * (0.4 + 0.6 * d / r)
            pts = [(x + hs * 0.92 * math.cos(math.pi / 3 * i), y + hs * 0.92 * math.sin(math.pi / 3 * i))
                   for i in range(6)]
            cells.append(poly(pts, fill="none", stroke="#bff8ff", stroke_width=1.0, stroke_opacity=a))
    s.add(cells)
    s.add(circle(cx, cy, r, fill="none", stroke="#aef6ff", stroke_width=2.2, stroke_opacity=0.85))
    a0 = 2 * math.pi * p
    s.add(path(f"M{fmt(cx + r * math.cos(a0))},{fmt(cy + r * math.sin(a0))} "
               f"A{r},{r} 0 0 1 {fmt(cx + r * math.cos(a0 + 1.1))},{fmt(cy + r * math.sin(a0 + 1.1))}",
               fill="none", stroke="#ffffff", stroke_width=3, stroke_linecap="round", stroke_opacity=0.9))
    s.add(ellipse(cx - 16, cy - 22, 12, 6, fill="#ffffff", fill_opacity=0.35,
                  transform=f"rotate(-35 {fmt(cx - 16)} {fmt(cy - 22)})"))


@kind(7, 100, 100, "magnet overlay (buff 1105): turning gold and cyan field rings, sparks drawn in")
def k7(s, f, n):
    p = phase(f, n)
    c = 50
    s.add(glow(s, c, c, 48, "#5ad8f0", 0.22, core="#5ad8f0", core_alpha=0.0, mid=0.75))
    for i, (r, col, dash, sp) in enumerate([(44, "#ffd24a", "14 9", 1), (36, "#6ae8ff", "8 7", -1)]):
        rot = sp * 360 * p / (2 if i else 1)
        s.add(circle(c, c, r, fill="none", stroke=col, stroke_width=2.6, stroke_dasharray=dash,
                     stroke_opacity=0.85, stroke_linecap="round", transform=f"rotate({fmt(rot)} {c} {c})"))
    for i in range(12):
        a = 2 * math.pi * i / 12 + (i % 3) * 0.3
        k = (p + i * 0.41) % 1.0
        d = 47 - 30 * k
        col = "#ffe27a" if i % 2 else "#9ff4ff"
        x, y = c + math.cos(a) * d, c + math.sin(a) * d
        s.add(line(x, y, c + math.cos(a) * (d + 5), c + math.sin(a) * (d + 5), stroke=col, stroke_width=2,
                   stroke_linecap="round", stroke_opacity=math.sin(math.pi * k)))


@kind(9, 100, 100, "double-damage overlay (buff 1104): ring of orange flame tongues")
def k9(s, f, n):
    p = phase(f, n)
    c = 50
    s.add(glow(s, c, c, 49, "#ff6a1a", 0.35, core="#ff6a1a", core_alpha=0.0, mid=0.7))
    tongues = 14
    for layer, (r0, h0, col, al) in enumerate([(38, 10, "#ff5a14", 0.8), (38, 6, "#ffc040", 0.9)]):
        pts = []
        for i in range(tongues * 2):
            a = 2 * math.pi * i / (tongues * 2) + layer * 0.1
            if i % 2 == 0:
                h = h0 * (0.6 + 0.4 * math.sin(2 * math.pi * (p + i * 0.13)) + 0.3)
                rr = r0 + h
            else:
                rr = r0 - 2
            pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
        s.add(path(smooth_closed(pts), fill="none", stroke=col, stroke_width=4 - layer * 1.5,
                   stroke_opacity=al, stroke_linejoin="round"))
    s.add(circle(c, c, 37, fill="none", stroke="#fff0b0", stroke_width=1.5, stroke_opacity=0.7))
    # two chevrons marking the doubled fire, rising round the ring
    for i in range(2):
        a = 2 * math.pi * (p + i * 0.5) - math.pi / 2
        x, y = c + 44 * math.cos(a), c + 44 * math.sin(a)
        s.add(group([poly([(-5, 2), (0, -3), (5, 2), (5, 5), (0, 0), (-5, 5)], fill="#fff2b0")],
                    transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(math.degrees(a) + 90)})"))


@kind(8, 96, 96, "healing glow: green light rising with plus signs")
def k8(s, f, n):
    t = prog(f, n)
    c = 48
    a = smoothstep(0.0, 0.2, t + 0.1) * (1 - smoothstep(0.6, 1.0, t))
    s.add(glow(s, c, c, 30 + 14 * t, "#4ae87a", 0.75 * a, core="#eaffef"))
    s.add(ring(s, c, c + 6, 14 + 30 * ease_out(t), 3 * (1 - t) + 1, "#b0ffc8", 0.9 * (1 - t)))
    rd = Rand(8)
    for i in range(6):
        x = c + rd.u(-26, 26)
        y0 = c + rd.u(-4, 22)
        y = y0 - 34 * ease_out(t) * rd.u(0.7, 1.2)
        sz = rd.u(4, 7)
        al = (1 - smoothstep(0.55, 1.0, t)) * smoothstep(0.0, 0.15, t + 0.05 * i)
        s.add(group([rect(-sz, -sz * 0.32, sz * 2, sz * 0.64, rx=1, fill="#ffffff"),
                     rect(-sz * 0.32, -sz, sz * 0.64, sz * 2, rx=1, fill="#ffffff")],
                    transform=f"translate({fmt(x)},{fmt(y)})", opacity=al))
    for i in range(5):
        x = c + rd.u(-30, 30)
        y = c + 20 - 46 * ((t + rd.u(0, 0.6)) % 1.0)
        s.add(circle(x, y, 1.6, fill="#d8ffe0", fill_opacity=a))


# ---------------------------------------------------------------- results flames (loops)

@kind(10, 80, 120, "results-screen flame, leaning right (the second sprite is mirrored)")
def k10(s, f, n):
    p = phase(f, n)
    cx, base = 40, 112
    s.add(glow(s, cx, base - 40, 40, "#ff7a1a", 0.35, core="#ffb040", mid=0.5))
    for layer, (w, h, col, lean) in enumerate([(26, 100, "#d8381a", 10), (20, 82, "#ff8a1e", 8),
                                               (13, 62, "#ffd048", 6), (7, 38, "#fff6d0", 3)]):
        flick = math.sin(2 * math.pi * (p + layer * 0.21))
        hh = h * (1 + 0.07 * flick)
        tipx = cx + lean + 6 * math.sin(2 * math.pi * (p + 0.3 + layer * 0.1))
        pts = [(cx - w, base - 8), (cx - w * 0.9, base - hh * 0.35), (cx - w * 0.35 + lean * 0.4, base - hh * 0.7),
               (tipx, base - hh), (cx + w * 0.55 + lean * 0.5, base - hh * 0.6),
               (cx + w * 0.95, base - hh * 0.3), (cx + w, base - 8), (cx, base)]
        s.add(path(smooth_closed(pts), fill=col))
    # a spark leaving the tip
    k = p
    s.add(circle(cx + 14 + 6 * k, base - 90 - 18 * k, 2.2 * (1 - k) + 0.5, fill="#ffe080",
                 fill_opacity=1 - k))


def frame_name(k, f):
    return f"EffO_{k}_{f}"


def build():
    """Yields (frame name, svg text) for every frame of every kind."""
    assert sorted(KINDS) == list(range(1, 26)), sorted(set(range(1, 26)) - set(KINDS))
    for k in range(1, 26):
        w, h, _, fn = KINDS[k]
        n = COUNTS[k - 1]
        for f in range(n):
            s = Svg(w, h)
            fn(s, f, n)
            yield frame_name(k, f + 1), s.text()


def catalogue():
    for k in range(1, 26):
        w, h, what, _ = KINDS[k]
        yield k, COUNTS[k - 1], w, h, what
