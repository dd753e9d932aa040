"""Pickups of the GameItem atlas ("GI_<kind>_<frame>"): the spinning 100 star, the 500
star, and the heal, double-damage, magnet, sprint and shield icons. Gold and cyan so
they never read as bullets. Shown at 0.8 scale."""

import math

from .svg import Svg, circle, ellipse, fmt, group, mix, path, poly, rect, star_points

COUNTS = [10, 1, 1, 1, 1, 1, 1]


def spin_star(f, n):
    """A gold star turning about its vertical axis; the back face is a darker gold."""
    s = Svg(32, 32)
    a = 2 * math.pi * f / n
    sx = math.cos(a)
    front = sx >= 0
    k = max(abs(sx), 0.08)
    s.add(circle(16, 16, 15.5, fill=s.radial([(0, "#ffe27a", 0.55), (0.6, "#ffc830", 0.25), (1, "#ffc830", 0)])))
    outer = star_points(16, 16.5, 14, 6.2, 5, sx=k)
    face = ["#fff2a0", "#ffc42a", "#c07a10"] if front else ["#e8c060", "#b88418", "#7a4c08"]
    s.add(poly(outer, fill=s.radial([(0, face[0]), (0.55, face[1]), (1, face[2])], fx=0.4, fy=0.35),
               stroke="#6a3e06", stroke_width=1.1, stroke_linejoin="round"))
    inner = star_points(16, 16.5, 8, 3.6, 5, sx=k)
    s.add(poly(inner, fill="#fff6c8" if front else "#d8a840", fill_opacity=0.55))
    # a glint that sweeps across with the turn
    gx = 16 + 8 * math.sin(a) * k
    s.add(ellipse(gx, 11, 1.8 * k + 0.4, 3.2, fill="#ffffff", fill_opacity=0.8 if front else 0.3))
    return s.text()


def big_star():
    s = Svg(40, 40)
    s.add(circle(20, 20, 19.5, fill=s.radial([(0, "#7ae8ff", 0.6), (0.6, "#3ad0f0", 0.25), (1, "#3ad0f0", 0)])))
    s.add(circle(20, 20.5, 15, fill="none", stroke="#7ae8ff", stroke_width=2, stroke_opacity=0.9))
    s.add(poly(star_points(20, 21, 17.5, 7.6, 5), fill=s.radial([(0, "#fff6b0"), (0.55, "#ffc42a"), (1, "#b86e08")],
                                                               fx=0.4, fy=0.35),
               stroke="#5a3404", stroke_width=1.3, stroke_linejoin="round"))
    s.add(poly(star_points(20, 21, 7.5, 3.4, 5), fill="#4ad8f8", stroke="#0a5a78", stroke_width=0.8))
    s.add(ellipse(16, 14, 2, 3.6, fill="#ffffff", fill_opacity=0.8, transform="rotate(-30 16 14)"))
    return s.text()


def badge(s, rim="#ffc42a", disc=("#6ae8ff", "#1a9ac8", "#0a4a6a")):
    """A round cyan badge with a gold rim, the common ground of the combat pickups."""
    s.add(circle(20, 20, 19.8, fill=s.radial([(0.7, "#7ae8ff", 0.5), (1, "#7ae8ff", 0)])))
    s.add(circle(20, 20, 16.5, fill=s.radial([(0, disc[0]), (0.6, disc[1]), (1, disc[2])], fx=0.4, fy=0.3),
                 stroke=rim, stroke_width=2.6))
    s.add(circle(20, 20, 16.5, fill="none", stroke="#5a3404", stroke_width=0.7, stroke_opacity=0.8))


def shine(s):
    s.add(path("M8,15 A13,13 0 0 1 22,6.5 A15,15 0 0 0 9.5,17 Z", fill="#ffffff", fill_opacity=0.45))


def heal():
    s = Svg(40, 40)
    badge(s, disc=("#d8fff0", "#5ad890", "#127a44"))
    s.add(path("M16.5,9 H23.5 V16.5 H31 V23.5 H23.5 V31 H16.5 V23.5 H9 V16.5 H16.5 Z", fill="#ffffff",
               stroke="#b01818", stroke_width=0.9))
    s.add(path("M18,11 H22 V18 H29 V22 H22 V29 H18 V22 H11 V18 H18 Z", fill="#e82828"))
    shine(s)
    return s.text()


def double_damage():
    s = Svg(40, 40)
    badge(s, disc=("#ffd8a0", "#ff7a1a", "#9a2a06"))
    for dx in (-5.5, 5.5):
        s.add(group([path("M0,-11 C3,-8 3.2,-5 3.2,-2 L3.2,8 L-3.2,8 L-3.2,-2 C-3.2,-5 -3,-8 0,-11 Z",
                          fill="#fff2b0", stroke="#6a2a04", stroke_width=0.9),
                     rect(-3.2, 4, 6.4, 4, fill="#ffc42a", stroke="#6a2a04", stroke_width=0.7)],
                    transform=f"translate({fmt(20 + dx)},20)"))
    shine(s)
    return s.text()


def magnet():
    s = Svg(40, 40)
    badge(s)
    s.add(path("M11,10 L17,10 L17,21 A3,3 0 0 0 23,21 L23,10 L29,10 L29,21 A9,9 0 0 1 11,21 Z",
               fill="#e02a2a", stroke="#4a0808", stroke_width=1))
    s.add(rect(11, 10, 6, 4, fill="#e8eef2", stroke="#4a0808", stroke_width=0.8))
    s.add(rect(23, 10, 6, 4, fill="#e8eef2", stroke="#4a0808", stroke_width=0.8))
    for i, r in enumerate((4, 7)):
        s.add(path(f"M{20 - r},8 A{r},{r} 0 0 1 {20 + r},8", fill="none", stroke="#fff2a0", stroke_width=1.3,
                   transform=f"translate(0,{-i * 0.5})", stroke_linecap="round"))
    shine(s)
    return s.text()


def sprint():
    s = Svg(40, 40)
    badge(s, disc=("#fff0a0", "#ffb020", "#9a5a06"))
    # speed chevrons pointing up the screen, with a wheel: the ride forward
    for i, y in enumerate((17, 25)):
        s.add(path(f"M11,{y + 3} L20,{y - 6} L29,{y + 3} L29,{y + 8} L20,{y - 1} L11,{y + 8} Z",
                   fill="#ffffff" if i == 0 else "#fff2c0", stroke="#6a3404", stroke_width=0.9))
    shine(s)
    return s.text()


def shield():
    s = Svg(40, 40)
    badge(s)
    s.add(path("M20,8 L30,11.5 C30,21 26.5,27.5 20,32 C13.5,27.5 10,21 10,11.5 Z",
               fill="#e8fbff", stroke="#0a4a6a", stroke_width=1.1))
    s.add(path("M20,11 L27,13.5 C27,20.5 24.5,25.5 20,28.8 Z", fill="#6ad8f0"))
    s.add(path("M20,11 L13,13.5 C13,20.5 15.5,25.5 20,28.8 Z", fill="#aef0ff"))
    shine(s)
    return s.text()


def build():
    for f in range(COUNTS[0]):
        yield f"GI_1_{f + 1}", spin_star(f, COUNTS[0])
    yield "GI_2_1", big_star()
    yield "GI_3_1", heal()
    yield "GI_4_1", double_damage()
    yield "GI_5_1", magnet()
    yield "GI_6_1", sprint()
    yield "GI_7_1", shield()


CATALOGUE = [
    ("GI_1", 10, 32, 32, "100 star (pickup 1101): gold star spinning about its vertical axis"),
    ("GI_2", 1, 40, 40, "500 star (1102): bigger gold star, cyan ring and gem"),
    ("GI_3", 1, 40, 40, "heal (1103): red cross on a green badge"),
    ("GI_4", 1, 40, 40, "double damage (1104): two bullets on an orange badge"),
    ("GI_5", 1, 40, 40, "magnet (1105): red horseshoe magnet on a cyan badge"),
    ("GI_6", 1, 40, 40, "sprint (1106): speed chevrons on a gold badge"),
    ("GI_7", 1, 40, 40, "shield (1107): white-cyan shield on a cyan badge"),
]
