"""MenuUi atlas: menu-only frames (portraits, weapons, ranks, skills, map pieces, title bar...)."""

import math

from . import guns, kit, portraits
from .kit import CYAN, GOLD, GREEN, INK, KHAKI, RED, STEEL
from .public import _speaker, keep_canvas
from .registry import add_frame, frame
from .svg import chamfer_path, f, rrect_path

A = "MenuUi"

HERO_NAMES = ["美国大兵", "肌肉特种兵", "咆哮指挥官", "美女特工", "机械特工"]
WEAPON_NAMES = ["手枪", "电磁炮", "散弹枪", "G3突击步枪", "火龙", "多重电磁炮", "火箭筒"]
RANK_NAMES = ["下士", "中士", "上士", "少尉", "中尉", "上尉", "少校", "中校", "上校", "少将", "中将", "上将",
              "司令"]

# ---- portraits, weapon pictures, lock ---------------------------------------------------------
for i in range(5):
    def draw(d, i=i):
        portraits.bust(d, i)
    add_frame(A, "MU_Cha_%d" % (i + 1), 240, 300, "hero %d portrait (%s), bust, transparent back" % (
        i, HERO_NAMES[i]), draw)

for i in range(7):
    def draw(d, i=i):
        d.ellipse(130, 112, 110, 6, fill="#000", fill_opacity=0.25)
        guns.DRAW[i](d)
    add_frame(A, "MU_Gun_%d" % (i + 1), 260, 120, "weapon %d picture (%s), side view, muzzle right" % (
        i, WEAPON_NAMES[i]), draw)


@frame(A, "MU_Lock", 64, 76, "padlock over a hero or weapon not yet bought")
def _lock(d):
    lock(d, 32, 38, 1.0)


def lock(d, cx, cy, s):
    p = "M%s,%s V%s A%s,%s 0 0 1 %s,%s V%s" % (f(cx - 14 * s), f(cy - 2 * s), f(cy - 16 * s), f(14 * s),
                                             f(14 * s), f(cx + 14 * s), f(cy - 16 * s), f(cy - 2 * s))
    d.path(p, fill="none", stroke=INK, stroke_width=11 * s)
    d.path(p, fill="none", stroke=d.lin([(0, "#eef2f4"), (1, "#6b757e")], x2=1, y2=0), stroke_width=6 * s)
    d.path(rrect_path(cx - 24 * s, cy - 6 * s, 48 * s, 40 * s, 7 * s), fill=INK)
    d.path(rrect_path(cx - 22 * s, cy - 4 * s, 44 * s, 36 * s, 6 * s),
           fill=d.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[3])]))
    d.rect(cx - 18 * s, cy - 1 * s, 36 * s, 4 * s, rx=2 * s, fill="#fff", fill_opacity=0.45)
    d.circle(cx, cy + 10 * s, 5 * s, fill=INK)
    d.rect(cx - 2.2 * s, cy + 12 * s, 4.4 * s, 10 * s, rx=1.5 * s, fill=INK)


# ---- rank badges and name plates ------------------------------------------------------------
def tier(r):
    if r <= 2:
        return "nco"
    if r <= 5:
        return "wei"
    if r <= 8:
        return "xiao"
    if r <= 11:
        return "jiang"
    return "siling"


TIER_RIM = {"nco": ("#e2b184", "#a86a3a", "#5a3416"), "wei": ("#f4f7f9", "#aab3bb", "#59626a"),
            "xiao": (GOLD[0], GOLD[1], GOLD[3]), "jiang": (GOLD[0], GOLD[1], GOLD[3]),
            "siling": ("#ffe0a0", "#e2543b", "#7a1408")}
TIER_FIELD = {"nco": ("#6f7f41", "#3f4a22"), "wei": ("#4c5a6a", "#252e38"), "xiao": ("#3d4f2a", "#1f2a14"),
              "jiang": ("#8a1f18", "#4a0c08"), "siling": ("#1f2a44", "#0b1020")}


def small_star(d, cx, cy, r, fill="#fff6c8", stroke=INK):
    pts = []
    for i in range(10):
        a = math.pi * i / 5.0 - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.poly(pts, fill=stroke, stroke=stroke, stroke_width=r * 0.35, stroke_linejoin="round")
    d.poly(pts, fill=d.lin([(0, "#ffffff"), (0.5, fill), (1, GOLD[2])]))


def rank_badge(d, r, size):
    s = size / 72.0
    t = tier(r)
    rim = TIER_RIM[t]
    field = TIER_FIELD[t]
    cx = size / 2.0
    d.group(transform="scale(%s)" % f(s))
    if t in ("jiang", "siling"):
        # laurel wreath around the lower half of the shield
        for side in (-1, 1):
            for k in range(6):
                a = math.radians(200 - k * 22)
                lx = 36 - side * 31 * math.cos(a)
                ly = 36 + 27 * math.sin(a)
                rot = side * (k * 22 - 20)
                d.ellipse(lx, ly, 7, 3.5, fill=d.lin([(0, GOLD[0]), (1, GOLD[2])]), stroke=INK,
                          stroke_width=1.2, transform="rotate(%s %s %s)" % (f(rot + 60 * side), f(lx), f(ly)))
    shield = "M36,4 L64,12 L62,40 C60,56 48,64 36,69 C24,64 12,56 10,40 L8,12 Z"
    d.path(shield, fill=INK, stroke=INK, stroke_width=4, stroke_linejoin="round")
    d.path(shield, fill=d.lin([(0, rim[0]), (0.5, rim[1]), (1, rim[2])], x2=1, y2=1))
    inner = "M36,10 L57,16 L56,40 C54,52 45,58 36,62 C27,58 18,52 16,40 L15,16 Z"
    d.path(inner, fill=d.lin([(0, field[0]), (1, field[1])]))
    d.path(inner, fill="none", stroke="#000", stroke_opacity=0.5, stroke_width=1.5)
    n = r % 3 + 1 if t != "siling" else 4
    if t == "nco":
        for k in range(n):
            y = 24 + k * 10 - (n - 1) * 4
            p = "M21,%s L36,%s L51,%s" % (f(y + 8), f(y), f(y + 8))
            d.path(p, fill="none", stroke=INK, stroke_width=8, stroke_linejoin="round")
            d.path(p, fill="none", stroke=d.lin([(0, GOLD[0]), (1, GOLD[2])]), stroke_width=4.5,
                   stroke_linejoin="round")
    else:
        bars = {"wei": 1, "xiao": 2, "jiang": 0, "siling": 0}[t]
        for k in range(bars):
            d.rect(17, 46 + k * 6 - bars * 2, 38, 3.5, fill=GOLD[1], stroke=INK, stroke_width=1)
        rr = {"wei": 6.5, "xiao": 6.5, "jiang": 7.5, "siling": 6.5}[t]
        if n == 1:
            pts = [(36, 31)]
        elif n == 2:
            pts = [(27, 31), (45, 31)]
        elif n == 3:
            pts = [(24, 33), (36, 24), (48, 33)] if t == "jiang" else [(22, 31), (36, 31), (50, 31)]
        else:
            pts = [(26, 26), (46, 26), (26, 42), (46, 42)]
        for px, py in pts:
            small_star(d, px, py, rr)
    d.path("M36,6 L62,13", stroke="#fff", stroke_opacity=0.5, stroke_width=1.5)
    d.end()


for r in range(13):
    add_frame(A, "MU_Jun_Show_%d" % (r + 1), 72, 72, "rank %d badge (%s)" % (r, RANK_NAMES[r]),
              lambda d, r=r: rank_badge(d, r, 72))

for r in range(13):
    def plate(d, r=r):
        t = tier(r)
        rim = TIER_RIM[t]
        d.path(chamfer_path(1, 1, 148, 42, 10), fill=INK)
        d.path(chamfer_path(3, 3, 144, 38, 9), fill=d.lin([(0, rim[0]), (0.5, rim[1]), (1, rim[2])]))
        d.path(chamfer_path(7, 7, 136, 30, 7), fill=d.lin([(0, "#2b3136"), (1, "#14181b")]))
        # small badge at the left, the rank name on the right
        d.group(transform="translate(6,1)")
        rank_badge(d, r, 42)
        d.end()
        d.text(96, 30, RANK_NAMES[r], 22, fill=rim[0] if t != "siling" else "#ffe0a0", stroke=INK,
               stroke_width=0.6)
    add_frame(A, "MU_JunXian_%d" % (r + 1), 150, 44, "rank %d name plate (%s) with a small badge" % (
        r, RANK_NAMES[r]), plate)


# ---- skill icons ---------------------------------------------------------------------------
SKILL_WORDS = ["one-off gold", "gold from battles +%", "hero HP +%", "hero attack +%", "partner attack +%",
               "battle score +%"]
SKILL_BG = [(GOLD[1], GOLD[3]), ("#d9a23a", "#6a4408"), ("#d8503e", "#6a140a"), ("#e08a2a", "#6a3206"),
            ("#6f9a3a", "#2b4412"), ("#3f9fc8", "#0f3a5a")]


def up_arrow(d, cx, cy, s):
    pts = [(cx, cy - s), (cx + s * 0.8, cy), (cx + s * 0.32, cy), (cx + s * 0.32, cy + s * 0.9),
           (cx - s * 0.32, cy + s * 0.9), (cx - s * 0.32, cy), (cx - s * 0.8, cy)]
    d.poly(pts, fill=INK, stroke=INK, stroke_width=s * 0.3, stroke_linejoin="round")
    d.poly(pts, fill=d.lin([(0, "#eaffb0"), (1, GREEN[2])]))


def crosshair(d, cx, cy, s):
    d.circle(cx, cy, s, fill="none", stroke=INK, stroke_width=s * 0.4)
    d.circle(cx, cy, s, fill="none", stroke="#fff", stroke_width=s * 0.2)
    for a in range(4):
        ang = math.pi / 2 * a
        x1, y1 = cx + s * 0.5 * math.cos(ang), cy + s * 0.5 * math.sin(ang)
        x2, y2 = cx + s * 1.35 * math.cos(ang), cy + s * 1.35 * math.sin(ang)
        d.line(x1, y1, x2, y2, stroke=INK, stroke_width=s * 0.4, stroke_linecap="round")
        d.line(x1, y1, x2, y2, stroke="#fff", stroke_width=s * 0.2, stroke_linecap="round")
    d.circle(cx, cy, s * 0.18, fill=RED[1])


def helmet(d, cx, cy, s, tone="#6f7f41"):
    p = "M%s,%s C%s,%s %s,%s %s,%s L%s,%s L%s,%s Z" % (
        f(cx - s), f(cy + s * 0.3), f(cx - s), f(cy - s * 0.9), f(cx + s), f(cy - s * 0.9), f(cx + s),
        f(cy + s * 0.3), f(cx + s * 1.2), f(cy + s * 0.5), f(cx - s * 1.2), f(cy + s * 0.5))
    d.path(p, fill=INK, stroke=INK, stroke_width=s * 0.25, stroke_linejoin="round")
    d.path(p, fill=d.lin([(0, "#9aae5a"), (0.5, tone), (1, "#2b3317")]))


def skill_icon(d, t):
    bg = SKILL_BG[t - 1]
    d.path(chamfer_path(1, 1, 62, 62, 12), fill=INK)
    d.path(chamfer_path(3, 3, 58, 58, 11), fill=d.lin([(0, "#c8d0d6"), (1, "#4a535c")]))
    d.path(chamfer_path(7, 7, 50, 50, 8), fill=d.rad([(0, bg[0]), (1, bg[1])], cx=0.5, cy=0.35, r=0.75))
    if t == 1:
        for cx, cy, r in ((24, 40, 10), (40, 40, 10), (32, 42, 10), (28, 28, 9.5), (38, 27, 9.5)):
            kit.coin(d, cx, cy, r)
    elif t == 2:
        kit.coin(d, 28, 35, 15)
        up_arrow(d, 44, 26, 10)
    elif t == 3:
        kit.heart(d, 30, 34, 15)
        up_arrow(d, 45, 26, 9)
    elif t == 4:
        crosshair(d, 29, 35, 11)
        up_arrow(d, 45, 26, 9)
    elif t == 5:
        helmet(d, 22, 38, 9)
        helmet(d, 36, 36, 10, "#56652f")
        up_arrow(d, 47, 24, 8)
    else:
        kit.star(d, 29, 35, 15, True)
        up_arrow(d, 46, 25, 9)


for t in range(1, 7):
    add_frame(A, "MU_Skill_%d" % t, 64, 64, "skill icon, effect type %d (%s)" % (t, SKILL_WORDS[t - 1]),
              lambda d, t=t: skill_icon(d, t))


# ---- level map: clouds, level node, glow ----------------------------------------------------------
def cloud(d, w, h, seed):
    import random
    rnd = random.Random(seed)
    blobs = []
    n = 7
    for i in range(n):
        x = w * (0.14 + 0.72 * i / (n - 1)) + rnd.uniform(-8, 8)
        r = h * rnd.uniform(0.26, 0.4) * (1.15 if 1 < i < n - 2 else 0.85)
        y = h * 0.58 - r * 0.35 + rnd.uniform(-4, 4)
        blobs.append((x, y, r))
    bl = d.blur(3)
    d.group(filter=bl)
    for x, y, r in blobs:
        d.circle(x, y + 6, r, fill="#5a6a7a", fill_opacity=0.55)
    d.end()
    for x, y, r in blobs:
        d.circle(x, y, r, fill=d.rad([(0, "#ffffff"), (0.7, "#eef3f6"), (1, "#c2ccd6")], cx=0.45, cy=0.35,
                                     r=0.7))
    d.rect(w * 0.12, h * 0.56, w * 0.76, h * 0.22, rx=h * 0.1, fill="#d6dee5")


for k, (w, h) in enumerate(((240, 120), (200, 104), (280, 130))):
    add_frame(A, "MU_Map_Cloud%d" % (k + 1), w, h, "level-map cloud %d (over unreached levels)" % (k + 1),
              lambda d, w=w, h=h, k=k: cloud(d, w, h, 11 + k))


def node(d, state):
    cx, cy = 42, 42
    d.ellipse(cx, cy + 30, 30, 8, fill="#000", fill_opacity=0.35)
    dy = 2 if state == "P" else 0
    d.circle(cx, cy + 3, 34, fill=INK)
    d.circle(cx, cy + dy, 34, fill=INK)
    d.circle(cx, cy + dy, 32, fill=d.lin([(0, "#dfe5ea"), (0.5, STEEL[1]), (1, STEEL[3])]))
    body = GOLD if state != "boss" else RED
    if state == "P":
        body = (GOLD[2], GOLD[1], GOLD[2], GOLD[3])
    d.circle(cx, cy + dy, 25, fill=d.lin([(0, body[0]), (0.5, body[1]), (1, body[2])]))
    d.circle(cx, cy + dy, 25, fill="none", stroke=INK, stroke_opacity=0.6, stroke_width=2)
    d.ellipse(cx, cy + dy - 12, 16, 8, fill="#fff", fill_opacity=0.3)
    for a in range(0, 360, 45):
        x = cx + 29 * math.cos(math.radians(a))
        y = cy + dy + 29 * math.sin(math.radians(a))
        d.circle(x, y, 1.8, fill="#2c3238")


add_frame(A, "MU_Map_Node", 84, 84, "level button on the map (gold disc in a steel ring; number label on "
          "top, centre)", lambda d: node(d, "N"))
add_frame(A, "MU_Map_Node_P", 84, 84, "level button, pressed", lambda d: node(d, "P"))
add_frame(A, "MU_Map_Node_Boss", 84, 84, "level button of a boss level (every fourth, red disc)",
          lambda d: node(d, "boss"))


@frame(A, "MU_Map_Node_Hui", 84, 84, "grey cover of a locked level (padlock), over MU_Map_Node")
def _node_hui(d):
    d.circle(42, 42, 33, fill="#2a2e32", fill_opacity=0.85)
    d.circle(42, 42, 33, fill="none", stroke=INK, stroke_width=2)
    lock(d, 42, 44, 0.62)


@frame(A, "MU_Map_Guang", 120, 120, "glow marking the newest open level (pulses and turns)")
def _guang(d):
    d.circle(60, 60, 58, fill=d.rad([(0, "#fff6b0", 0.0), (0.55, "#fff6b0", 0.0), (0.7, GOLD[1], 0.8),
                                     (1, GOLD[1], 0)]))
    for a in range(0, 360, 30):
        x1 = 60 + 44 * math.cos(math.radians(a))
        y1 = 60 + 44 * math.sin(math.radians(a))
        x2 = 60 + 58 * math.cos(math.radians(a))
        y2 = 60 + 58 * math.sin(math.radians(a))
        d.line(x1, y1, x2, y2, stroke="#fff4b0", stroke_width=4, stroke_linecap="round", stroke_opacity=0.9)


@frame(A, "MU_Map_Flag", 40, 56, "small flag planted at cleared levels (decoration)")
def _flag(d):
    d.rect(6, 4, 4, 50, fill=INK)
    d.path("M10,6 L36,14 L10,24 Z", fill=RED[1], stroke=INK, stroke_width=2)
    d.ellipse(8, 53, 7, 3, fill="#000", fill_opacity=0.4)


# ---- rank faces and partner icons ---------------------------------------------------------
for i in range(5):
    add_frame(A, "MU_Rank_Face_%d" % (i + 1), 64, 64, "leaderboard portrait of hero %d (%s)" % (
        i, HERO_NAMES[i]), lambda d, i=i: portraits.face(d, i, 64))

NPC_NAMES = ["火箭大兵 (rocket)", "鹰眼 (sniper)", "无畏战士 (machine gun)", "烈火莱恩 (flame)",
             "双枪战警 (electric)"]


def npc_icon(d, k):
    d.circle(32, 32, 31, fill=INK)
    d.circle(32, 32, 29, fill=d.lin([(0, "#a7b1ba"), (1, "#3d454c")]))
    d.circle(32, 32, 24, fill=d.lin([(0, "#56652f"), (1, "#2b3317")]))
    if k == 0:
        d.group(transform="rotate(45 32 32)")
        d.rect(28, 12, 8, 30, fill=INK)
        d.path("M28,14 L32,6 L36,14 Z", fill=RED[1], stroke=INK, stroke_width=2)
        d.rect(29.5, 14, 5, 26, fill="#c8d0d6")
        d.path("M28,40 L22,48 L42,48 L36,40 Z", fill=RED[2], stroke=INK, stroke_width=2)
        d.end()
    elif k == 1:
        crosshair(d, 32, 32, 11)
    elif k == 2:
        for dy in (-7, 0, 7):
            d.rect(14, 30 + dy, 36, 4, rx=1.5, fill="#c8d0d6", stroke=INK, stroke_width=1.5)
        d.rect(12, 22, 14, 20, rx=3, fill="#4a5057", stroke=INK, stroke_width=2)
    elif k == 3:
        d.path("M32,12 C44,24 46,36 40,46 C38,38 34,36 32,34 C32,40 28,44 24,46 C18,36 22,24 32,12 Z",
               fill=d.lin([(0, "#fff0a0"), (0.5, "#ff9a2a"), (1, "#c8321a")]), stroke=INK, stroke_width=2.5)
    else:
        kit.bolt(d, 32, 32, 15, fill=CYAN[0])


for k in range(5):
    add_frame(A, "MU_Npc_Icon_%d" % (k + 1), 64, 64, "partner %d badge (%s), on the hangar's partner buttons" % (
        k, NPC_NAMES[k]), lambda d, k=k: npc_icon(d, k))


# ---- title bar -----------------------------------------------------------------------------
@frame(A, "MU_Title_Bg", 480, 96, "menu title bar across the top of the screen (back button at the left, "
       "money plates at the right)")
def _title(d):
    d.rect(0, 0, 480, 84, fill=d.lin([(0, "#5a636c"), (0.5, "#3b434a"), (1, "#262b30")]))
    d.rect(0, 0, 480, 84, fill=kit.stripes(d, 10, 0.08))
    d.rect(0, 80, 480, 6, fill=d.lin([(0, KHAKI), (1, "#8a7a48")]))
    d.path("M0,86 L480,86 L480,90 L0,90 Z", fill=INK)
    # hazard stripes under the trim
    for x in range(-20, 480, 28):
        d.poly([(x, 90), (x + 14, 90), (x + 8, 96), (x - 6, 96)], fill=GOLD[1], fill_opacity=0.9)
    d.rect(0, 2, 480, 2, fill="#fff", fill_opacity=0.25)
    for x in (8, 472):
        kit.rivet(d, x, 12)
        kit.rivet(d, x, 70)


def money_plate(d, w, icon):
    d.path(rrect_path(1, 1, w - 2, 42, 21), fill=INK)
    d.path(rrect_path(3, 3, w - 6, 38, 19), fill=d.lin([(0, "#0f1214"), (1, "#262c31")]))
    d.path(rrect_path(3, 3, w - 6, 38, 19), fill="none", stroke=KHAKI, stroke_opacity=0.4, stroke_width=1.2)
    if icon == "coin":
        kit.coin(d, 22, 21.5, 17)
    else:
        kit.diamond(d, 22, 23, 16)


add_frame(A, "MU_Title_Money", 170, 44, "gold plate of the title bar (coin at the left, digits from x 44)",
          lambda d: money_plate(d, 170, "coin"))
add_frame(A, "MU_Title_Diamond", 140, 44, "diamond plate of the title bar", lambda d: money_plate(d, 140, "dia"))


# ---- tabs ----------------------------------------------------------------------------------
def tab(on):
    def draw(d):
        h = 60 if on else 52
        y = 60 - h
        p = "M4,60 L4,%s Q4,%s 14,%s L136,%s Q146,%s 146,%s L146,60 Z" % (
            f(y + 12), f(y + 2), f(y + 2), f(y + 2), f(y + 2), f(y + 12))
        d.path(p, fill=INK, stroke=INK, stroke_width=4)
        if on:
            # olive like the page it opens, so the light caption reads on it
            d.path(p, fill=d.lin([(0, "#8a9a4c"), (0.45, "#66763a"), (1, "#56652f")]))
            d.rect(16, y + 6, 118, 4, rx=2, fill=GOLD[1], fill_opacity=0.85)
        else:
            d.path(p, fill=d.lin([(0, "#5c666f"), (1, "#2f353a")]))
            d.rect(16, y + 6, 118, 3, rx=1.5, fill="#fff", fill_opacity=0.2)
    return draw


add_frame(A, "MU_Tab_On", 150, 60, "tab, selected (olive like its page, gold edge, full height)", tab(True))
add_frame(A, "MU_Tab_Off", 150, 60, "tab, not selected (steel, 8 lower); both take a light caption with a dark outline", tab(False))


# ---- hangar -------------------------------------------------------------------------------
@frame(A, "MU_Main_Stage", 300, 90, "hangar pedestal the hero portrait stands on")
def _stage(d):
    d.ellipse(150, 54, 146, 34, fill=INK)
    d.ellipse(150, 50, 144, 32, fill=d.lin([(0, "#8e98a0"), (1, "#30363c")]))
    d.ellipse(150, 44, 132, 26, fill=d.lin([(0, "#56652f"), (1, "#2b3317")]))
    d.ellipse(150, 44, 132, 26, fill="none", stroke=GOLD[1], stroke_opacity=0.6, stroke_width=2,
              stroke_dasharray="14 8")
    for a in range(0, 360, 30):
        x = 150 + 138 * math.cos(math.radians(a))
        y = 50 + 29 * math.sin(math.radians(a))
        d.circle(x, y, 2.5, fill="#d6dde2")


@frame(A, "MU_Main_Ring", 280, 280, "hangar light ring behind the hero (animation \"guangquan\")")
def _ring(d):
    d.circle(140, 140, 136, fill=d.rad([(0, "#ffe9a0", 0.0), (0.6, "#ffe9a0", 0.0), (0.8, GOLD[1], 0.45),
                                        (1, GOLD[1], 0)]))
    for a in range(0, 360, 20):
        p1 = (140 + 80 * math.cos(math.radians(a - 4)), 140 + 80 * math.sin(math.radians(a - 4)))
        p2 = (140 + 136 * math.cos(math.radians(a)), 140 + 136 * math.sin(math.radians(a)))
        p3 = (140 + 80 * math.cos(math.radians(a + 4)), 140 + 80 * math.sin(math.radians(a + 4)))
        d.poly([p1, p2, p3], fill="#fff4c0", fill_opacity=0.18)


@frame(A, "MU_Portrait_Bg", 260, 320, "framed back for a portrait (hero screen, hangar)")
def _pbg(d):
    kit.plate(d, 0, 0, 260, 320, inner="dark", border=12, radius=14, edge_rivets=False)
    for x in range(24, 240, 24):
        d.line(x, 14, x, 306, stroke=CYAN[1], stroke_opacity=0.08, stroke_width=1)
    for y in range(24, 300, 24):
        d.line(14, y, 246, y, stroke=CYAN[1], stroke_opacity=0.08, stroke_width=1)
    d.ellipse(130, 290, 100, 18, fill=CYAN[1], fill_opacity=0.12)


@frame(A, "MU_Weapon_Bg", 300, 150, "framed back for a weapon picture")
def _wbg(d):
    kit.plate(d, 0, 0, 300, 150, inner="dark", border=10, radius=12, edge_rivets=False)
    for x in range(20, 290, 20):
        d.line(x, 12, x, 138, stroke=CYAN[1], stroke_opacity=0.08, stroke_width=1)
    for y in range(20, 140, 20):
        d.line(12, y, 288, y, stroke=CYAN[1], stroke_opacity=0.08, stroke_width=1)


@frame(A, "MU_Show_Frame", 212, 212, "frame around the 200 x 200 weapon showcase window")
def _showf(d):
    d.path(rrect_path(1, 1, 210, 210, 10), fill="none", stroke=INK, stroke_width=6)
    d.path(rrect_path(3, 3, 206, 206, 8), fill="none", stroke=d.lin([(0, "#b0bac2"), (1, "#454d55")]),
           stroke_width=5)
    for x, y in ((10, 10), (202, 10), (10, 202), (202, 202)):
        kit.rivet(d, x, y, 3)


@frame(A, "MU_Show_Back", 200, 200, "dark range backdrop inside the showcase window")
def _showb(d):
    d.rect(0, 0, 200, 200, fill=d.lin([(0, "#1a2016"), (1, "#2f3a1e")]))
    for y in range(0, 200, 25):
        d.line(0, y, 200, y, stroke="#c8d66a", stroke_opacity=0.08)
    d.line(100, 0, 100, 200, stroke="#c8d66a", stroke_opacity=0.1, stroke_dasharray="6 6")


@frame(A, "MU_Bar_Bullet", 36, 18, "marker riding on the rank progress bar's fill edge (a bullet)")
def _barbullet(d):
    d.path("M2,4 L22,4 C30,4 34,8 34,9 C34,10 30,14 22,14 L2,14 Z", fill=INK, stroke=INK, stroke_width=2)
    d.path("M4,6 L22,6 C28,6 31,8.5 31,9 C31,9.5 28,12 22,12 L4,12 Z",
           fill=d.lin([(0, GOLD[0]), (1, GOLD[2])]))
    d.rect(4, 6, 6, 6, fill="#a86d0c")


ICONS = {}


def icon(name, purpose):
    def deco(fn):
        add_frame(A, "MU_Icon_%s" % name, 56, 56, purpose, fn)
        return fn
    return deco


@icon("Skill", "icon for the skills button (rank chevrons)")
def _ic_skill(d):
    rank_badge(d, 2, 56)


@icon("Shop", "icon for the shop button (crate with coin)")
def _ic_shop(d):
    d.path(rrect_path(6, 18, 44, 32, 4), fill=INK)
    d.path(rrect_path(8, 20, 40, 28, 3), fill=d.lin([(0, "#b07a45"), (1, "#5a3a1c")]))
    d.line(8, 34, 48, 34, stroke=INK, stroke_width=2)
    d.line(28, 20, 28, 48, stroke=INK, stroke_width=2)
    kit.coin(d, 38, 16, 12)


@icon("Rank", "icon for the leaderboard button (trophy)")
def _ic_rank(d):
    cup = "M16,10 L40,10 L40,22 C40,32 34,36 28,36 C22,36 16,32 16,22 Z"
    d.path(cup, fill=INK, stroke=INK, stroke_width=4)
    d.path(cup, fill=d.lin([(0, GOLD[0]), (1, GOLD[2])]))
    for s in (-1, 1):
        d.path("M%s,14 C%s,14 %s,26 %s,28" % (f(28 + s * 12), f(28 + s * 22), f(28 + s * 20), f(28 + s * 11)),
               fill="none", stroke=INK, stroke_width=5)
        d.path("M%s,14 C%s,14 %s,26 %s,28" % (f(28 + s * 12), f(28 + s * 22), f(28 + s * 20), f(28 + s * 11)),
               fill="none", stroke=GOLD[1], stroke_width=2.5)
    d.rect(25, 36, 6, 8, fill=GOLD[2], stroke=INK, stroke_width=1.5)
    d.rect(16, 44, 24, 7, rx=2, fill=d.lin([(0, "#8a5a2e"), (1, "#5a3a1c")]), stroke=INK, stroke_width=2)
    kit.star(d, 28, 21, 6, True)


@icon("Map", "icon for the level-map button (folded map with a route)")
def _ic_map(d):
    pts = [(6, 14), (20, 8), (36, 14), (50, 8), (50, 44), (36, 50), (20, 44), (6, 50)]
    d.poly(pts, fill=INK, stroke=INK, stroke_width=4, stroke_linejoin="round")
    d.poly(pts, fill=d.lin([(0, "#efe4bb"), (1, "#b6a572")]))
    d.poly([(20, 8), (36, 14), (36, 50), (20, 44)], fill="#000", fill_opacity=0.12)
    d.path("M12,40 C18,30 26,36 30,26 C34,18 40,22 44,16", fill="none", stroke=RED[2], stroke_width=2.5,
           stroke_dasharray="4 3")
    d.circle(44, 16, 4, fill=RED[1], stroke=INK, stroke_width=1.5)


@icon("Endless", "icon for the endless-mode button (infinity over a skull-less target)")
def _ic_endless(d):
    p = "M28,28 C20,16 8,18 8,28 C8,38 20,40 28,28 C36,16 48,18 48,28 C48,38 36,40 28,28 Z"
    d.path(p, fill="none", stroke=INK, stroke_width=10)
    d.path(p, fill="none", stroke=d.lin([(0, "#ffb0a0"), (1, RED[2])]), stroke_width=5.5)


@icon("Atk", "attack stat icon (crosshair)")
def _ic_atk(d):
    crosshair(d, 28, 28, 13)


@icon("Hp", "HP stat icon (heart)")
def _ic_hp(d):
    kit.heart(d, 28, 28, 20)


@icon("Music", "music icon (settings)")
def _ic_music(d):
    for x in (18, 38):
        d.circle(x, 42, 7, fill=INK)
        d.circle(x, 42, 5, fill=KHAKI)
    d.path("M24,42 L24,12 L44,8 L44,40", fill="none", stroke=INK, stroke_width=6, stroke_linejoin="round")
    d.path("M24,42 L24,12 L44,8 L44,40", fill="none", stroke=KHAKI, stroke_width=3, stroke_linejoin="round")


@icon("Sound", "sound-effects icon (settings)")
def _ic_sound(d):
    _speaker(d, 26, 28, 16)


@icon("Help", "help icon (question mark in a steel disc)")
def _ic_help(d):
    d.circle(28, 28, 24, fill=INK)
    d.circle(28, 28, 21, fill=d.lin([(0, CYAN[1]), (1, CYAN[3])]))
    d.text(28, 40, "?", 34, fill="#fff", stroke=INK, stroke_width=1.5)


@icon("Gift", "daily-reward icon (gift crate)")
def _ic_gift(d):
    d.path(rrect_path(8, 22, 40, 28, 3), fill=INK)
    d.path(rrect_path(10, 24, 36, 24, 2), fill=d.lin([(0, RED[1]), (1, RED[2])]))
    d.rect(6, 16, 44, 10, rx=2, fill=d.lin([(0, RED[0]), (1, RED[1])]), stroke=INK, stroke_width=2)
    d.rect(24, 16, 8, 32, fill=GOLD[1], stroke=INK, stroke_width=1.5)
    d.path("M28,16 C20,4 10,10 18,16 M28,16 C36,4 46,10 38,16", fill="none", stroke=GOLD[1], stroke_width=4)


@icon("Notice", "announcement icon (bullhorn)")
def _ic_notice(d):
    p = "M10,22 L24,22 L44,10 L44,46 L24,34 L10,34 Z"
    d.path(p, fill=INK, stroke=INK, stroke_width=4, stroke_linejoin="round")
    d.path(p, fill=d.lin([(0, KHAKI), (1, "#8a7a48")]))
    d.path("M16,34 L20,46 L28,46 L24,34 Z", fill="#5a636c", stroke=INK, stroke_width=2)
    d.path("M48,20 C52,24 52,32 48,36", fill="none", stroke=GOLD[1], stroke_width=3, stroke_linecap="round")


@icon("Settings", "settings icon (gear)")
def _ic_settings(d):
    pts = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        rr = 22 if i % 2 == 0 else 16
        pts.append((28 + rr * math.cos(a), 28 + rr * math.sin(a)))
    d.poly(pts, fill=INK, stroke=INK, stroke_width=4, stroke_linejoin="round")
    d.poly(pts, fill=d.lin([(0, "#dfe5ea"), (1, "#59626a")]))
    d.circle(28, 28, 7, fill=INK)


# ---- skills ----------------------------------------------------------------------------
def slot(sel):
    def draw(d):
        d.path(chamfer_path(1, 1, 82, 82, 14), fill=INK)
        d.path(chamfer_path(3, 3, 78, 78, 12), fill=d.lin(
            [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[3])] if sel else [(0, "#b0bac2"), (1, "#454d55")]))
        d.path(chamfer_path(9, 9, 66, 66, 9), fill="#000", fill_opacity=0.35)
    return draw


add_frame(A, "MU_Skill_Kuang", 84, 84, "touchable skill slot frame (the 64 x 64 icon sits in its centre)",
          slot(False))
add_frame(A, "MU_Skill_Kuang_Sel", 84, 84, "skill slot frame, selected", slot(True))


@frame(A, "MU_Skill_Heidi", 84, 84, "dark cover of a slot in a rank not yet reached (padlock)")
def _heidi(d):
    d.path(chamfer_path(1, 1, 82, 82, 14), fill="#0c0e10", fill_opacity=0.72)
    lock(d, 42, 44, 0.55)


@frame(A, "MU_Skill_Have", 36, 36, "learned mark on a skill slot (green tick badge)")
def _have(d):
    d.circle(18, 18, 16, fill=INK)
    d.circle(18, 18, 14, fill=d.lin([(0, GREEN[0]), (1, GREEN[2])]))
    d.path("M10,18 L16,24 L27,12", fill="none", stroke="#fff", stroke_width=4, stroke_linecap="round",
           stroke_linejoin="round")


@frame(A, "MU_Skill_Row", 440, 180, "background plate of one rank row of the skills list (badge at the "
       "left, three slots at x 180, 270, 360)")
def _srow(d):
    kit.plate(d, 0, 0, 440, 180, inner="steel", border=10, radius=12, edge_rivets=False)
    kit.well(d, 18, 18, 120, 144, r=10)


# ---- daily reward -------------------------------------------------------------------------
@frame(A, "MU_Day_Cell", 100, 120, "daily-reward cell (day card; coin pile picture and the amount label on it)")
def _cell(d):
    kit.plate(d, 0, 0, 100, 120, inner="khaki", border=8, radius=10, edge_rivets=False, texture=False)
    d.rect(8, 8, 84, 22, fill="#3b434a")


@frame(A, "MU_Day_Cell_Big", 200, 120, "bonus cell (cell 7) of the daily reward")
def _cellb(d):
    kit.plate(d, 0, 0, 200, 120, inner="khaki", border=8, radius=10, edge_rivets=False, texture=False)
    d.rect(8, 8, 184, 22, fill=RED[2])


@frame(A, "MU_Day_Light", 112, 132, "highlight around today's cell")
def _light(d):
    d.path(rrect_path(4, 4, 104, 124, 14), fill="none", stroke=GOLD[1], stroke_width=6)
    d.path(rrect_path(1, 1, 110, 130, 16), fill="none", stroke="#fff6c0", stroke_opacity=0.6, stroke_width=2)


@frame(A, "MU_Day_Got", 56, 56, "claimed mark: a round red stamp with a tick and \"已领\" (claimed), set beside "
                                  "the amount, on the cell's upper right corner")
def _got(d):
    d.group(transform="rotate(-12 28 28)")
    d.circle(28, 28, 25, fill=INK, fill_opacity=0.35)
    d.circle(28, 28, 24, fill="#fff4e8", fill_opacity=0.92, stroke=RED[2], stroke_width=3.5)
    d.circle(28, 28, 18.5, fill="none", stroke=RED[2], stroke_width=1.5)
    d.path("M15,27 L24,36 L41,17", fill="none", stroke=RED[1], stroke_width=5, stroke_linecap="round",
           stroke_linejoin="round", stroke_opacity=0.55)
    d.text(28, 35, "已领", 17, fill=RED[2])
    d.end()


@frame(A, "MU_Day_Plus", 22, 26, "\"+\" in the white digit strip's style, before the bonus amount")
def _plus(d):
    keep_canvas(d)
    g = d.lin([(0, "#ffffff"), (0.5, "#f1ead0"), (1, "#c9bb8a")], y1=0, y2=26, units="user")
    arm = "M8,4 H14 V10 H20 V16 H14 V22 H8 V16 H2 V10 H8 Z"
    d.path(arm, fill=INK, stroke=INK, stroke_width=4, stroke_linejoin="round")
    d.path(arm, fill=g)


# ---- leaderboard and naming ------------------------------------------------------------------
@frame(A, "MU_Rank_Row", 400, 84, "leaderboard row (portrait well at the left, name and score to the right)")
def _rrow(d):
    kit.plate(d, 0, 0, 400, 84, inner="steel", border=8, radius=10, edge_rivets=False)
    kit.well(d, 14, 10, 64, 64, r=8)


@frame(A, "MU_TextField", 300, 60, "text-field frame (naming panel)", insets=(16, 16, 16, 16))
def _tf(d):
    d.path(rrect_path(1, 1, 298, 58, 10), fill=INK)
    d.path(rrect_path(3, 3, 294, 54, 8), fill=d.lin([(0, "#a7b1ba"), (1, "#4a535c")]))
    d.path(rrect_path(7, 7, 286, 46, 6), fill=d.lin([(0, "#efe4bb"), (1, "#fffbe8")]))
    d.path(rrect_path(7, 7, 286, 46, 6), fill="none", stroke="#000", stroke_opacity=0.45, stroke_width=2)
