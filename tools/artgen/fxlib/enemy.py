"""Enemy-side frames of the Enemy atlas: obstacles, the soft shadow, life bars, the
turret barrel, the rocket barrage's marker and rocket, and the red aiming dash."""

import math

from .fire import Rand
from .svg import Svg, circle, ellipse, fmt, group, line, mix, path, poly, rect, star_points

OBSTACLES = 8

OLIVE = ("#7a8450", "#5a6238", "#3a4024")
KHAKI = ("#d0c08a", "#a8966a", "#6e6040")
STEEL = ("#9aa4a8", "#6a7478", "#3a4246")
WOOD = ("#c09058", "#8a6238", "#4a3218")
RUST = ("#a86a3a", "#7a4628", "#3a2012")


def drop_shadow(s, cx, cy, rx, ry, a=0.35):
    s.add(ellipse(cx, cy, rx, ry, fill=s.radial([(0, "#000000", a), (0.7, "#000000", a * 0.6), (1, "#000000", 0)])))


def sandbag(s, cx, cy, w, h, rot, shade=0.0):
    c = [mix(x, "#000000", shade) for x in KHAKI]
    g = [rect(-w / 2, -h / 2, w, h, rx=h * 0.45, fill=s.linear([(0, c[0]), (0.6, c[1]), (1, c[2])]),
              stroke="#4a4028", stroke_width=1),
         line(-w / 2 + 3, 0, w / 2 - 3, 0, stroke="#8a7a52", stroke_width=0.8, stroke_dasharray="2 2"),
         rect(-w / 2 + 2, -h / 2 + 1.5, w - 4, h * 0.25, rx=2, fill="#ffffff", fill_opacity=0.15)]
    s.add(group(g, transform=f"translate({fmt(cx)},{fmt(cy)}) rotate({fmt(rot)})"))


def obstacle_sandbags():
    s = Svg(88, 52)
    drop_shadow(s, 46, 30, 44, 22)
    arc = [(-30, 34, -14), (-10, 28, -5), (10, 28, 5), (30, 34, 14)]
    for x, y, r in arc:
        sandbag(s, 44 + x, y + 6, 22, 12, r, 0.1)
    for x, y, r in [(-20, 24, -9), (0, 21, 0), (20, 24, 9)]:
        sandbag(s, 44 + x, y - 4, 22, 12, r)
    return s.text()


def crate(s, cx, cy, size, rot, seed):
    c = WOOD
    g = [rect(-size / 2, -size / 2, size, size, rx=2, fill=s.linear([(0, c[0]), (1, c[1])]), stroke=c[2],
              stroke_width=1.4)]
    for i in range(1, 4):
        y = -size / 2 + size * i / 4
        g.append(line(-size / 2 + 2, y, size / 2 - 2, y, stroke=c[2], stroke_width=0.7, stroke_opacity=0.6))
    inset = size * 0.12
    g.append(rect(-size / 2 + inset, -size / 2 + inset, size - 2 * inset, size - 2 * inset, fill="none",
                  stroke="#5a3e1c", stroke_width=2.2))
    g.append(line(-size / 2 + inset, -size / 2 + inset, size / 2 - inset, size / 2 - inset, stroke="#5a3e1c",
                  stroke_width=2.6))
    g.append(rect(-size / 2, -size / 2, size, size * 0.1, fill="#ffffff", fill_opacity=0.15))
    s.add(group(g, transform=f"translate({fmt(cx)},{fmt(cy)}) rotate({fmt(rot)})"))


def obstacle_crate():
    s = Svg(60, 60)
    drop_shadow(s, 33, 34, 29, 26)
    crate(s, 30, 30, 46, 6, 1)
    return s.text()


def barrel(s, cx, cy, r, body, ring_col="#2a2a22"):
    s.add(circle(cx, cy, r, fill=s.radial([(0, body[0]), (0.7, body[1]), (1, body[2])], fx=0.4, fy=0.35),
                 stroke=ring_col, stroke_width=1.4))
    s.add(circle(cx, cy, r * 0.74, fill="none", stroke=body[2], stroke_width=1.2))
    s.add(circle(cx + r * 0.35, cy - r * 0.25, r * 0.14, fill="#2a2a22"))
    s.add(circle(cx - r * 0.4, cy + r * 0.3, r * 0.09, fill="#2a2a22"))


def obstacle_barrels():
    s = Svg(66, 56)
    drop_shadow(s, 36, 32, 32, 25)
    barrel(s, 20, 20, 14, ("#d85a3a", "#a8301c", "#5a1408"))
    barrel(s, 46, 24, 14, OLIVE)
    barrel(s, 30, 42, 12, ("#d8a83a", "#a87a1c", "#5a3e08"))
    s.add(path("M24,40 L36,44 M27,46 L33,38", stroke="#1a1a12", stroke_width=1.5))  # hazard mark
    return s.text()


def obstacle_car_wreck():
    s = Svg(60, 90)
    drop_shadow(s, 32, 48, 30, 44)
    body = path("M14,8 C14,4 18,2 30,2 C42,2 46,4 46,8 L48,80 C48,86 44,88 30,88 C16,88 12,86 12,80 Z",
                fill=s.linear([(0, "#6a5a48"), (0.5, "#4a3e32"), (1, "#2e261e")], 0, 0, 1, 0),
                stroke="#1a1410", stroke_width=1.4)
    s.add(body)
    for y in (14, 68):
        for x in (10, 50):
            s.add(rect(x - 4, y - 7, 8, 14, rx=2, fill="#1a1a1a"))
    s.add(path("M17,26 L43,26 L41,38 L19,38 Z", fill="#1e2226", stroke="#101010", stroke_width=1))
    s.add(path("M18,56 L42,56 L43,66 L17,66 Z", fill="#1e2226"))
    rd = Rand(77)
    for i in range(9):
        s.add(circle(rd.u(16, 44), rd.u(8, 84), rd.u(2, 6), fill=RUST[1], fill_opacity=0.7))
    s.add(ellipse(30, 46, 11, 8, fill="#1a1410", fill_opacity=0.8))  # burnt cabin
    s.add(path("M20,10 L24,20 M38,74 L34,82", stroke="#8a8a80", stroke_width=1.2))
    return s.text()


def obstacle_barrier():
    s = Svg(90, 40)
    drop_shadow(s, 46, 24, 44, 17)
    for i, x in enumerate((4, 46)):
        s.add(rect(x, 8, 40, 22, rx=4, fill=s.linear([(0, "#d8d4c8"), (0.5, "#b0aca0"), (1, "#7a766c")]),
                   stroke="#4a4842", stroke_width=1.2))
        s.add(rect(x + 3, 16, 34, 6, fill="#8a867a"))
        for k in range(4):
            s.add(path(f"M{x + 4 + k * 9},{28} L{x + 10 + k * 9},{10}", stroke="#e0a020", stroke_width=3,
                       stroke_opacity=0.85))
    return s.text()


def obstacle_stacked_crates():
    s = Svg(76, 72)
    drop_shadow(s, 40, 40, 36, 32)
    crate(s, 24, 46, 36, -4, 2)
    crate(s, 52, 46, 34, 5, 3)
    crate(s, 38, 22, 34, 2, 4)
    return s.text()


def obstacle_hedgehog():
    s = Svg(64, 64)
    drop_shadow(s, 34, 36, 28, 24)
    for a in (20, 80, 140):
        s.add(group([rect(-28, -4, 56, 8, rx=1, fill=s.linear([(0, STEEL[0]), (1, STEEL[2])]), stroke="#1a1e20",
                          stroke_width=1.1),
                     rect(-28, -4, 56, 2, fill="#ffffff", fill_opacity=0.2)],
                    transform=f"translate(32,32) rotate({a})"))
    s.add(circle(32, 32, 5, fill=STEEL[1], stroke="#1a1e20", stroke_width=1))
    s.add(circle(20, 24, 2, fill=RUST[1]))
    s.add(circle(44, 40, 2.5, fill=RUST[1]))
    return s.text()


def obstacle_tyres():
    s = Svg(62, 60)
    drop_shadow(s, 33, 33, 29, 26)
    for cx, cy, r in ((20, 22, 14), (42, 24, 13), (31, 42, 14)):
        s.add(circle(cx, cy, r, fill="#262626", stroke="#0e0e0e", stroke_width=1.2))
        s.add(circle(cx, cy, r * 0.78, fill="none", stroke="#3e3e3e", stroke_width=2, stroke_dasharray="3 2"))
        s.add(circle(cx, cy, r * 0.45, fill="#4a5030", stroke="#101010", stroke_width=1))
        s.add(path(f"M{cx - r * 0.7},{cy - r * 0.4} A{r * 0.8},{r * 0.8} 0 0 1 {cx + r * 0.2},{cy - r * 0.78}",
                   fill="none", stroke="#6a6a6a", stroke_width=1.4, stroke_linecap="round"))
    return s.text()


OBSTACLE_MAKERS = [
    (obstacle_sandbags, "sandbag wall"),
    (obstacle_crate, "wooden supply crate"),
    (obstacle_barrels, "three oil drums"),
    (obstacle_car_wreck, "burnt-out car wreck"),
    (obstacle_barrier, "two concrete road barriers"),
    (obstacle_stacked_crates, "stacked crates"),
    (obstacle_hedgehog, "steel tank trap"),
    (obstacle_tyres, "pile of tyres"),
]


def shadow():
    s = Svg(44, 16)
    s.add(ellipse(22, 8, 22, 8, fill=s.radial([(0, "#000000", 0.5), (0.55, "#000000", 0.35), (1, "#000000", 0)])))
    return s.text()


def bar_bg(w, h):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, rx=h / 2, fill="#101410", fill_opacity=0.85))
    s.add(rect(0.6, 0.6, w - 1.2, h - 1.2, rx=h / 2 - 0.6, fill="none", stroke="#e8e4d0", stroke_width=0.8,
               stroke_opacity=0.7))
    return s.text()


def bar_fill(w, h, cols):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, rx=min(h / 2, 3), fill=s.linear([(0, cols[0]), (0.45, cols[1]), (1, cols[2])])))
    s.add(rect(1, 0.5, w - 2, max(h * 0.28, 0.8), rx=h * 0.14, fill="#ffffff", fill_opacity=0.4))
    return s.text()


def turret():
    """The enemy gun on its mount: the mount at the centre (the turret turns about it),
    the barrel up to the muzzle at the top edge (half the height from the centre)."""
    s = Svg(20, 40)
    s.add(rect(6.5, 24, 7, 12, rx=2, fill="#3a4246", stroke="#101416", stroke_width=0.8))
    s.add(rect(7, 2, 6, 18, rx=1.5, fill=s.linear([(0, "#2a3034"), (0.5, "#7a868c"), (1, "#2a3034")], 0, 0, 1, 0),
               stroke="#101416", stroke_width=0.8))
    s.add(rect(6, 1, 8, 5, rx=1, fill="#3a4246", stroke="#101416", stroke_width=0.8))
    s.add(rect(7.5, 2.6, 5, 1.2, fill="#101416"))
    s.add(circle(10, 20, 8, fill=s.radial([(0, "#8a9498"), (0.7, "#4a5458"), (1, "#262c30")], fx=0.4, fy=0.35),
                 stroke="#101416", stroke_width=1))
    s.add(circle(10, 20, 3.4, fill="#b01818", stroke="#3a0606", stroke_width=0.8))
    return s.text()


def bomb_target():
    s = Svg(60, 60)
    c = 30
    s.add(circle(c, c, 27, fill=s.radial([(0, "#ff2020", 0.0), (0.75, "#ff2020", 0.18), (1, "#ff2020", 0)])))
    s.add(circle(c, c, 22, fill="none", stroke="#3a0404", stroke_width=4.4, stroke_opacity=0.6))
    s.add(circle(c, c, 22, fill="none", stroke="#ff3030", stroke_width=2.4))
    s.add(circle(c, c, 11, fill="none", stroke="#ff3030", stroke_width=1.8, stroke_dasharray="5 3.6"))
    for a in range(4):
        s.add(group([path("M0,-29 L0,-17", stroke="#3a0404", stroke_width=4, stroke_linecap="round"),
                     path("M0,-29 L0,-17", stroke="#ff5050", stroke_width=2.2, stroke_linecap="round")],
                    transform=f"translate({c},{c}) rotate({a * 90})"))
    s.add(circle(c, c, 3, fill="#ff3030", stroke="#3a0404", stroke_width=1))
    return s.text()


def bomb_rocket():
    """An enemy rocket, nose up (the barrage turns it to come down on its marker)."""
    s = Svg(18, 50)
    s.add(path("M9,50 C4,44 5,40 9,37 C13,40 14,44 9,50 Z", fill=s.linear([(0, "#fff0c0"), (0.5, "#ff7a2a"),
                                                                           (1, "#ff3a1a", 0)])))
    s.add(path("M4,30 L0.5,39 L4.5,37 Z M14,30 L17.5,39 L13.5,37 Z", fill="#8a1010", stroke="#2a0404",
               stroke_width=0.8))
    s.add(path("M9,1 C12.5,4 13,9 13,13 L13,37 L5,37 L5,13 C5,9 5.5,4 9,1 Z",
               fill=s.linear([(0, "#4a5054"), (0.45, "#c8d0d4"), (1, "#3a4044")], 0, 0, 1, 0),
               stroke="#1a1e20", stroke_width=0.9))
    s.add(path("M9,1 C12.5,4 13,9 13,11 L5,11 C5,9 5.5,4 9,1 Z", fill="#d82020", stroke="#3a0404", stroke_width=0.8))
    s.add(rect(5, 24, 8, 2.4, fill="#d82020"))
    s.add(path("M9,37 L9,47", stroke="#ffffff", stroke_width=1.2, stroke_opacity=0.7))
    return s.text()


def red_line():
    """One dash of the aiming line; dashes are stacked 35-37 apart along the aim."""
    s = Svg(4, 36)
    s.add(rect(0, 4, 4, 28, rx=2, fill="#ff2020", fill_opacity=0.45))
    s.add(rect(1, 5, 2, 26, rx=1, fill="#ff5a5a"))
    return s.text()


def build():
    for i, (fn, _) in enumerate(OBSTACLE_MAKERS):
        yield f"Enemy_Obstacle_{i + 1}", fn()
    yield "Enemy_Shadow", shadow()
    yield "Enemy_Bomb_target", bomb_target()
    yield "Enemy_Bomb_Ro", bomb_rocket()
    yield "Enemy_Other_RedLine", red_line()
    yield "Turret1_2", turret()
    yield "GUHpEnemyBg", bar_bg(44, 6)
    yield "GUHpEnemyUp", bar_fill(42, 4, ("#ff7a5a", "#e82a1a", "#9a1008"))
    yield "GUHpNpcBg", bar_bg(44, 6)
    yield "GUHpNpcUp", bar_fill(42, 4, ("#9aff7a", "#3ac83a", "#1a7a1a"))
    yield "GUHpBossBg", bar_bg(300, 14)
    yield "GUHpBossUp", bar_fill(296, 10, ("#ffb05a", "#ff4a1a", "#a01008"))


def catalogue():
    sizes = {}
    for name, text in build():
        import re
        m = re.search(r'width="([\d.]+)" height="([\d.]+)"', text)
        sizes[name] = (m.group(1), m.group(2))
    rows = [(f"Enemy_Obstacle_{i + 1}", what) for i, (_, what) in enumerate(OBSTACLE_MAKERS)]
    rows += [("Enemy_Shadow", "soft ground shadow (enemies, hero, partners)"),
             ("Enemy_Bomb_target", "red target marker of the rocket barrage"),
             ("Enemy_Bomb_Ro", "enemy rocket, nose up, with exhaust"),
             ("Enemy_Other_RedLine", "one dash of the red aiming line (sniper turrets, sniper gun)"),
             ("Turret1_2", "enemy gun barrel on its mount, muzzle up (half height = muzzle distance)"),
             ("GUHpEnemyBg", "enemy life bar frame"), ("GUHpEnemyUp", "enemy life bar fill, red"),
             ("GUHpNpcBg", "partner life bar frame"), ("GUHpNpcUp", "partner life bar fill, green"),
             ("GUHpBossBg", "boss life bar frame"), ("GUHpBossUp", "boss life bar fill, orange-red")]
    for name, what in rows:
        yield name, sizes[name][0], sizes[name][1], what
