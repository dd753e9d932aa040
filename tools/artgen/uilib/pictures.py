"""Full-screen and large pictures under Pic/ (all but the battle grounds Pic/Map*.jpg)."""

import base64
import math
import random
import re

from . import kit, portraits, scenery
from .kit import CYAN, GOLD, GREEN, INK, KHAKI, RED
from .registry import picture
from .svg import chamfer_path, f, rrect_path


# ---- loading overlay ---------------------------------------------------------------------
@picture("Pic/logobg.jpg", 16, 16, "logo backdrop: a near-flat dark olive shown at scale 100 behind the logo")
def _logobg(d):
    d.rect(0, 0, 16, 16, fill=d.lin([(0, "#232a18"), (0.5, "#262e1a"), (1, "#1c2214")]))


@picture("Pic/loadbg.jpg", 16, 16, "loading backdrop: near-flat dark steel shown at scale 100")
def _loadbg(d):
    d.rect(0, 0, 16, 16, fill=d.lin([(0, "#22272c"), (0.5, "#262b30"), (1, "#1c2024")]))


@picture("Pic/LOGO.png", 420, 300, "logo of the first start: squad emblem over the name plate")
def _logo(d):
    d.circle(210, 110, 108, fill=d.rad([(0, GOLD[1], 0.35), (1, GOLD[1], 0)]))
    d.group(transform="translate(-10,40)")
    scenery.title(d)
    d.end()
    d.text(210, 286, "— 突击小队 —", 24, fill=KHAKI, stroke=INK, stroke_width=4, paint_order="stroke")


@picture("Pic/loading.png", 480, 800, "loading picture (covers the screen): squad silhouette, radar and "
         "\"加载中...\"")
def _loading(d):
    rnd = random.Random(3)
    d.rect(0, 0, 480, 800, fill=d.lin([(0, "#1f2530"), (0.5, "#2b3136"), (1, "#141810")]))
    d.rect(0, 0, 480, 800, fill=kit.stripes(d, 12, 0.05))
    # radar
    cx, cy = 240, 330
    d.circle(cx, cy, 170, fill=d.rad([(0, "#1f3a1a"), (1, "#0c1a0a")]))
    for r in (50, 100, 150):
        d.circle(cx, cy, r, fill="none", stroke="#6aff6a", stroke_opacity=0.25, stroke_width=1.5)
    d.line(cx - 170, cy, cx + 170, cy, stroke="#6aff6a", stroke_opacity=0.2)
    d.line(cx, cy - 170, cx, cy + 170, stroke="#6aff6a", stroke_opacity=0.2)
    d.path("M%d,%d L%d,%d A170,170 0 0 1 %s,%s Z" % (cx, cy, cx, cy - 170, f(cx + 170 * math.sin(0.9)),
                                                   f(cy - 170 * math.cos(0.9))),
           fill=d.lin([(0, "#6aff6a", 0.0), (1, "#6aff6a", 0.35)], x1=0, y1=0, x2=1, y2=0.5))
    for i in range(7):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(30, 150)
        d.circle(cx + r * math.cos(a), cy + r * math.sin(a), 4, fill=RED[1] if i % 3 == 0 else "#aaffaa")
    d.circle(cx, cy, 172, fill="none", stroke=INK, stroke_width=8)
    d.circle(cx, cy, 170, fill="none", stroke="#8e98a0", stroke_width=4)
    # squad silhouettes on the ground
    d.rect(0, 560, 480, 240, fill=d.lin([(0, "#1c2214"), (1, "#0c0f08")]))
    for k, x in enumerate((120, 200, 280, 360)):
        s = 1.0 if k in (1, 2) else 0.85
        y = 600 - (20 if k in (1, 2) else 0)
        d.circle(x, y - 44 * s, 13 * s, fill="#0a0c08")
        d.path("M%s,%s C%s,%s %s,%s %s,%s Z" % (f(x - 26 * s), f(y + 10), f(x - 24 * s), f(y - 46 * s),
                                               f(x + 24 * s), f(y - 46 * s), f(x + 26 * s), f(y + 10)),
               fill="#0a0c08")
        d.rect(x + 8 * s, y - 48 * s, 46 * s, 8 * s, fill="#0a0c08", transform="rotate(-30 %s %s)" % (
            f(x + 8 * s), f(y - 44 * s)))
    # caption plate
    d.path(chamfer_path(120, 690, 240, 56, 14), fill=INK)
    d.path(chamfer_path(124, 694, 232, 48, 12), fill=d.lin([(0, "#5c666f"), (1, "#262b30")]))
    d.text(240, 728, "加载中...", 28, fill=KHAKI)
    d.rect(0, 0, 480, 800, fill=d.rad([(0.55, "#000", 0), (1, "#000", 0.5)], r=0.75))


# ---- tutorial pictures -----------------------------------------------------------------------
@picture("Pic/Menu_Notouch_Kong.png", 96, 160, "tutorial spotlight, drawn at scale 10: black with a soft "
         "round hole in the centre (clear to a radius of 7.5 pixels, fully dark at 10: 75 and 100 points on "
         "screen, round Public_Teach_Cir2); 960 x 1600 points, so it covers the screen wherever the target is")
def _kong(d):
    d.rect(0, 0, 96, 160, fill=d.rad([(0, "#000", 0), (0.75, "#000", 0), (1, "#000", 1)],
                                     cx=48, cy=80, r=10, units="user"))


@picture("Pic/Menu_Notouch_BG.png", 64, 64, "tutorial backdrop, drawn at scale 13 and opacity 0: plain black")
def _notouch(d):
    d.rect(0, 0, 64, 64, fill="#000")


# ---- toasts -----------------------------------------------------------------------------
@picture("Pic/ShowBack.png", 460, 130, "toast background (text centred at 20 points below its centre)")
def _showback(d):
    d.path(chamfer_path(2, 2, 456, 126, 22), fill=INK, fill_opacity=0.92)
    d.path(chamfer_path(6, 6, 448, 118, 20), fill=d.lin([(0, "#3b434a", 0.95), (1, "#1c2024", 0.95)]))
    d.path(chamfer_path(12, 12, 436, 106, 16), fill="none", stroke=KHAKI, stroke_opacity=0.6, stroke_width=2)
    d.rect(40, 6, 380, 4, fill=GOLD[1], fill_opacity=0.8)
    for x, y in ((22, 22), (438, 22), (22, 108), (438, 108)):
        kit.rivet(d, x, y, 3)


@picture("Pic/ShowBTL.png", 420, 200, "picture toast after a hero upgrade in the tutorial: \"升级成功\" and "
         "\"战斗力提升!\" with arrows")
def _showbtl(d):
    d.circle(210, 100, 100, fill=d.rad([(0, GOLD[0], 0.7), (1, GOLD[1], 0)]))
    d.path(chamfer_path(30, 40, 360, 120, 24), fill=INK)
    d.path(chamfer_path(35, 45, 350, 110, 21), fill=d.lin([(0, "#5a6a32"), (1, "#2b3317")]))
    d.path(chamfer_path(42, 52, 336, 96, 16), fill="none", stroke=GOLD[1], stroke_width=2.5)
    d.text(210, 100, "升级成功", 44, fill=d.lin([(0, "#fff6c8"), (1, GOLD[2])]), stroke=INK, stroke_width=6,
           paint_order="stroke")
    d.text(210, 138, "战斗力提升!", 26, fill="#eaffb0", stroke=INK, stroke_width=4, paint_order="stroke")
    from .menuui import up_arrow
    for x in (70, 350):
        up_arrow(d, x, 96, 22)
    for x, y, r in ((40, 24, 8), (380, 30, 10), (200, 18, 6), (392, 170, 7), (24, 168, 6)):
        kit.star(d, x, y, r, True)


# ---- help pages --------------------------------------------------------------------------
HW, HH = 400, 500


def help_frame(d, n, title):
    d.path(rrect_path(0, 0, HW, HH, 16), fill=INK)
    d.path(rrect_path(4, 4, HW - 8, HH - 8, 13), fill=d.lin([(0, "#56652f"), (1, "#2b3317")]))
    d.path(rrect_path(4, 4, HW - 8, HH - 8, 13), fill=kit.stripes(d, 12, 0.06))
    # heading strip with the page number
    d.path(chamfer_path(16, 16, HW - 32, 56, 14), fill=INK)
    d.path(chamfer_path(19, 19, HW - 38, 50, 12), fill=d.lin([(0, kit.KHAKI_LIGHT), (1, "#a8975f")]))
    d.circle(52, 44, 20, fill=INK)
    d.circle(52, 44, 17, fill=d.lin([(0, GOLD[0]), (1, GOLD[2])]))
    d.text(52, 54, str(n), 28, fill=INK)
    d.text(220, 56, title, 30, fill="#2a2414")


def field(d, x, y, w, h, tone=("#6f7f41", "#3f4a22")):
    d.path(rrect_path(x, y, w, h, 12), fill=INK)
    d.path(rrect_path(x + 3, y + 3, w - 6, h - 6, 10), fill=d.lin([(0, tone[0]), (1, tone[1])]))
    rnd = random.Random(int(x * 7 + y))
    for i in range(40):
        d.circle(rnd.uniform(x + 10, x + w - 10), rnd.uniform(y + 10, y + h - 10), rnd.uniform(1, 3),
                 fill="#000", fill_opacity=0.12)


# ---- the game's own cast and pickups, drawn into the help pages -------------------------
_CAST = {}
_FRAMES = {}


def _cast_files():
    if not _CAST:
        from charlib import enemies, squad
        for fl in list(squad.files()) + list(enemies.files()):
            _CAST[fl.stem] = fl
    return _CAST


def actor(d, stem, x, y, s=1.0, anim=None, t=0.0, opacity=None):
    """A character exactly as the battle draws it (its armature's pose), centred on (x, y)."""
    from charlib import poster
    fl = _cast_files()[stem]
    arm = fl.armatures[0]
    an = arm.anims[anim] if anim is not None else None
    d.group(transform="translate(%s,%s) scale(%s)" % (f(x), f(y), f(s)),
            opacity=f(opacity) if opacity is not None else None)
    d.add(poster.armature_group(fl, arm, an, t))
    d.end()


def frame(d, name, x, y, size):
    """A battle frame (pickup, bullet, effect) centred on (x, y), size points wide."""
    if not _FRAMES:
        from fxlib import bullets, effects, pickups
        for gen in (pickups.build(), effects.build(), bullets.build_enemy(), bullets.build_player()):
            for nm, text in gen:
                _FRAMES[nm] = text
    text = _FRAMES[name]
    m = re.search(r'<svg[^>]*width="([\d.]+)"[^>]*height="([\d.]+)"', text)
    w, h = float(m.group(1)), float(m.group(2))
    k = size / w
    uri = "data:image/svg+xml;base64," + base64.b64encode(text.encode("utf-8")).decode("ascii")
    d.add('<image x="%s" y="%s" width="%s" height="%s" xlink:href="%s"/>'
          % (f(x - w * k / 2), f(y - h * k / 2), f(w * k), f(h * k), uri))


def finger(d, x, y, s=1.0):
    d.group(transform="translate(%s,%s) scale(%s)" % (f(x), f(y), f(s)))
    p = ("M0,0 C-6,0 -8,6 -8,10 L-8,44 C-16,38 -26,40 -24,48 C-20,58 -6,70 2,80 L34,80 C40,68 42,56 42,44 "
         "L42,26 C42,20 34,20 34,26 L34,22 C34,16 26,16 26,22 L26,20 C26,14 18,14 18,20 L18,10 C18,6 16,0 10,0 Z")
    p = "M0,0 C-7,0 -9,6 -9,10 L-9,44 C-17,38 -27,40 -25,48 C-21,58 -7,70 1,80 L33,80 C39,68 41,56 41,44 " \
        "L41,26 C41,20 33,20 33,26 L33,22 C33,16 25,16 25,22 L25,20 C25,14 17,14 17,20 L17,10 C17,4 13,0 4,0 Z"
    d.path(p, fill=INK, stroke=INK, stroke_width=4, stroke_linejoin="round")
    d.path(p, fill=d.lin([(0, "#f6d2b0"), (1, "#d9a07a")]))
    d.path("M-3,4 C-3,2 9,2 9,4 L9,12 L-3,12 Z", fill="#fff", fill_opacity=0.5)
    d.end()


def arrow_line(d, x1, y1, x2, y2, colour=GOLD[1], w=6):
    d.line(x1, y1, x2, y2, stroke=INK, stroke_width=w + 4, stroke_linecap="round")
    d.line(x1, y1, x2, y2, stroke=colour, stroke_width=w, stroke_linecap="round")
    a = math.atan2(y2 - y1, x2 - x1)
    pts = [(x2 + 12 * math.cos(a), y2 + 12 * math.sin(a)),
           (x2 + 14 * math.cos(a + 2.4), y2 + 14 * math.sin(a + 2.4)),
           (x2 + 14 * math.cos(a - 2.4), y2 + 14 * math.sin(a - 2.4))]
    d.poly(pts, fill=colour, stroke=INK, stroke_width=3, stroke_linejoin="round")


def label(d, x, y, s, size=20, fill="#fff8e0"):
    d.text(x, y, s, size, fill=fill, stroke=INK, stroke_width=4, paint_order="stroke", stroke_linejoin="round")


def _help1(d):
    help_frame(d, 1, "拖动手指  移动小队")
    field(d, 20, 88, 360, 392)
    # squad follows the finger's relative drag
    squad = ("zhujue1", "fushou_jiqiang", "fushou_huo", "fushou_juji", "fushou_pen")
    for k, (dx, dy) in enumerate(((0, 0), (-40, 46), (40, 46), (-78, 90), (78, 90))):
        actor(d, squad[k], 150 + dx, 240 + dy, 1.0 if k == 0 else 0.82)
    # ghost of where it was
    actor(d, "zhujue1", 250, 300, 1.0, opacity=0.3)
    arrow_line(d, 236, 288, 172, 252)
    # the drag: from where the finger went down to where it is now
    d.circle(340, 452, 12, fill="#fff", fill_opacity=0.5)
    d.path("M340,452 C310,440 290,420 276,392", fill="none", stroke="#fff", stroke_width=4,
           stroke_dasharray="8 8", stroke_linecap="round")
    finger(d, 262, 376, 1.0)
    label(d, 200, 140, "手指拖到哪里 英雄跟到哪里", 20)
    # auto fire
    for k in range(4):
        frame(d, "Bullet4_1", 150, 188 - k * 24, 6)
    label(d, 300, 210, "自动开火", 20, fill=GOLD[0])


def _help2(d):
    help_frame(d, 2, "解救战友  壮大队伍")
    field(d, 20, 88, 360, 392)
    actor(d, "Enemy1001", 290, 170, 1.3)
    label(d, 290, 240, "打破笼子", 20)
    arrow_line(d, 250, 270, 200, 320)
    # V formation
    actor(d, "zhujue1", 150, 320, 1.0)
    partners = ("fushou_jiqiang", "fushou_huo", "fushou_juji", "fushou_pen", "fushou_dian", "fushou_jiqiang")
    for k, (dx, dy) in enumerate(((-36, 40), (36, 40), (-72, 80), (72, 80), (-108, 120), (108, 120))):
        actor(d, partners[k], 150 + dx, 320 + dy, 0.72, opacity=0.7 if k == 5 else None)
    d.circle(258, 440, 22, fill="none", stroke=GOLD[1], stroke_width=3, stroke_dasharray="5 4")
    label(d, 300, 410, "最多10名", 18, fill=GOLD[0])


def _help3(d):
    help_frame(d, 3, "消灭敌人  拾取物品")
    field(d, 20, 88, 360, 392, ("#8a7446", "#5e4a2a"))
    actor(d, "Enemy1", 120, 170, 1.1)
    frame(d, "EffO_3_3", 120, 172, 96)
    for i, (x, y) in enumerate(((200, 220), (240, 200), (220, 250))):
        frame(d, "GI_1_%d" % (1 + 3 * i), x, y, 30)
    frame(d, "GI_2_1", 272, 236, 38)
    # pickups row
    d.path(rrect_path(40, 300, 320, 90, 12), fill="#000", fill_opacity=0.35)
    for i, kind in enumerate((3, 4, 5, 6, 7)):
        frame(d, "GI_%d_1" % kind, 80 + 60 * i, 345, 46)
    label(d, 200, 425, "靠近就能自动拾取", 20)
    actor(d, "zhujue1", 200, 462, 0.75)


def _help4(d):
    help_frame(d, 4, "保护战友")
    field(d, 20, 88, 360, 392)
    actor(d, "zhujue1", 200, 340, 1.0)
    actor(d, "fushou_jiqiang", 145, 392, 0.82)
    actor(d, "fushou_huo", 255, 392, 0.82)
    # incoming enemy bullets toward a partner, and the shield around the squad
    for k in range(5):
        frame(d, "BulletMon3_1", 90 + k * 12, 200 + k * 36, 16)
    actor(d, "Enemy1", 80, 160, 1.0)
    d.circle(200, 370, 95, fill=CYAN[1], fill_opacity=0.12, stroke=CYAN[1], stroke_width=3,
             stroke_dasharray="10 6")
    # warning sign
    d.poly([(300, 150), (350, 236), (250, 236)], fill=INK, stroke=INK, stroke_width=6, stroke_linejoin="round")
    d.poly([(300, 158), (343, 232), (257, 232)], fill=GOLD[1])
    d.rect(296, 180, 8, 32, rx=3, fill=INK)
    d.circle(300, 222, 5, fill=INK)
    label(d, 300, 268, "一击即倒!", 22, fill="#ffb0a0")
    label(d, 200, 470, "战友中弹会直接阵亡", 20)


def _help5(d):
    help_frame(d, 5, "升级与购买")
    field(d, 20, 88, 360, 392, ("#4a535c", "#262b30"))
    d.group(transform="translate(36,96) scale(0.55)")
    portraits.bust(d, 0)
    d.end()
    from .menuui import up_arrow
    from . import guns
    up_arrow(d, 190, 180, 26)
    d.group(transform="translate(150,270) scale(0.8)")
    guns.rifle(d)
    d.end()
    up_arrow(d, 350, 300, 20)
    for x in (80, 120, 160):
        kit.coin(d, x, 430, 18)
    label(d, 270, 440, "金币升级 增强战力", 20, fill=GOLD[0])


for n, fn in enumerate((_help1, _help2, _help3, _help4, _help5)):
    picture("Pic/Help_%d.jpg" % (n + 1), HW, HH, "help page %d (illustration; its caption comes from the "
            "font)" % (n + 1))(fn)


# ---- announcement -----------------------------------------------------------------------
AW, AH = 440, 1880


def section(d, y, h, title):
    kit.plate(d, 10, y, AW - 20, h, inner="dark", border=10, radius=12, edge_rivets=False)
    kit.title_ribbon(d, 70, y - 20, 300, 48)
    d.text(220, y + 12, title, 24, fill="#2a2414")


def para(d, x, y, lines, size=19, fill="#efe4bb", lh=30):
    for i, s in enumerate(lines):
        d.text(x, y + i * lh, s, size, fill=fill, anchor="start", weight="normal")


@picture("Pic/huodong.png", AW, AH, "announcement page (scrolls in a 450 x 2010 view): welcome, daily reward, "
         "milestones, leaderboard reward, tips")
def _huodong(d):
    d.rect(0, 0, AW, AH, rx=16, fill=d.lin([(0, "#2b3136"), (1, "#1c2024")]))
    d.rect(0, 0, AW, AH, rx=16, fill=kit.stripes(d, 12, 0.05))
    # header
    scenery.emblem(d, 220, 90, 56)
    d.text(220, 190, "作战公告", 44, fill=d.lin([(0, "#fff6c8"), (1, GOLD[2])]), stroke=INK, stroke_width=6,
           paint_order="stroke")
    d.rect(60, 210, 320, 4, fill=GOLD[1])
    y = 270
    section(d, y, 250, "新兵报到")
    para(d, 36, y + 70, ["欢迎加入突击小队,指挥官!", "拖动手指带领英雄前进,武器会自动开火。",
                         "救出笼中的战友,最多10人组成V字阵型,", "一起冲破敌人的防线!", "32个关卡和无尽模式等你挑战。"])
    y += 300
    section(d, y, 330, "七日签到")
    para(d, 36, y + 64, ["每天登录可领取一次金币,共七次:"])
    amounts = [500, 700, 1000, 1500, 2000, 2500, 3000]
    for i, a in enumerate(amounts):
        cx = 70 + (i % 4) * 100
        cy = y + 130 + (i // 4) * 96
        d.path(rrect_path(cx - 42, cy - 34, 84, 84, 10), fill=d.lin([(0, "#d9cb9a"), (1, "#b6a572")]))
        d.text(cx, cy - 12, "第%d次" % (i + 1), 16, fill="#2a2414")
        kit.coin(d, cx - 22, cy + 18, 11)
        d.text(cx + 12, cy + 25, str(a), 18, fill="#5a3a08")
    d.text(370, y + 218, "每次另加", 18, fill=KHAKI)
    d.text(370, y + 246, "500金币", 20, fill=GOLD[1])
    y += 380
    section(d, y, 300, "关卡里程碑")
    rows = [("完成第8关", "10000"), ("完成第16关", "20000"), ("完成第24关", "30000"), ("完成第32关", "50000")]
    for i, (a, b) in enumerate(rows):
        ry = y + 64 + i * 54
        kit.well(d, 30, ry, 380, 44, r=8)
        d.text(50, ry + 30, a, 20, fill="#efe4bb", anchor="start", weight="normal")
        kit.coin(d, 290, ry + 22, 13)
        d.text(310, ry + 30, b, 20, fill=GOLD[1], anchor="start")
    y += 350
    section(d, y, 360, "无尽模式奖励")
    rows = [("100000分", "10000", "高能炸弹"), ("200000分", "30000", "超级药箱"), ("350000分", "60000", "道具无敌"),
            ("650000分", "100000", "道具复活")]
    icons = [lambda x, yy: kit.missile(d, x, yy, 14, angle=35), lambda x, yy: kit.medkit(d, x, yy, 9),
             lambda x, yy: kit.shield(d, x, yy, 13, CYAN), lambda x, yy: kit.heart(d, x, yy, 12)]
    for i, (a, b, c) in enumerate(rows):
        ry = y + 64 + i * 68
        kit.well(d, 30, ry, 380, 58, r=8)
        d.text(48, ry + 25, a, 19, fill="#efe4bb", anchor="start", weight="normal")
        kit.coin(d, 58, ry + 42, 9)
        d.text(72, ry + 48, b + "金币", 17, fill=GOLD[1], anchor="start")
        icons[i](370, ry + 29)
        d.text(330, ry + 36, "+" + c, 17, fill="#c8fbff", anchor="end", weight="normal")
    para(d, 36, y + 348, ["每档奖励只发放一次。"], 16, KHAKI)
    y += 410
    section(d, y, 230, "世界排行榜")
    para(d, 36, y + 70, ["无尽模式的最高分会上传到世界排行榜。", "排名上升即可获得金币奖励,",
                         "进入前一百名还有额外惊喜!", "先在排行榜中起一个响亮的名字吧。"])
    y += 270
    d.text(220, y + 10, "祝您作战顺利!", 26, fill=GOLD[1], stroke=INK, stroke_width=4, paint_order="stroke")
    d.path(rrect_path(2, 2, AW - 4, AH - 4, 15), fill="none", stroke=KHAKI, stroke_opacity=0.5, stroke_width=3)
