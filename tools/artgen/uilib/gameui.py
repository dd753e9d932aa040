"""GameUi atlas: HUD-only frames (life bar, score plate, item and pause buttons, buff slots, results and
revive pieces). The small life bars of enemies, partners and bosses live in the Enemy atlas."""

import math

from . import kit
from .kit import CYAN, GOLD, GREEN, INK, KHAKI, RED, STEEL
from .registry import add_frame, frame
from .svg import chamfer_path, f, rrect_path

A = "GameUi"


# ---- hero life bar and score ----------------------------------------------------------------
@frame(A, "GU_Hp_Bg", 240, 40, "hero life-bar back (heart at the left); the fill GU_Hp_Fill sits at (44..232, "
       "13..27), i.e. centred at (138, 20)")
def _hpbg(d):
    d.path(chamfer_path(22, 8, 216, 24, 8), fill=INK)
    d.path(chamfer_path(24, 10, 212, 20, 7), fill=d.lin([(0, "#8e98a0"), (1, "#3d454c")]))
    d.path(chamfer_path(42, 12, 192, 16, 5), fill=d.lin([(0, "#0e1113"), (1, "#2a1414")]))
    d.circle(20, 20, 19, fill=INK)
    d.circle(20, 20, 17, fill=d.lin([(0, "#c8d0d6"), (1, "#4a535c")]))
    kit.heart(d, 20, 21, 11)


@frame(A, "GU_Hp_Fill", 188, 14, "hero life-bar fill (\"bar_in\", left to right)")
def _hpfill(d):
    d.rect(0, 0, 188, 14, rx=2, fill=d.lin([(0, "#b6ff8a"), (0.45, "#4fc23a"), (1, "#1f6a14")]))
    d.rect(2, 2, 184, 3, rx=1.5, fill="#fff", fill_opacity=0.45)
    for x in range(12, 188, 12):
        d.rect(x, 5, 1.3, 9, fill="#000", fill_opacity=0.2)


@frame(A, "GU_Score_Bg", 200, 48, "score plate at the top of the battle (digits centred, Public_Num_Gold)")
def _score(d):
    d.path(chamfer_path(1, 1, 198, 46, 14), fill=INK)
    d.path(chamfer_path(3, 3, 194, 42, 13), fill=d.lin([(0, "#5c666f"), (1, "#262b30")]))
    d.path(chamfer_path(8, 8, 184, 32, 9), fill=d.lin([(0, "#0e1113", 0.9), (1, "#2b3136", 0.9)]))
    for x in (10, 190):
        kit.rivet(d, x, 24, 2.5)


@frame(A, "GU_Btn_Pause_N", 64, 64, "pause button, normal")
def _pause_n(d):
    pause(d, "N")


@frame(A, "GU_Btn_Pause_P", 64, 64, "pause button, pressed")
def _pause_p(d):
    pause(d, "P")


def pause(d, state):
    kit.round_button(d, 32, 31, 30, STEEL, state)
    dy = 2 if state == "P" else 0
    for x in (24, 36):
        d.rect(x - 1, 19 + dy, 8, 26, rx=2, fill=INK)
        d.rect(x, 20 + dy, 6, 24, rx=1.5, fill="#f3ecd2")


# ---- item buttons, cool-down -------------------------------------------------------------
def item_button(kind, state):
    def draw(d):
        tone = {"wudi": CYAN, "zhadan": RED, "jiaxue": GREEN}[kind]
        kit.round_button(d, 44, 43, 42, tone, state)
        dy = 2 if state == "P" else 0
        d.circle(44, 43 + dy, 30, fill="#000", fill_opacity=0.25)
        if kind == "wudi":
            kit.shield(d, 44, 43 + dy, 23, CYAN)
        elif kind == "zhadan":
            kit.missile(d, 44, 41 + dy, 22, angle=35)
        else:
            kit.medkit(d, 44, 43 + dy, 14)
    return draw


for kind, word in (("Wudi", "invincibility (shield)"), ("Zhadan", "bomb (super missile)"),
                   ("Jiaxue", "first aid (kit)")):
    for st in ("N", "P"):
        add_frame(A, "GU_Btn_%s_%s" % (kind, st), 88, 88, "HUD %s button, %s" % (
            word, "normal" if st == "N" else "pressed"), item_button(kind.lower(), st))


@frame(A, "GU_Cool_Mask", 88, 88, "cool-down cover of an item button: a loading bar over the button "
       "(\"LoadingBar_kuang4..6\"), drains as the item recharges")
def _cool(d):
    d.circle(44, 43, 38, fill="#0a0c0e", fill_opacity=0.7)


@frame(A, "GU_Count_Bg", 40, 26, "count badge at an item button's lower right (Public_Num_Small on it)")
def _count(d):
    d.path(rrect_path(1, 1, 38, 24, 11), fill=INK)
    d.path(rrect_path(3, 3, 34, 20, 9), fill=d.lin([(0, RED[1]), (1, RED[2])]))
    d.rect(7, 5, 26, 4, rx=2, fill="#fff", fill_opacity=0.35)


# ---- buff slots ---------------------------------------------------------------------------
@frame(A, "GU_Buff_Frame", 64, 76, "buff slot frame (\"daoju_kuang1..3\"): icon in the top 64 x 64, its timer "
       "bar GU_Buff_Bar_* at the bottom (centre (32, 70))")
def _bframe(d):
    d.path(chamfer_path(1, 1, 62, 62, 12), fill=INK)
    d.path(chamfer_path(3, 3, 58, 58, 11), fill=d.lin([(0, "#a7b1ba"), (1, "#3d454c")]))
    d.path(chamfer_path(7, 7, 50, 50, 8), fill=d.lin([(0, "#15191c"), (1, "#2f363c")]))
    d.path(rrect_path(2, 64, 60, 11, 5), fill=INK)
    d.path(rrect_path(4, 66, 56, 7, 3), fill="#0e1113")


add_frame(A, "GU_Buff_Bar_Fill", 54, 5, "buff timer bar fill (\"LoadingBar_kuang1..3\")",
          lambda d: (d.rect(0, 0, 54, 5, rx=2, fill=d.lin([(0, "#fff6c0"), (1, GOLD[2])])),))
add_frame(A, "GU_Buff_Magnet", 48, 48, "buff icon of slot 0: magnet (1105)", lambda d: kit.magnet(d, 24, 26, 18))


@frame(A, "GU_Buff_Double", 48, 48, "buff icon of slot 1: double damage (1104)")
def _double(d):
    for dx in (-7, 7):
        d.group(transform="translate(%d,0)" % dx)
        d.path("M20,40 L20,18 C20,10 28,10 28,18 L28,40 Z", fill=INK, stroke=INK, stroke_width=3)
        d.path("M21.5,38.5 L21.5,18 C21.5,12 26.5,12 26.5,18 L26.5,38.5 Z",
               fill=d.lin([(0, GOLD[0]), (1, GOLD[2])], x2=1, y2=0))
        d.rect(20, 34, 8, 6, fill="#a86d0c")
        d.end()
    d.text(36, 46, "x2", 14, fill="#fff", stroke=INK, stroke_width=3, paint_order="stroke")


add_frame(A, "GU_Buff_Shield", 48, 48, "buff icon of slot 2: shield (1107)",
          lambda d: kit.shield(d, 24, 24, 19, CYAN))


# ---- results panel ----------------------------------------------------------------------------
def banner(text, tone, sub):
    def draw(d):
        w, h = 380, 120
        # ribbon ends
        for s in (-1, 1):
            x0 = 190 + s * 150
            d.poly([(x0, 40), (x0 + s * 38, 40), (x0 + s * 24, 62), (x0 + s * 38, 86), (x0, 86)], fill=INK,
                   stroke=INK, stroke_width=4, stroke_linejoin="round")
            d.poly([(x0, 44), (x0 + s * 32, 44), (x0 + s * 19, 62), (x0 + s * 32, 82), (x0, 82)],
                   fill=tone[2])
        d.path(chamfer_path(40, 22, 300, 76, 16), fill=INK)
        d.path(chamfer_path(44, 26, 292, 68, 14), fill=d.lin([(0, tone[0]), (0.5, tone[1]), (1, tone[2])]))
        d.path(chamfer_path(50, 32, 280, 56, 10), fill="none", stroke="#fff", stroke_opacity=0.4,
               stroke_width=1.5)
        for x in (56, 324):
            kit.rivet(d, x, 60, 3)
        d.text(190, 79, text, 50, fill="#fff8e0", stroke=INK, stroke_width=6, stroke_linejoin="round",
               paint_order="stroke")
        kit.star(d, 190, 16, 14, True) if sub else None
    return draw


add_frame(A, "GU_JS_Win", 380, 120, "results banner of a win (\"donghua1\"): \"胜利\" on a gold ribbon",
          banner("胜 利", GOLD, True))
add_frame(A, "GU_JS_Lose", 380, 120, "results banner of a loss (\"donghua2\"): \"失败\" on a steel ribbon",
          banner("失 败", ("#b0bac2", "#6b757e", "#3d454c"), False))


@frame(A, "GU_JS_Record", 130, 70, "new-best stamp of the endless mode (\"jilu\"): \"新纪录\"")
def _record(d):
    d.group(transform="rotate(-12 65 35)")
    d.path(rrect_path(8, 14, 114, 42, 8), fill=INK)
    d.path(rrect_path(10, 16, 110, 38, 7), fill=d.lin([(0, RED[0]), (0.5, RED[1]), (1, RED[2])]))
    d.path(rrect_path(14, 20, 102, 30, 5), fill="none", stroke="#fff", stroke_opacity=0.6,
           stroke_width=1.5, stroke_dasharray="5 3")
    d.text(65, 44, "新纪录", 24, fill="#fff", stroke=INK, stroke_width=3, paint_order="stroke")
    d.end()


@frame(A, "GU_JS_Row", 380, 46, "one line of the results (label left, number right)")
def _jsrow(d):
    kit.well(d, 1, 1, 378, 44, r=10)


@frame(A, "GU_JS_Cannon", 140, 80, "cannon decoration of the results panel (animation \"paotong\")")
def _cannon(d):
    d.group(transform="rotate(-20 40 56)")
    d.rect(30, 40, 100, 22, rx=6, fill=INK)
    d.rect(33, 43, 94, 16, rx=5, fill=d.lin([(0, "#9aa4ad"), (1, "#2c3238")]))
    d.rect(120, 38, 14, 26, rx=3, fill=INK)
    d.rect(122, 40, 10, 22, rx=2, fill="#5c666f")
    d.end()
    d.circle(40, 58, 20, fill=INK)
    d.circle(40, 58, 17, fill=d.lin([(0, "#8a5a2e"), (1, "#4a2e14")]))
    for a in range(0, 360, 45):
        d.line(40, 58, 40 + 15 * math.cos(math.radians(a)), 58 + 15 * math.sin(math.radians(a)), stroke=INK,
               stroke_width=2)
    d.circle(40, 58, 5, fill="#c8d0d6", stroke=INK, stroke_width=2)


@frame(A, "GU_JS_Rays", 300, 300, "sunburst behind the win banner and the stars")
def _rays(d):
    for a in range(0, 360, 15):
        p1 = (150 + 20 * math.cos(math.radians(a - 4)), 150 + 20 * math.sin(math.radians(a - 4)))
        p2 = (150 + 148 * math.cos(math.radians(a - 2)), 150 + 148 * math.sin(math.radians(a - 2)))
        p3 = (150 + 148 * math.cos(math.radians(a + 2)), 150 + 148 * math.sin(math.radians(a + 2)))
        p4 = (150 + 20 * math.cos(math.radians(a + 4)), 150 + 20 * math.sin(math.radians(a + 4)))
        d.poly([p1, p2, p3, p4], fill=GOLD[1], fill_opacity=0.22)
    d.circle(150, 150, 150, fill=d.rad([(0, "#fff6c0", 0.55), (0.5, GOLD[1], 0.1), (1, GOLD[1], 0)]))


@frame(A, "GU_FH_Heart", 120, 120, "big revive heart on the revive panel")
def _fhheart(d):
    d.circle(60, 60, 56, fill=d.rad([(0, "#ffb0a0", 0.6), (1, RED[1], 0)]))
    kit.heart(d, 60, 62, 36)
    d.rect(54, 40, 12, 36, rx=2, fill="#fff")
    d.rect(42, 52, 36, 12, rx=2, fill="#fff")
