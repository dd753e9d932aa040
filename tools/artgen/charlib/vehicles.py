"""Drawing helpers shared by vehicles and bosses: wheels, treads, hulls, rotors."""

import math

from .svg import OUTLINE, dark, light, mix

RED = "#c8242c"
FOE_HULL = "#4f4b42"
FOE_DARK = "#34322d"


def tread(p, w, h, phase, col="#2b2b2b", link="#5a5a5a"):
    """A track seen from above, centred on the origin; phase 0..1 slides the links."""
    p.rrect(-w / 2, -h / 2, w, h, w * 0.35, p.lin(col, 0.25))
    step = 5.0
    off = (phase * step) % step
    y = -h / 2 + 2 + off
    while y < h / 2 - 1.5:
        p.line(-w / 2 + 1.4, y, w / 2 - 1.4, y, link, 1.4)
        y += step
    p.line(-w / 2 + 1.2, -h / 2 + 3, -w / 2 + 1.2, h / 2 - 3, light(col, 0.3), 0.8)


def wheel(p, w, h, phase, col="#262626"):
    p.rrect(-w / 2, -h / 2, w, h, min(w, h) * 0.3, p.lin(col, 0.3))
    step = 3.2
    off = (phase * step) % step
    y = -h / 2 + 1.2 + off
    while y < h / 2 - 0.8:
        p.line(-w / 2 + 1, y, w / 2 - 1, y, "#4a4a4a", 1)
        y += step
    p.rect_c(0, 0, w * 0.35, h * 0.3, 0.5, "#777", stroke=None)


def rotor(p, r, blades, col="#2c2c2c", width=4.0):
    for i in range(blades):
        a = 2 * math.pi * i / blades
        ca, sa = math.cos(a), math.sin(a)
        # a blade along direction a, slightly tapered
        pts = []
        for dx, dy in ((-width / 2, 2), (-width / 2 * 0.7, r), (width / 2 * 0.7, r), (width / 2, 2)):
            pts.append((dx * ca + dy * sa, -dx * sa + dy * ca))
        p.poly(pts, col, sw=0.8)
        tip = (0.92 * r * sa, 0.92 * r * ca)
        p.circle(tip[0], tip[1], width * 0.35, "#d8c23a", stroke=None)
    p.circle(0, 0, 4, p.rad("#666", 0.4), sw=1)


def rotor_blur(p, r):
    p.circle(0, 0, r, "#202020", stroke=None, opacity=0.22)
    p.circle(0, 0, r * 0.96, None, stroke="#101010", sw=1.2, opacity=0.35)
    p.circle(0, 0, 4, p.rad("#666", 0.4), sw=1)


def octagon(cx, cy, r, squash=1.0):
    pts = []
    for i in range(8):
        a = math.pi / 8 + i * math.pi / 4
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a) * squash))
    return pts


def ngon(cx, cy, r, n, rot=0.0):
    return [(cx + r * math.sin(math.radians(rot) + 2 * math.pi * i / n),
             cy + r * math.cos(math.radians(rot) + 2 * math.pi * i / n)) for i in range(n)]


def barrel(p, length, width, col="#3e3e3e", brake=True):
    """A gun barrel from the origin along +y."""
    p.rrect(-width / 2, 0, width, length, width * 0.3, p.lin(col, 0.35, angle=(0, 0, 1, 0)))
    p.line(-width / 2 + 1, 2, -width / 2 + 1, length - 2, light(col, 0.35), 0.8)
    if brake:
        p.rrect(-width * 0.75, length - 3, width * 1.5, 4.5, 1.2, p.lin(dark(col, 0.1)), sw=1)


def hazard_ring(p, cx, cy, r, col=RED):
    p.circle(cx, cy, r, None, stroke=col, sw=1.6, opacity=0.9)


def red_star(p, cx, cy, r):
    p.star(cx, cy, r, r * 0.45, 5, RED, stroke=dark(RED, 0.4), sw=0.8)


def light_blink(p, cx, cy, r, col=RED, on=True):
    if on:
        p.circle(cx, cy, r * 2.2, col, stroke=None, opacity=0.35, filt=r * 0.6)
        p.circle(cx, cy, r, light(col, 0.5), sw=0.8)
    else:
        p.circle(cx, cy, r, dark(col, 0.45), sw=0.8)


def smoke_puff(p, r, col="#8a8478"):
    p.circle(0, 0, r, col, stroke=None, opacity=0.55, filt=r * 0.25)
    p.circle(-r * 0.3, r * 0.3, r * 0.6, light(col, 0.3), stroke=None, opacity=0.5)


def mixc(a, b, t):
    return mix(a, b, t)


__all__ = ["tread", "wheel", "rotor", "rotor_blur", "octagon", "ngon", "barrel", "hazard_ring", "red_star",
           "light_blink", "smoke_puff", "RED", "FOE_HULL", "FOE_DARK", "OUTLINE"]
