"""Shared drawing blocks for fire, smoke, sparks and debris. Every block takes the
frame's progress t in [0, 1] and fixed per-effect random values, so the frames of one
effect are the same event at different moments."""

import math
import random

from .svg import (blob, circle, clamp, ease_out, group, lerp, path, poly, ramp, smoothstep, fmt)

FIRE = ["#2a1208", "#6e1e0c", "#c23a12", "#f0701c", "#ffae34", "#ffe27a", "#fffbe6"]
SMOKE = ["#1e1c1a", "#3b3733", "#5c5650", "#837b71"]
DUST = ["#4a3e2c", "#7a6a4e", "#a8966f", "#cdbd96"]


def fire_colour(h):
    return ramp(FIRE, h)


def glow(s, cx, cy, r, color, alpha=1.0, core=None, core_alpha=None, mid=0.35):
    fill = s.radial([(0, core or color, alpha if core_alpha is None else core_alpha),
                     (mid, color, alpha * 0.75), (1, color, 0)])
    return circle(cx, cy, r, fill=fill)


class Rand:
    """Fixed random values for one effect (same seed gives the same event in every frame)."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def u(self, a=0.0, b=1.0):
        return self.r.uniform(a, b)

    def vals(self, n):
        return [self.r.uniform(-1, 1) for _ in range(n)]


def fireball(s, cx, cy, r, heat, alpha, wob, rot=0.0, blur=True):
    """Layered lumpy fireball. heat 1 white-hot, 0 dark red."""
    if r <= 0.5 or alpha <= 0.01:
        return []
    out = []
    f = s.blur(max(r * 0.07, 0.4)) if blur else None
    outer = s.radial([(0, fire_colour(0.45 + 0.45 * heat), alpha),
                      (0.7, fire_colour(0.25 + 0.45 * heat), alpha * 0.95),
                      (1, fire_colour(0.1 + 0.3 * heat), alpha * 0.6)])
    out.append(path(blob(cx, cy, r, len(wob), wob, 0.2, rot), fill=outer, filter=f))
    mid_r = r * (0.45 + 0.3 * heat)
    mid = s.radial([(0, fire_colour(0.7 + 0.3 * heat), alpha), (1, fire_colour(0.45 + 0.4 * heat), 0)])
    out.append(path(blob(cx, cy, mid_r, len(wob), wob[::-1], 0.25, rot + 0.7), fill=mid))
    if heat > 0.25:
        out.append(glow(s, cx, cy, r * 0.45 * heat, "#fff6d0", alpha * clamp(heat * 1.4)))
    return out


def smoke_puff(s, cx, cy, r, alpha, shade=0.5, wob=None, palette=SMOKE):
    if r <= 0.5 or alpha <= 0.01:
        return []
    c_in = ramp(palette, clamp(shade + 0.25))
    c_out = ramp(palette, clamp(shade - 0.1))
    fill = s.radial([(0, c_in, alpha), (0.65, c_out, alpha * 0.8), (1, c_out, 0)], fx=0.4, fy=0.35)
    if wob:
        return [path(blob(cx, cy, r, len(wob), wob, 0.15), fill=fill, filter=s.blur(r * 0.06))]
    return [circle(cx, cy, r, fill=fill)]


def sparks(s, cx, cy, angles, r0, r1, width, color="#fff2b0", alpha=1.0, tail=0.5):
    """Streaks along the given angles from radius r0 to r1, tapering toward the centre."""
    if alpha <= 0.01 or r1 <= r0:
        return []
    out = []
    for a, k in angles:
        ca, sa = math.cos(a), math.sin(a)
        e = r0 + (r1 - r0) * k
        b = e - (e - r0) * tail
        w = width * (0.6 + 0.4 * k)
        px, py = -sa * w * 0.5, ca * w * 0.5
        pts = [(cx + ca * b + px * 0.2, cy + sa * b + py * 0.2), (cx + ca * e + px, cy + sa * e + py),
               (cx + ca * (e + w), cy + sa * (e + w)), (cx + ca * e - px, cy + sa * e - py)]
        out.append(poly(pts, fill=color, fill_opacity=clamp(alpha)))
    return out


def debris(s, cx, cy, chunks, t, reach, color="#2c2620", hot=0.0, alpha=1.0):
    """chunks: list of (angle, speed 0..1, size, spin). Pieces fly out and slow down."""
    out = []
    if alpha <= 0.01:
        return out
    for a, sp, size, spin in chunks:
        d = reach * sp * ease_out(t, 1.8)
        x, y = cx + math.cos(a) * d, cy + math.sin(a) * d
        rot = math.degrees(spin * t * 6.0)
        sz = size * (1 - 0.35 * t)
        pts = [(-sz, -sz * 0.5), (sz * 0.7, -sz * 0.8), (sz, sz * 0.4), (-sz * 0.3, sz * 0.9)]
        col = ramp(["#2c2620", "#ff8a2a"], hot) if hot > 0 else color
        out.append(group([poly(pts, fill=col, fill_opacity=clamp(alpha))],
                         transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)})"))
    return out


def ring(s, cx, cy, r, width, color, alpha):
    if alpha <= 0.01 or r <= 0:
        return []
    return [circle(cx, cy, r, fill="none", stroke=color, stroke_width=width, stroke_opacity=clamp(alpha))]


def explosion(s, t, seed, size, fire=1.0, smoke=1.0, debris_n=8, ring_a=0.8, sparks_n=10,
              secondary=(), smoke_pal=SMOKE, dust=False, flash=1.0, reach=0.95):
    """A full explosion in a size x size frame at progress t."""
    R = size * 0.5 * reach
    c = size * 0.5
    rd = Rand(seed)
    wob = rd.vals(9)
    rot = rd.u(0, 6.28)
    puffs = [(rd.u(0, 6.28), rd.u(0.25, 0.75), rd.u(0.55, 1.0), rd.vals(7)) for _ in range(7)]
    chunks = [(rd.u(0, 6.28), rd.u(0.55, 1.0), rd.u(1.6, 3.4) * size / 120, rd.u(-1, 1))
              for _ in range(debris_n)]
    spk = [(rd.u(0, 6.28), rd.u(0.6, 1.0)) for _ in range(sparks_n)]
    out = []
    # smoke behind the fire, growing as the fire burns out
    sa = smoke * 0.75 * smoothstep(0.05, 0.35, t) * (1 - smoothstep(0.7, 1.0, t))
    pal = DUST if dust else smoke_pal
    for a, dist, rr, pw in puffs:
        d = R * dist * (0.35 + 0.65 * ease_out(t))
        out += smoke_puff(s, c + math.cos(a) * d, c + math.sin(a) * d * 0.9,
                          R * rr * (0.25 + 0.35 * ease_out(t)), sa, shade=0.55 - 0.25 * t, wob=pw, palette=pal)
    # shock ring
    ra = ring_a * (1 - smoothstep(0.0, 0.45, t))
    out += ring(s, c, c, R * (0.35 + 0.65 * ease_out(t * 2.2)), max(1.0, R * 0.06 * (1 - t)), "#fff0c0", ra)
    # flash
    fa = flash * (1 - smoothstep(0.0, 0.25, t))
    if fa > 0.01:
        out.append(glow(s, c, c, R * (0.55 + 0.5 * t), "#ffd870", fa, core="#ffffff"))
    # main fireball
    fr = R * fire * (0.32 + 0.38 * ease_out(t * 1.7))
    heat = clamp(1 - t * 1.35)
    falpha = 1 - smoothstep(0.5, 0.92, t)
    out += fireball(s, c, c, fr, heat, falpha, wob, rot)
    for (dx, dy, delay, sc) in secondary:
        tt = clamp((t - delay) / (1 - delay) * 1.2)
        if t >= delay:
            out += fireball(s, c + dx * R, c + dy * R, R * sc * (0.4 + 0.6 * ease_out(tt * 1.8)),
                            clamp(1 - tt * 1.3), 1 - smoothstep(0.45, 0.9, tt), wob[::-1], rot + 1)
    # debris and sparks
    out += debris(s, c, c, chunks, t, R, hot=clamp(1 - t * 2), alpha=1 - smoothstep(0.7, 1.0, t))
    sp_a = 1 - smoothstep(0.15, 0.55, t)
    out += sparks(s, c, c, spk, R * 0.15, R * (0.3 + 0.7 * ease_out(t * 2.0)), max(1.2, R * 0.05), alpha=sp_a)
    return out
