"""Public atlas: the shared kit, loaded by the menu and the battle scene."""

import math

from . import kit
from .kit import GOLD, INK, KHAKI, RED, STEEL, CYAN, GREEN
from .registry import add_frame, frame
from .svg import FONT, f, rrect_path, chamfer_path

A = "Public"


def keep_canvas(d):
    """Near-invisible corner dots so the packer keeps the full canvas (digit strips are cut by
    item size from the untrimmed frame)."""
    d.rect(0, 0, 1, 1, fill="#000", fill_opacity=0.01)
    d.rect(d.w - 1, d.h - 1, 1, 1, fill="#000", fill_opacity=0.01)


# ---- panels ---------------------------------------------------------------------------
def _panel(w, h, inner="olive", edge=True, texture=True):
    def draw(d):
        kit.plate(d, 0, 0, w, h, inner=inner, border=16, radius=14, edge_rivets=edge, texture=texture)
    return draw


add_frame(A, "Public_Panel_L", 440, 600, "large modal panel (results, skills, daily reward)",
          _panel(440, 600), insets=(32, 32, 32, 32))
add_frame(A, "Public_Panel_M", 400, 300, "medium panel (pause, revive, settings)",
          _panel(400, 300), insets=(32, 32, 32, 32))
add_frame(A, "Public_Panel_S", 320, 200, "small panel (naming, confirmations)",
          _panel(320, 200), insets=(32, 32, 32, 32))
add_frame(A, "Public_Panel_9", 96, 96, "olive panel for 9-slice stretching to any size (no edge rivets, "
          "plain plate)", _panel(96, 96, edge=False, texture=False), insets=(32, 32, 32, 32))
add_frame(A, "Public_Panel_Steel_9", 96, 96, "steel panel for 9-slice stretching (secondary boxes)",
          _panel(96, 96, inner="steel", edge=False, texture=False), insets=(32, 32, 32, 32))


@frame(A, "Public_Well_9", 48, 48, "recessed dark well, 9-slice (lists, stat boxes, text areas)",
       insets=(14, 14, 14, 14))
def _well9(d):
    kit.well(d, 1, 1, 46, 46, r=10)


@frame(A, "Public_Well_W", 380, 80, "recessed row well, fixed size (list rows, stat lines)",
       insets=(16, 16, 16, 16))
def _wellw(d):
    kit.well(d, 1, 1, 378, 78, r=12)


@frame(A, "Public_Well_Sq", 100, 100, "recessed square well (icon slots, portraits)",
       insets=(16, 16, 16, 16))
def _wellsq(d):
    kit.well(d, 1, 1, 98, 98, r=12)


@frame(A, "Public_TitleBar", 300, 56, "khaki title plate for a panel caption (text from the font, dark "
       "colour #3a3220)", insets=(30, 0, 30, 0))
def _titlebar(d):
    kit.title_ribbon(d, 0, 0, 300, 56)


@frame(A, "Public_Mask", 8, 8, "black at 60 % for modal backdrops; scale it to cover the screen "
       "(e.g. scale 60 x 100)")
def _mask(d):
    d.rect(0, 0, 8, 8, fill="#000", fill_opacity=0.6)


@frame(A, "Public_Divider", 360, 8, "engraved divider line inside panels", insets=(20, 0, 20, 0))
def _divider(d):
    d.rect(0, 2, 360, 2, fill="#000", fill_opacity=0.55)
    d.rect(0, 4, 360, 2, fill=KHAKI, fill_opacity=0.35)
    for x in (3, 357):
        kit.rivet(d, x, 4, 2.5)


# ---- buttons --------------------------------------------------------------------------
BUTTON_SIZES = {"S": (120, 52), "M": (170, 64), "L": (230, 76)}
for size, (bw, bh) in BUTTON_SIZES.items():
    for colour, tone in kit.BUTTON_COLOURS.items():
        for state, word in (("N", "normal"), ("P", "pressed"), ("D", "disabled")):
            def draw(d, bw=bw, bh=bh, tone=tone, state=state):
                kit.button(d, 0, 0, bw, bh, tone, state)
            add_frame(A, "Public_Btn_%s_%s_%s" % (size, colour, state), bw, bh,
                      "%s button, %s, %s" % ({"S": "small", "M": "medium", "L": "large"}[size],
                                              colour.lower(), word), draw,
                      insets=(20, 0, 20, 0))

for colour, tone in (("Green", GREEN), ("Gold", GOLD), ("Steel", STEEL)):
    for state in ("N", "P", "D"):
        def draw(d, tone=tone, state=state):
            kit.round_button(d, 38, 37, 36, tone, state)
        add_frame(A, "Public_Btn_Round_%s_%s" % (colour, state), 76, 76,
                  "round icon button base, %s, %s (put an icon frame on it)" % (
                      colour.lower(), {"N": "normal", "P": "pressed", "D": "disabled"}[state]), draw)


def _close(state):
    def draw(d):
        kit.round_button(d, 30, 29, 28, RED, state)
        dy = 2 if state == "P" else 0
        s = 9
        for a in (45, -45):
            d.rect(30 - 3.5, 29 + dy - s - 3, 7, 2 * s + 6, rx=2, fill=INK,
                   transform="rotate(%d 30 %s)" % (a, f(29 + dy)))
            d.rect(30 - 2.2, 29 + dy - s - 1.5, 4.4, 2 * s + 3, rx=1.5, fill="#fff4dc",
                   transform="rotate(%d 30 %s)" % (a, f(29 + dy)))
    return draw


add_frame(A, "Public_Btn_Close_N", 60, 60, "close button (red, white X), normal", _close("N"))
add_frame(A, "Public_Btn_Close_P", 60, 60, "close button, pressed", _close("P"))


def _back(state):
    def draw(d):
        kit.button(d, 0, 0, 84, 64, STEEL, state, radius=14, bolts=False)
        dy = 3 if state == "P" else 0
        kit.arrow_shape(d, 40, 29 + dy, 16, "left", KHAKI)
    return draw


add_frame(A, "Public_Btn_Back_N", 84, 64, "back button (steel, khaki left arrow), normal", _back("N"))
add_frame(A, "Public_Btn_Back_P", 84, 64, "back button, pressed", _back("P"))


def _flip(direction, state):
    def draw(d):
        dx = 0
        d.path(chamfer_path(2, 2, 56, 86, 12), fill=INK, fill_opacity=0.75)
        d.path(chamfer_path(4, 4, 52, 82, 10), fill=d.lin([(0, "#5c666f"), (1, "#2f353a")]),
               fill_opacity=0.85)
        s = 18 if state == "N" else 16
        kit.arrow_shape(d, 30 + dx, 45 + (2 if state == "P" else 0), s, direction,
                        "#ffd75a" if state == "N" else "#d6a834")
    return draw


for dname, dirn in (("L", "left"), ("R", "right")):
    for st in ("N", "P"):
        add_frame(A, "Public_Arrow_%s_%s" % (dname, st), 60, 90,
                  "flip arrow %s (hero/weapon/partner/help pages), %s" % (
                      dirn, "normal" if st == "N" else "pressed"), _flip(dirn, st))

for dname, dirn in (("Up", "up"), ("Down", "down"), ("Left", "left"), ("Right", "right")):
    def draw(d, dirn=dirn):
        kit.arrow_shape(d, 16, 16, 11, dirn, "#ffd75a")
    add_frame(A, "Public_Arrow_S_%s" % dname, 32, 32, "small gold arrow %s (indicators, upgrade hints)" % dirn,
              draw)


# ---- check boxes, switches, sound ----------------------------------------------------------
def _checkbox(on):
    def draw(d):
        d.path(rrect_path(2, 3, 44, 44, 8), fill=INK)
        d.path(rrect_path(2, 2, 44, 43, 8), fill=d.lin([(0, "#a7b1ba"), (1, "#4a535c")]))
        kit.well(d, 7, 7, 34, 33, r=5)
        if on:
            _tick(d)
    return draw


def _tick(d):
    p = "M11,25 L20,34 L38,12"
    d.path(p, fill="none", stroke=INK, stroke_width=10, stroke_linecap="round", stroke_linejoin="round")
    d.path(p, fill="none", stroke=d.lin([(0, "#e6ff9a"), (1, GREEN[2])]), stroke_width=6,
           stroke_linecap="round", stroke_linejoin="round")


add_frame(A, "Public_Check_Off", 48, 48, "check box background (empty box)", _checkbox(False))
add_frame(A, "Public_Check_On", 48, 48, "check box, ticked (whole look)", _checkbox(True))
add_frame(A, "Public_Check_Mark", 48, 48, "the tick alone, as a check box's cross layer over "
          "Public_Check_Off", lambda d: _tick(d))


def _switch(on):
    def draw(d):
        d.path(rrect_path(1, 2, 108, 45, 22), fill=INK)
        d.path(rrect_path(4, 4, 102, 39, 19),
               fill=d.lin([(0, GREEN[2]), (1, GREEN[1])]) if on else d.lin([(0, "#2a2f33"), (1, "#3d444a")]))
        d.path(rrect_path(4, 4, 102, 39, 19), fill="none", stroke="#000", stroke_opacity=0.5,
               stroke_width=2)
        # lamp marks: I on the left for on, O on the right for off
        if on:
            d.rect(28, 15, 5, 18, rx=2, fill="#f4ffd0")
        else:
            d.circle(80, 24, 8, fill="none", stroke="#8f999f", stroke_width=4)
        kx = 80 if on else 28
        d.circle(kx, 25, 19, fill=INK)
        d.circle(kx, 23.5, 18, fill=d.lin([(0, "#e7ecef"), (0.5, STEEL[1]), (1, STEEL[2])]))
        for gx in (-6, 0, 6):
            d.rect(kx + gx - 1.2, 16, 2.4, 15, rx=1, fill="#000", fill_opacity=0.3)
    return draw


add_frame(A, "Public_Switch_On", 110, 48, "toggle switch, on (green, knob right)", _switch(True))
add_frame(A, "Public_Switch_Off", 110, 48, "toggle switch, off (dark, knob left)", _switch(False))


def _speaker(d, cx, cy, s, waves=True):
    body = [(cx - s, cy - s * 0.35), (cx - s * 0.45, cy - s * 0.35), (cx + s * 0.15, cy - s * 0.9),
            (cx + s * 0.15, cy + s * 0.9), (cx - s * 0.45, cy + s * 0.35), (cx - s, cy + s * 0.35)]
    d.poly(body, fill=INK, stroke=INK, stroke_width=s * 0.25, stroke_linejoin="round")
    d.poly(body, fill="#f3ecd2")
    if waves:
        for r in (0.55, 0.95):
            p = "M%s,%s A%s,%s 0 0 1 %s,%s" % (f(cx + s * 0.35), f(cy - s * r), f(s * r), f(s * r),
                                              f(cx + s * 0.35), f(cy + s * r))
            d.path(p, fill="none", stroke=INK, stroke_width=s * 0.28, stroke_linecap="round")
            d.path(p, fill="none", stroke="#f3ecd2", stroke_width=s * 0.14, stroke_linecap="round")


def _slash(d, c=36, r=26):
    d.line(c - r * 0.7, c - r * 0.7, c + r * 0.7, c + r * 0.7, stroke=INK, stroke_width=10,
           stroke_linecap="round")
    d.line(c - r * 0.7, c - r * 0.7, c + r * 0.7, c + r * 0.7, stroke=RED[1], stroke_width=6,
           stroke_linecap="round")


def _sound(on):
    def draw(d):
        kit.round_button(d, 36, 35, 34, GREEN if on else STEEL, "N")
        _speaker(d, 34, 34, 15, waves=on)
        if not on:
            _slash(d)
    return draw


add_frame(A, "Public_Sound_On", 72, 72, "sound button/check box background, sound on", _sound(True))
add_frame(A, "Public_Sound_Off", 72, 72, "sound off look (grey, speaker struck through)", _sound(False))
add_frame(A, "Public_Sound_Slash", 72, 72, "red strike-through alone: check box cross layer over "
          "Public_Sound_On meaning muted", lambda d: _slash(d))


# ---- sliders, scroll bars, loading bars ------------------------------------------------------
def _track(d, x, y, w, h, vertical=False):
    r = (w if vertical else h) / 2.0
    d.path(rrect_path(x, y, w, h, r), fill=INK)
    d.path(rrect_path(x + 2, y + 2, w - 4, h - 4, r - 2), fill=d.lin(
        [(0, "#15191c"), (1, "#343b41")], x2=1 if vertical else 0, y2=0 if vertical else 1))


def _fill(d, x, y, w, h, tone, vertical=False):
    r = (w if vertical else h) / 2.0
    g = d.lin([(0, tone[0]), (0.4, tone[1]), (1, tone[2])], x2=1 if vertical else 0, y2=0 if vertical else 1)
    d.path(rrect_path(x, y, w, h, r), fill=g)
    if vertical:
        d.rect(x + w * 0.18, y + 2, w * 0.22, h - 4, rx=w * 0.1, fill="#fff", fill_opacity=0.35)
    else:
        d.rect(x + 2, y + h * 0.18, w - 4, h * 0.22, rx=h * 0.1, fill="#fff", fill_opacity=0.35)


add_frame(A, "Public_Slider_Track", 300, 18, "slider track, horizontal", lambda d: _track(d, 0, 0, 300, 18),
          insets=(9, 0, 9, 0))
add_frame(A, "Public_Slider_Fill", 300, 18, "slider progress fill, horizontal (khaki)",
          lambda d: _fill(d, 2, 2, 296, 14, ("#fff3c8", KHAKI, "#8e7d4c")), insets=(9, 0, 9, 0))
add_frame(A, "Public_VSlider_Track", 18, 300, "slider track, vertical (skills list)",
          lambda d: _track(d, 0, 0, 18, 300, True), insets=(0, 9, 0, 9))
add_frame(A, "Public_VSlider_Fill", 18, 300, "slider fill, vertical",
          lambda d: _fill(d, 2, 2, 14, 296, ("#fff3c8", KHAKI, "#8e7d4c"), True), insets=(0, 9, 0, 9))


def _thumb(state):
    def draw(d):
        d.circle(20, 21, 18, fill=INK)
        d.circle(20, 19.5 + (1 if state == "P" else 0), 17,
                 fill=d.lin([(0, "#fff6cf"), (0.5, GOLD[1]), (1, GOLD[3])]) if state == "N" else
                 d.lin([(0, GOLD[2]), (1, GOLD[3])]))
        d.circle(20, 20, 9, fill="none", stroke=INK, stroke_opacity=0.5, stroke_width=2)
        d.circle(20, 20, 4, fill=INK, fill_opacity=0.6)
    return draw


add_frame(A, "Public_Slider_Thumb", 40, 40, "slider thumb (gold knob), normal", _thumb("N"))
add_frame(A, "Public_Slider_Thumb_P", 40, 40, "slider thumb, pressed", _thumb("P"))
add_frame(A, "Public_Scroll_Track", 12, 240, "scroll bar track", lambda d: _track(d, 0, 0, 12, 240, True),
          insets=(0, 6, 0, 6))
add_frame(A, "Public_Scroll_Thumb", 12, 64, "scroll bar thumb",
          lambda d: _fill(d, 1, 1, 10, 62, ("#eef2f4", STEEL[0], STEEL[2]), True), insets=(0, 6, 0, 6))

BAR_TONES = {"Green": GREEN, "Red": RED, "Gold": GOLD, "Cyan": CYAN}
for bw in (120, 200, 300, 400):
    def bg(d, bw=bw):
        d.path(rrect_path(0, 0, bw, 22, 8), fill=INK)
        d.path(rrect_path(1, 1, bw - 2, 20, 7), fill=d.lin([(0, "#8e98a0"), (1, "#3d454c")]))
        d.path(rrect_path(3, 3, bw - 6, 16, 5), fill=d.lin([(0, "#0e1113"), (1, "#272d32")]))
    add_frame(A, "Public_Bar_Bg_%d" % bw, bw, 22, "loading-bar back, %d wide; its fill "
              "Public_Bar_%d_<colour> sits centred on it" % (bw, bw), bg, insets=(8, 0, 8, 0))
    for cname, tone in BAR_TONES.items():
        def fl(d, bw=bw, tone=tone):
            w = bw - 8
            d.rect(0, 0, w, 14, rx=3, fill=d.lin([(0, tone[0]), (0.45, tone[1]), (1, tone[2])]))
            d.rect(2, 2, w - 4, 3, rx=1.5, fill="#fff", fill_opacity=0.4)
            # segment notches read as an ammo/charge gauge
            for sx in range(12, w, 12):
                d.rect(sx, 6, 1.2, 8, fill="#000", fill_opacity=0.18)
        add_frame(A, "Public_Bar_%d_%s" % (bw, cname), bw - 8, 14,
                  "loading-bar fill, %d wide, %s (HP green, attack red, progress gold, cyan other)" % (
                      bw - 8, cname.lower()), fl)


# ---- item and buff frames, stars ----------------------------------------------------------
def _item_frame(sel):
    def draw(d):
        d.path(chamfer_path(1, 1, 86, 86, 14), fill=INK)
        d.path(chamfer_path(3, 3, 82, 82, 12), fill=d.lin(
            [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[3])] if sel else [(0, "#b0bac2"), (1, "#464e55")]))
        d.path(chamfer_path(9, 9, 70, 70, 9), fill=d.lin([(0, "#1b2024"), (1, "#343b41")]))
        d.path(chamfer_path(9, 9, 70, 70, 9), fill="none", stroke="#000", stroke_opacity=0.6,
               stroke_width=2)
    return draw


add_frame(A, "Public_Item_Frame", 88, 88, "item slot frame (steel, dark centre 70 x 70)", _item_frame(False))
add_frame(A, "Public_Item_Frame_Sel", 88, 88, "item slot frame, selected (gold)", _item_frame(True))

for nm, sz, word in (("S", 26, "small (level map)"), ("", 40, "medium"), ("L", 80, "large (results)")):
    suffix = "_" + nm if nm else ""
    add_frame(A, "Public_Star%s" % suffix, sz, sz, "gold star, %s" % word,
              lambda d, sz=sz: kit.star(d, sz / 2.0, sz / 2.0 + sz * 0.03, sz * 0.45, True))
    add_frame(A, "Public_Star%s_Empty" % suffix, sz, sz, "empty star outline, %s" % word,
              lambda d, sz=sz: kit.star(d, sz / 2.0, sz / 2.0 + sz * 0.03, sz * 0.45, False))


# ---- digit strips -----------------------------------------------------------------------
DIGIT_STYLES = {
    # name: item w, item h, font size, fill gradient, outline
    "Public_Num_White": (18, 26, 26, ("#ffffff", "#f1ead0", "#c9bb8a"), INK),
    "Public_Num_Gold": (22, 30, 30, ("#fff6c0", GOLD[1], GOLD[2]), "#3a2204"),
    "Public_Num_Big": (32, 44, 44, ("#ffffff", "#ffe27a", "#f08a12"), "#2a1502"),
    "Public_Num_Small": (12, 18, 18, ("#ffffff", "#ffffff", "#d8d8d8"), INK),
}


def _digits(iw, ih, fs, tones, outline):
    def draw(d):
        keep_canvas(d)
        g = d.lin([(0, tones[0]), (0.5, tones[1]), (1, tones[2])], y1=0, y2=ih, units="user")
        for i in range(10):
            cx = iw * i + iw / 2.0
            base = ih * 0.5 + fs * 0.36
            for (txt, kw) in ((str(i), dict(fill=outline, stroke=outline, stroke_width=max(2, fs * 0.16),
                                           stroke_linejoin="round")),
                              (str(i), dict(fill=g))):
                d.text(cx, base, txt, fs * 1.0, **kw)
    return draw


for name, (iw, ih, fs, tones, outline) in DIGIT_STYLES.items():
    add_frame(A, name, iw * 10, ih, "digit strip \"0123456789\", item %d x %d (atlas label, start char "
              "'0')" % (iw, ih), _digits(iw, ih, fs, tones, outline))


# ---- coins and item icons -----------------------------------------------------------------
add_frame(A, "Public_Coin", 40, 40, "gold coin", lambda d: kit.coin(d, 20, 19.5, 17.5))
add_frame(A, "Public_Coin_L", 72, 72, "gold coin, large", lambda d: kit.coin(d, 36, 35, 32))
add_frame(A, "Public_Diamond", 40, 40, "diamond (title bar's second currency)",
          lambda d: kit.diamond(d, 20, 21, 17))


@frame(A, "Public_Coin_Pile", 100, 80, "pile of gold coins (daily reward, gold gifts)")
def _pile(d):
    for cx, cy, r in ((30, 56, 18), (70, 56, 18), (50, 60, 18), (40, 40, 17), (62, 38, 17), (50, 22, 16)):
        kit.coin(d, cx, cy, r)


@frame(A, "Public_Item_Revive", 64, 64, "revive item (heart medal with cross)")
def _revive(d):
    d.circle(32, 33, 29, fill=INK)
    d.circle(32, 32, 28, fill=d.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[3])]))
    d.circle(32, 32, 22, fill=d.lin([(0, "#2f353a"), (1, "#15191c")]))
    kit.heart(d, 32, 32, 15)
    d.rect(29.5, 22, 5, 16, fill="#fff", rx=1)
    d.rect(24, 27.5, 16, 5, fill="#fff", rx=1)


@frame(A, "Public_Item_Wudi", 64, 64, "invincibility item (cyan shield with star)")
def _wudi(d):
    kit.shield(d, 32, 32, 27, CYAN)


@frame(A, "Public_Item_Aid", 64, 64, "first-aid item (white kit with red cross)")
def _aid(d):
    kit.medkit(d, 32, 33, 16)


@frame(A, "Public_Item_Bomb", 64, 64, "bomb item (super missile)")
def _bomb(d):
    kit.missile(d, 32, 30, 25, angle=35)


# ---- tutorial ----------------------------------------------------------------------------
@frame(A, "Public_Teach_Arrow", 84, 84, "tutorial arrow; its tip is the top-left corner (anchor (0, 1) "
       "on the target)")
def _tarrow(d):
    pts = [(3, 3), (50, 14), (36, 28), (78, 70), (70, 78), (28, 36), (14, 50)]
    d.poly(pts, fill=INK, stroke=INK, stroke_width=6, stroke_linejoin="round")
    d.poly(pts, fill=d.lin([(0, "#fff7c0"), (0.5, GOLD[1]), (1, GOLD[2])], x2=1, y2=1))
    d.poly([(8, 8), (44, 17), (33, 26)], fill="#fff", fill_opacity=0.55)


def _dash_ring(d, c, r, w, dash, colour, opacity=1.0):
    d.circle(c, c, r, fill="none", stroke=INK, stroke_width=w + 3, stroke_dasharray=dash,
             stroke_opacity=0.7 * opacity)
    d.circle(c, c, r, fill="none", stroke=colour, stroke_width=w, stroke_dasharray=dash,
             stroke_opacity=opacity)


@frame(A, "Public_Teach_Cir1", 110, 110, "tutorial circle 1 (dashed gold ring, turns clockwise)")
def _cir1(d):
    _dash_ring(d, 55, 46, 5, "18 9", GOLD[1])
    d.circle(55, 55, 36, fill="none", stroke="#fff", stroke_opacity=0.5, stroke_width=1.5)


@frame(A, "Public_Teach_Cir2", 140, 140, "tutorial circle 2 (outer ring with ticks, turns the other way)")
def _cir2(d):
    _dash_ring(d, 70, 62, 3, "4 6", "#fff7d0", 0.9)
    for i in range(4):
        a = math.pi / 2 * i + math.pi / 4
        x1, y1 = 70 + 52 * math.cos(a), 70 + 52 * math.sin(a)
        x2, y2 = 70 + 68 * math.cos(a), 70 + 68 * math.sin(a)
        d.line(x1, y1, x2, y2, stroke=INK, stroke_width=7, stroke_linecap="round")
        d.line(x1, y1, x2, y2, stroke=GOLD[1], stroke_width=4, stroke_linecap="round")


@frame(A, "Public_Teach_BG", 460, 210, "tutorial hint box (instructor sits at x 141 or 310, text at the "
       "other side, 237 x 200)")
def _tbg(d):
    kit.plate(d, 0, 0, 460, 210, inner="dark", border=12, radius=16, edge_rivets=False)
    d.path(rrect_path(16, 16, 428, 178, 8), fill=d.lin([(0, "#2b3a2a", 0.0), (1, "#56652f", 0.45)]))


@frame(A, "Public_Teach_Line", 400, 8, "gold line under the tutorial text (child of the box at (227, 18))")
def _tline(d):
    d.rect(0, 2, 400, 4, rx=2, fill=d.lin([(0, GOLD[1], 0), (0.15, GOLD[1]), (0.85, GOLD[1]),
                                           (1, GOLD[1], 0)], x2=1, y2=0))


@frame(A, "Public_Teach_Role", 250, 210, "tutorial instructor (drill sergeant) in the right 170 points, "
       "facing left, the 80 on his left clear: placed at x 310 in the box (text on the left) or mirrored "
       "at x 141 (text on the right), the text runs up to him and never under him")
def _trole(d):
    from . import portraits
    # the box shows him from the waist up: fade the cut at the bottom into the box
    mid = d.uid("m")
    fade = d.lin([(0, "#fff"), (0.72, "#fff"), (1, "#000")])
    d.raw_def('<mask id="%s"><rect width="250" height="210" fill="%s"/></mask>' % (mid, fade))
    d.group(mask="url(#%s)" % mid)
    d.group(transform="translate(250,0) scale(-1,1)")  # drawn facing right: turned to the text
    portraits.instructor(d)
    d.end()
    d.end()
