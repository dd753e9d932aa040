"""The seven bosses ("Boss1" .. "Boss7"), 220-280 points wide, facing down.

Each has animation 0 "move" (idle loop: treads, rotors, legs, glows) and
animation 1 "attack" (recoil and muzzle flashes). The gun mounts where the
boss table's turrets look best are listed in docs/art/armatures.md.
"""

import math

from . import vehicles as V
from . import weapons
from .rig import ArmFile
from .svg import OUTLINE, dark, light, mix

FOE = -1


def _flash_bone(a, parent, name, y, scale, x=0, z=20):
    fl = [a.part("%s%d" % (name, i), 2) for i in range(2)]
    weapons.enemy_flash(fl[0], scale, 0)
    weapons.enemy_flash(fl[1], scale, 1)
    a.bone(name, parent, x=x, y=y, z=z, parts=fl, display=-1)


def _shot(an, flash, t0, bone=None, kick=0.0, back=0.18):
    d = an.duration
    an.key(flash, t0, display=0, scaleX=1, scaleY=1)
    an.key(flash, min(t0 + 0.05, d), display=1, scaleX=1.15, scaleY=1.25)
    an.key(flash, min(t0 + 0.1, d), display=-1)
    if bone:
        an.key(bone, t0, y=-kick)
        an.key(bone, min(t0 + back, d), y=0)


def _hide_flashes(an):
    """Flash bones start hidden in an attack; shots added later switch them on."""
    for b in an.arm.bones:
        if b["name"].startswith("fl") and "displays" in b:
            an.key(b["name"], 0, display=-1)


def _glow(p, r, col, core="#ffffff"):
    p.circle(0, 0, r * 1.6, col, stroke=None, opacity=0.35, filt=r * 0.35)
    p.circle(0, 0, r, p.rad(col, 0.5, stops=[(0, core), (0.45, light(col, 0.3)), (1, dark(col, 0.2))]),
             sw=1.2)


def _rolling(an, bones, rate, frames=3):
    n = int(round(an.duration / rate))
    for i in range(n + 1):
        for b in bones:
            an.key(b, i * rate, display=i % frames)


# --- Boss1: the super-heavy tank ------------------------------------------------------
def boss1(af):
    a = af.armature("boss", (240, 220), FOE)
    treads = []
    for ph in range(3):
        p = a.part("tread%d" % ph)
        V.tread(p, 40, 200, ph / 3.0)
        treads.append(p)
    a.bone("treadL", x=-98, z=1, parts=treads)
    a.bone("treadR", x=98, z=1, parts=treads)
    hull = a.part("hull")
    c = "#4e5440"
    hull.path([("M", -76, -96), ("L", 76, -96), ("L", 84, -84), ("L", 84, 80), ("L", 66, 104), ("L", -66, 104),
               ("L", -84, 80), ("L", -84, -84), ("Z",)], hull.lin(c))
    hull.path([("M", -60, 92), ("L", 60, 92), ("L", 52, 102), ("L", -52, 102), ("Z",)], hull.lin(light(c, 0.1)))
    hull.rrect(-64, -92, 128, 26, 4, hull.lin(dark(c, 0.3)))
    for x in range(-54, 60, 12):
        hull.line(x, -89, x, -70, dark(c, 0.55), 2)
    for s in (-1, 1):
        hull.rrect(s * 60 - 14, 30, 28, 40, 5, hull.lin(dark(c, 0.12)))
        hull.circle(s * 60, 74, 4, hull.rad("#e03030", 0.5), sw=1)
        for y in (-50, -20, 10):
            hull.circle(s * 76, y, 2.4, dark(c, 0.5), stroke=None)
    for i in range(-5, 6):
        hull.path([("M", i * 12 - 5, 104), ("L", i * 12 + 5, 104), ("L", i * 12 + 10, 96), ("L", i * 12, 96), ("Z",)],
                  "#d8b02a" if i % 2 else "#2a2a2a", stroke=None)
    V.red_star(hull, -40, -40, 9)
    V.red_star(hull, 40, -40, 9)
    a.bone("hull", z=2, parts=hull)
    smoke = [a.part("smoke%d" % i, 2) for i in range(2)]
    V.smoke_puff(smoke[0], 10)
    V.smoke_puff(smoke[1], 13, "#6e6a62")
    a.bone("smokeL", "hull", x=-40, y=-100, z=1, parts=smoke, opacity=0)
    a.bone("smokeR", "hull", x=40, y=-100, z=1, parts=smoke, opacity=0)
    tur = a.part("turret")
    tc = "#585e48"
    tur.poly(V.octagon(0, 0, 46), tur.lin(tc))
    tur.poly(V.octagon(0, 0, 34), tur.lin(dark(tc, 0.12)))
    # cupola and hatch together on one rear corner, a vent grille on the other side and
    # the red band along the flank: lopsided, so the turret never reads as a face
    tur.circle(-18, -18, 10, tur.rad("#44483a"))
    tur.circle(-18, -18, 5, tur.rad("#2e3026"))
    tur.circle(-2, -26, 5, tur.rad("#3a3e30"))
    tur.rrect(10, -24, 18, 26, 3, tur.lin(dark(tc, 0.2)), sw=1)
    for y in (-19, -13, -7, -1):
        tur.line(12.5, y, 25.5, y, dark(tc, 0.45), 1.1)
    tur.path([("M", 31, -12), ("L", 35, -12), ("L", 33, 16), ("L", 29, 16), ("Z",)], V.RED, sw=0.8)
    a.bone("turret", "hull", y=-6, z=5, parts=tur)
    for s, nm in ((-1, "barrelL"), (1, "barrelR")):
        b = a.part(nm)
        b.rrect(-9, -4, 18, 12, 3, b.lin("#44483a"))
        V.barrel(b, 66, 9, "#3c4034")
        a.bone(nm, "turret", x=s * 13, y=36, z=4, parts=b)
        _flash_bone(a, nm, "flash" + nm[-1], 70, 2.6)
    for s, nm in ((-1, "sponL"), (1, "sponR")):
        sp = a.part(nm)
        sp.circle(0, 0, 14, sp.rad("#50563f", 0.4))
        V.barrel(sp, 34, 5, "#3a3e33")
        sp.circle(0, 0, 6, sp.rad("#3a3e33"))
        a.bone(nm, "hull", x=s * 60, y=50, z=4, parts=sp)
        _flash_bone(a, nm, "fl" + nm, 37, 1.4)

    def idle(an):
        _rolling(an, ["treadL", "treadR"], 0.1)
        an.cycle("hull", "y", [0, 1, 0, 1])
        for nm, ph in (("smokeL", 0.0), ("smokeR", 0.5)):
            d = an.duration
            t0 = ph * d
            an.key(nm, 0, opacity=0 if ph else 160, scaleX=0.7, scaleY=0.7, y=0, display=0)
            an.key(nm, t0 + 0.01, opacity=160, scaleX=0.7, scaleY=0.7, y=0, display=0)
            an.key(nm, t0 + d * 0.45, opacity=0, scaleX=1.7, scaleY=1.7, y=-20, display=1)
            an.key(nm, d, opacity=0 if ph else 160, scaleX=0.7, scaleY=0.7, y=0)

    mv = a.anim("move", 1.2, True)
    idle(mv)
    mv.cycle("turret", "rotation", [0, -8, 0, 8])
    mv.cycle("sponL", "rotation", [0, 12, 0, -12])
    mv.cycle("sponR", "rotation", [0, -12, 0, 12])
    at = a.anim("attack", 1.2, True)
    _hide_flashes(at)
    idle(at)
    _shot(at, "flashL", 0.0, "barrelL", 12, 0.3)
    _shot(at, "flashR", 0.3, "barrelR", 12, 0.3)
    _shot(at, "flashL", 0.6, "barrelL", 12, 0.3)
    _shot(at, "flashR", 0.9, "barrelR", 12, 0.3)
    for t0 in (0.15, 0.45, 0.75, 1.05):
        _shot(at, "flsponL", t0)
        _shot(at, "flsponR", t0 + 0.07)
    at.key("barrelR", 0, y=0)
    at.key("flashR", 0, display=-1)
    return a


# --- Boss2: the hover fortress ---------------------------------------------------------
def boss2(af):
    a = af.armature("boss2", (260, 230), FOE)
    fans = []
    for i in range(2):
        p = a.part("fan%d" % i)
        p.circle(0, 0, 30, p.rad("#3a4048", 0.3))
        p.circle(0, 0, 25, "#1c1f22", sw=1)
        for k in range(6):
            ang = math.radians(k * 60 + i * 30)
            p.path([("M", 0, 0), ("L", 23 * math.sin(ang), 23 * math.cos(ang)),
                    ("L", 23 * math.sin(ang + 0.35), 23 * math.cos(ang + 0.35)), ("Z",)], "#6a727a", sw=0.7)
        p.circle(0, 0, 6, p.rad("#888"), sw=1)
        fans.append(p)
    for i, (x, y) in enumerate(((-98, 60), (98, 60), (-98, -62), (98, -62))):
        a.bone("fan%d" % i, x=x, y=y, z=1, parts=fans)
    hull = a.part("hull")
    c = "#4c5660"
    hull.path([("M", 0, 112), ("L", 62, 86), ("L", 104, 26), ("L", 112, -60), ("L", 86, -104), ("L", -86, -104),
               ("L", -112, -60), ("L", -104, 26), ("L", -62, 86), ("Z",)], hull.lin(c))
    hull.path([("M", 0, 94), ("L", 48, 74), ("L", 82, 22), ("L", 88, -52), ("L", 70, -88), ("L", -70, -88),
               ("L", -88, -52), ("L", -82, 22), ("L", -48, 74), ("Z",)], hull.lin(dark(c, 0.12)))
    hull.line(0, 94, 0, -88, dark(c, 0.35), 2)
    for y in (-60, -20, 20, 56):
        hull.line(-70 + abs(y) * 0.1, y, 70 - abs(y) * 0.1, y, dark(c, 0.3), 1.3)
    for s in (-1, 1):
        hull.rrect(s * 60 - 12, -100, 24, 14, 3, hull.lin("#35383c"))
    hull.path([("M", -18, 100), ("L", 18, 100), ("L", 0, 108), ("Z",)], V.RED, sw=1)
    a.bone("hull", z=2, parts=hull)
    glow = [a.part("engine%d" % i, 4) for i in range(1)]
    _glow(glow[0], 9, "#ff3a5a")
    a.bone("engineL", "hull", x=-60, y=-104, z=1, parts=glow)
    a.bone("engineR", "hull", x=60, y=-104, z=1, parts=glow)
    bridge = a.part("bridge")
    bridge.rrect(-30, -30, 60, 52, 8, bridge.lin("#5a646e"))
    bridge.rrect(-22, 6, 44, 10, 3, bridge.lin("#c8303a", 0.45))
    bridge.rrect(-18, -24, 36, 20, 4, bridge.lin(dark("#5a646e", 0.2)))
    a.bone("bridge", "hull", y=-30, z=3, parts=bridge)
    dish = a.part("radar")
    dish.ellipse(0, 0, 20, 6, dish.lin("#9aa4ae", 0.4))
    dish.line(0, 0, 0, 8, "#555", 1.5)
    dish.circle(0, 0, 3, "#e03030", sw=0.8)
    a.bone("radar", "bridge", y=-12, z=4, parts=dish)
    for nm, x, y in (("gunF", 0, 56), ("gunL", -62, 8), ("gunR", 62, 8)):
        g = a.part(nm)
        g.circle(0, 0, 16, g.rad("#525c66", 0.4))
        for s in (-1, 1):
            g.rrect(s * 5 - 2.5, 4, 5, 28, 1.5, g.lin("#383e44", angle=(0, 0, 1, 0)))
        g.circle(0, 0, 7, g.rad("#e03a4a", 0.5), sw=1)
        a.bone(nm, "hull", x=x, y=y, z=5, parts=g)
        _flash_bone(a, nm, "fl" + nm, 33, 1.5)

    def idle(an):
        n = int(round(an.duration / 0.05))
        for i in range(n + 1):
            for f in range(4):
                an.key("fan%d" % f, i * 0.05, display=i % 2)
        an.cycle("radar", "rotation", [0, 90, 180, 270], )
        an.key("radar", an.duration, rotation=360)
        an.cycle("engineL", "scaleX", [1, 1.25, 0.9, 1.2])
        an.cycle("engineL", "scaleY", [1, 1.25, 0.9, 1.2])
        an.cycle("engineR", "scaleX", [1.2, 0.9, 1.25, 1])
        an.cycle("engineR", "scaleY", [1.2, 0.9, 1.25, 1])
        an.cycle("hull", "scaleX", [1, 1.01, 1, 1.01])
        an.cycle("hull", "scaleY", [1, 1.01, 1, 1.01])

    mv = a.anim("move", 1.6, True)
    idle(mv)
    mv.cycle("gunL", "rotation", [0, 15, 0, -10])
    mv.cycle("gunR", "rotation", [0, -15, 0, 10])
    at = a.anim("attack", 1.6, True)
    _hide_flashes(at)
    idle(at)
    for i in range(8):
        t0 = i * 0.2
        _shot(at, ("flgunF", "flgunL", "flgunR", "flgunF")[i % 4], t0)
    return a


# --- Boss3: the heavy bomber -------------------------------------------------------------
def feiji(af):
    a = af.armature("feiji", (280, 200), FOE)
    body = a.part("body")
    c = "#525a48"
    # wings
    body.path([("M", -140, 8), ("L", -20, 40), ("L", 20, 40), ("L", 140, 8), ("L", 136, -10), ("L", 20, 6),
               ("L", -20, 6), ("L", -136, -10), ("Z",)], body.lin(c))
    body.path([("M", -128, 0), ("L", -30, 24)], None, dark(c, 0.3), 1.2)
    body.path([("M", 128, 0), ("L", 30, 24)], None, dark(c, 0.3), 1.2)
    # tail
    body.path([("M", -52, -84), ("L", 52, -84), ("L", 48, -70), ("L", 8, -60), ("L", -8, -60), ("L", -48, -70),
               ("Z",)], body.lin(dark(c, 0.05)))
    # fuselage
    body.path([("M", 0, 100), ("Q", 18, 92, 20, 60), ("L", 16, -70), ("Q", 0, -90, -16, -70), ("L", -20, 60),
               ("Q", -18, 92, 0, 100), ("Z",)], body.lin(light(c, 0.05)))
    body.path([("M", -10, 86), ("Q", 0, 98, 10, 86), ("Q", 0, 80, -10, 86), ("Z",)], body.lin("#8ab0c4", 0.45))
    body.path([("M", -12, 74), ("Q", 0, 82, 12, 74), ("L", 11, 68), ("Q", 0, 73, -11, 68), ("Z",)],
              body.lin("#8ab0c4", 0.45), sw=1)
    for s in (-1, 1):
        body.circle(s * 100, 10, 8, "#e8e0d0", sw=1)
        body.circle(s * 100, 10, 5, V.RED, stroke=None)
    body.rect_c(0, -74, 10, 12, 1, V.RED, sw=0.8)
    a.bone("body", z=2, parts=body)
    bay = [a.part("bay%d" % i) for i in range(2)]
    bay[0].rrect(-11, -40, 22, 60, 3, bay[0].lin("#4a5240"))
    bay[0].line(0, -38, 0, 18, "#2a2a2a", 1.2)
    bay[1].rrect(-11, -40, 22, 60, 3, "#1a1a1a")
    for y in (-30, -14, 2):
        bay[1].ellipse(0, y + 5, 6, 7, bay[1].rad("#4a4a40", 0.5), sw=0.8)
        bay[1].line(-5, y + 12, 5, y + 12, V.RED, 1.2)
    a.bone("bay", "body", y=10, z=3, parts=bay)
    prop = a.part("prop")
    V.rotor(prop, 17, 3, "#2a2a2a", 4)
    pblur = a.part("propblur")
    V.rotor_blur(pblur, 17)
    eng = a.part("engine")
    eng.rrect(-8, -18, 16, 40, 6, eng.lin("#4a5244"))
    eng.circle(0, 20, 6, eng.rad("#333"))
    for i, x in enumerate((-88, -44, 44, 88)):
        a.bone("eng%d" % i, "body", x=x, y=16 - abs(x) * 0.06, z=4, parts=eng)
        a.bone("blur%d" % i, "eng%d" % i, y=24, z=5, parts=pblur)
        a.bone("prop%d" % i, "eng%d" % i, y=24, z=6, parts=prop)
    nose = a.part("nosegun")
    nose.circle(0, 0, 7, nose.rad("#3a3e36"))
    for s in (-1, 1):
        nose.rrect(s * 3 - 1.2, 2, 2.4, 16, 0.8, "#2c2c2c", sw=0.7)
    a.bone("nosegun", "body", y=90, z=7, parts=nose)
    _flash_bone(a, "nosegun", "flnose", 19, 1.2)
    for s, nm in ((-1, "flwingL"), (1, "flwingR")):
        _flash_bone(a, "body", nm, 42, 1.2, x=s * 26)

    def idle(an):
        n = int(round(an.duration / 0.1))
        for i in range(n + 1):
            for e in range(4):
                an.key("prop%d" % e, i * 0.1, rotation=i * (240 if e % 2 else -240))
        an.cycle("body", "scaleX", [1, 0.985, 1, 1.0])
        an.cycle("body", "rotation", [0, 1.2, 0, -1.2])

    mv = a.anim("move", 1.2, True)
    idle(mv)
    at = a.anim("attack", 1.2, True)
    _hide_flashes(at)
    idle(at)
    at.key("bay", 0, display=1).key("bay", 1.1, display=0)
    for i in range(8):
        _shot(at, "flnose", i * 0.15)
    for i in range(4):
        _shot(at, "flwingL" if i % 2 == 0 else "flwingR", i * 0.3 + 0.05)
    return a


# --- the robots ----------------------------------------------------------------------------
def _plate(p, pts, c, **kw):
    p.poly(pts, p.lin(c), **kw)


def _foot(p, w, h, c):
    p.rrect(-w * 0.35, -h * 0.5, w * 0.7, h * 0.7, 5, p.lin(dark(c, 0.15)))
    p.path([("M", -w / 2, 0), ("L", w / 2, 0), ("L", w / 2 + 2, h * 0.4), ("L", w * 0.25, h * 0.6),
            ("L", -w * 0.25, h * 0.6), ("L", -w / 2 - 2, h * 0.4), ("Z",)], p.lin(c))
    p.line(-w * 0.3, h * 0.35, w * 0.3, h * 0.35, dark(c, 0.4), 1.5)


def _arm_cannon(p, c, length, w, holes=2):
    p.rrect(-w / 2, -18, w, 30, 8, p.lin(c))
    p.rrect(-w / 2 + 3, 8, w - 6, length - 8, 4, p.lin(dark(c, 0.15)))
    for i in range(holes):
        x = (i - (holes - 1) / 2) * (w * 0.36)
        p.circle(x, length - 2, w * 0.14, "#151515", sw=1)
    p.line(-w / 2 + 4, -12, -w / 2 + 4, 6, light(c, 0.3), 1.5)


def jiqiren1(af):
    a = af.armature("jiqiren1", (240, 200), FOE)
    c = "#5a6068"
    feet = []
    for s in ("L", "R"):
        p = a.part("foot" + s)
        _foot(p, 44, 50, dark(c, 0.1))
        feet.append(p)
    a.bone("hips", y=-6)
    a.bone("legL", "hips", x=-52, z=0, parts=feet[0])
    a.bone("legR", "hips", x=52, z=0, parts=feet[1])
    body = a.part("body")
    body.path([("M", -72, -20), ("L", -50, -56), ("L", 50, -56), ("L", 72, -20), ("L", 64, 30), ("L", 30, 56),
               ("L", -30, 56), ("L", -64, 30), ("Z",)], body.lin(c))
    body.path([("M", -40, -44), ("L", 40, -44), ("L", 52, -14), ("L", -52, -14), ("Z",)], body.lin(dark(c, 0.2)))
    for x in (-30, -15, 0, 15, 30):
        body.line(x, -42, x, -18, dark(c, 0.45), 2)
    body.rrect(-26, 0, 52, 34, 8, body.lin(dark(c, 0.1)))
    body.line(-50, 40, 50, 40, V.RED, 3)
    a.bone("body", z=2, parts=body)
    core = a.part("core", 5)
    _glow(core, 10, "#ff2a3a")
    a.bone("core", "body", y=16, z=3, parts=core)
    head = a.part("head")
    head.rrect(-22, -16, 44, 34, 10, head.lin(light(c, 0.05)))
    head.rrect(-16, 6, 32, 8, 3, head.lin("#e02a30", 0.5))
    head.line(-10, -10, 10, -10, dark(c, 0.4), 2)
    a.bone("head", "body", y=28, z=5, parts=head)
    for s, nm in ((-1, "armL"), (1, "armR")):
        p = a.part(nm)
        p.circle(0, 0, 22, p.rad(dark(c, 0.05), 0.4))
        _arm_cannon(p, c, 58, 30, 2)
        a.bone(nm, "body", x=s * 88, y=4, z=4, parts=p)
        _flash_bone(a, nm, "fl" + nm, 60, 2.2)

    def walk(an):
        an.cycle("legL", "y", [26, 0, -26, 0])
        an.cycle("legR", "y", [-26, 0, 26, 0])
        an.cycle("body", "rotation", [-3, 0, 3, 0])
        an.cycle("body", "y", [0, 3, 0, 3])
        an.cycle("armL", "y", [-6, 0, 6, 0])
        an.cycle("armR", "y", [6, 0, -6, 0])
        an.cycle("core", "scaleX", [1, 1.2, 1, 1.2])
        an.cycle("core", "scaleY", [1, 1.2, 1, 1.2])
        an.cycle("head", "rotation", [0, 6, 0, -6])

    mv = a.anim("move", 1.6, True)
    walk(mv)
    at = a.anim("attack", 1.6, True)
    _hide_flashes(at)
    walk(at)
    for i in range(8):
        nm = "armL" if i % 2 == 0 else "armR"
        _shot(at, "fl" + nm, i * 0.2)
    return a


def jiqiren2(af):
    """A spider walker: six legs in a tripod gait round a turreted dome."""
    a = af.armature("jiqiren2", (260, 230), FOE)
    c = "#4a4254"
    legp = a.part("leg")
    legp.path([("M", -7, 0), ("L", 7, 0), ("L", 8, 52), ("L", 0, 66), ("L", -8, 52), ("Z",)], legp.lin(c))
    legp.circle(0, 52, 8, legp.rad(dark(c, 0.1)))
    legp.path([("M", -4, 58), ("L", 0, 84), ("L", 4, 58)], legp.lin(dark(c, 0.3)))
    legp.circle(0, 0, 10, legp.rad(light(c, 0.05)))
    angles = [-60, -100, -140, 60, 100, 140]
    for i, ang in enumerate(angles):
        a.bone("leg%d" % i, x=30 * math.sin(math.radians(ang)), y=30 * math.cos(math.radians(ang)),
               rot=ang, z=1, parts=legp)
    body = a.part("body")
    body.poly(V.ngon(0, 0, 62, 8, 22.5), body.lin(c))
    body.poly(V.ngon(0, 0, 48, 8, 22.5), body.lin(dark(c, 0.15)))
    for pt in V.ngon(0, 0, 55, 8, 22.5):
        body.circle(pt[0], pt[1], 2.5, dark(c, 0.5), stroke=None)
    for s in (-1, 1):
        body.rrect(s * 30 - 8, -58, 16, 14, 3, body.lin("#35303c"))
    a.bone("body", z=3, parts=body)
    dome = a.part("dome")
    dome.circle(0, 0, 32, dome.rad("#5a5266", 0.45))
    dome.circle(0, 0, 22, None, stroke=dark(c, 0.4), sw=2)
    dome.rrect(-12, -30, 24, 12, 3, dome.lin("#35303c"))
    a.bone("dome", "body", z=4, parts=dome)
    eye = [a.part("eye%d" % i, 4) for i in range(2)]
    _glow(eye[0], 9, "#ff2ad0")
    _glow(eye[1], 13, "#ff5ae0")
    a.bone("eye", "dome", y=14, z=6, parts=eye)
    for s, nm in ((-1, "gunL"), (1, "gunR")):
        g = a.part(nm)
        g.rrect(-7, -10, 14, 20, 4, g.lin("#403a48"))
        V.barrel(g, 34, 6, "#2e2a34")
        a.bone(nm, "dome", x=s * 24, y=16, z=5, parts=g)
        _flash_bone(a, nm, "fl" + nm, 38, 1.6)

    def gait(an):
        for i in range(6):
            grp = (i + (i // 3)) % 2  # alternating tripods
            sgn = 1 if i < 3 else -1
            vals = [0, 9 * sgn, 0, -9 * sgn] if grp == 0 else [0, -9 * sgn, 0, 9 * sgn]
            an.cycle("leg%d" % i, "rotation", vals)
            an.cycle("leg%d" % i, "scaleY", [1, 0.9, 1, 1.05] if grp == 0 else [1, 1.05, 1, 0.9])
        an.cycle("body", "x", [0, 2, 0, -2])
        an.cycle("dome", "rotation", [0, -10, 0, 10])

    mv = a.anim("move", 1.2, True)
    gait(mv)
    mv.cycle("eye", "scaleX", [1, 1.15, 1, 1.15])
    mv.cycle("eye", "scaleY", [1, 1.15, 1, 1.15])
    at = a.anim("attack", 1.2, True)
    _hide_flashes(at)
    gait(at)
    at.key("eye", 0, display=1).key("eye", 0.6, display=0).key("eye", 0.9, display=1)
    for i in range(6):
        _shot(at, "flgunL" if i % 2 == 0 else "flgunR", i * 0.2, "gunL" if i % 2 == 0 else "gunR", 5, 0.15)
    return a


def jiqiren3(af):
    """A brute robot: pounding fists and shoulder missile pods."""
    a = af.armature("jiqiren3", (250, 210), FOE)
    c = "#7a5a3e"
    feet = []
    for s in ("L", "R"):
        p = a.part("foot" + s)
        _foot(p, 46, 40, dark(c, 0.25))
        feet.append(p)
    a.bone("hips", y=-20)
    a.bone("legL", "hips", x=-46, z=0, parts=feet[0])
    a.bone("legR", "hips", x=46, z=0, parts=feet[1])
    body = a.part("body")
    body.path([("M", -60, -40), ("Q", 0, -64, 60, -40), ("L", 76, 10), ("Q", 60, 50, 0, 56), ("Q", -60, 50, -76, 10),
               ("Z",)], body.lin(c))
    body.path([("M", -40, -30), ("Q", 0, -46, 40, -30), ("L", 48, 4), ("Q", 0, 24, -48, 4), ("Z",)],
              body.lin(dark(c, 0.2)))
    for i in range(-3, 4):
        body.line(i * 10, -34, i * 10, 6, dark(c, 0.45), 2)
    body.rrect(-16, 30, 32, 14, 4, body.lin("#3a2a20"))
    a.bone("body", z=2, parts=body)
    head = a.part("head")
    head.rrect(-18, -12, 36, 26, 8, head.lin(light(c, 0.05)))
    head.rrect(-13, 4, 26, 6, 2, head.lin("#ff3a20", 0.5))
    a.bone("head", "body", y=36, z=5, parts=head)
    pods = []
    for i in range(2):
        p = a.part("pod%d" % i)
        p.rrect(-20, -18, 40, 36, 6, p.lin("#5a5048"))
        for x in (-10, 0, 10):
            for y in (-8, 4):
                if i == 0:
                    p.circle(x, y, 4, "#2a2a2a", sw=0.8)
                else:
                    p.circle(x, y, 4, "#2a2a2a", sw=0.8)
                    p.path([("M", x - 2.5, y - 2), ("L", x, y + 4), ("L", x + 2.5, y - 2), ("Z",)], V.RED, sw=0.6)
        pods.append(p)
    a.bone("podL", "body", x=-48, y=-30, z=4, parts=pods)
    a.bone("podR", "body", x=48, y=-30, z=4, parts=pods)
    for s, nm in ((-1, "fistL"), (1, "fistR")):
        p = a.part(nm)
        p.circle(0, -14, 18, p.rad(dark(c, 0.1), 0.4))
        p.rrect(-12, -4, 24, 30, 6, p.lin(dark(c, 0.05)))
        p.rrect(-20, 20, 40, 34, 10, p.lin("#5e5650"))
        for x in (-12, -4, 4, 12):
            p.line(x, 50, x, 42, "#2a2a2a", 2)
        a.bone(nm, "body", x=s * 90, y=4, z=4, parts=p)
        _flash_bone(a, nm, "fl" + nm, 56, 2.0)

    def stomp(an):
        an.cycle("legL", "y", [22, 0, -22, 0])
        an.cycle("legR", "y", [-22, 0, 22, 0])
        an.cycle("body", "rotation", [-4, 0, 4, 0])
        an.cycle("body", "scaleX", [1, 1.02, 1, 1.02])
        an.cycle("body", "scaleY", [1, 1.02, 1, 1.02])
        an.cycle("head", "rotation", [0, -8, 0, 8])

    mv = a.anim("move", 1.4, True)
    stomp(mv)
    mv.cycle("fistL", "y", [-8, 0, 8, 0])
    mv.cycle("fistR", "y", [8, 0, -8, 0])
    mv.cycle("fistL", "rotation", [6, 0, -6, 0])
    mv.cycle("fistR", "rotation", [6, 0, -6, 0])
    at = a.anim("attack", 1.4, True)
    _hide_flashes(at)
    stomp(at)
    at.key("podL", 0, display=1).key("podR", 0, display=1)
    for i, t0 in enumerate((0.0, 0.35, 0.7, 1.05)):
        nm = "fistL" if i % 2 == 0 else "fistR"
        at.key(nm, t0, y=0).key(nm, t0 + 0.12, y=22).key(nm, t0 + 0.3, y=0)
        _shot(at, "fl" + nm, t0 + 0.1)
    return a


def jiqiren4(af):
    """The last robot: a winged war machine with a blazing core and four gun pods."""
    a = af.armature("jiqiren4", (280, 230), FOE)
    c = "#3a3a40"
    gold = "#c89a30"
    wings = []
    for s in ("L", "R"):
        p = a.part("wing" + s)
        sg = -1 if s == "L" else 1
        p.path([("M", 0, 20), ("L", sg * 96, 46), ("L", sg * 110, 20), ("L", sg * 100, -20), ("L", sg * 70, -50),
                ("L", 0, -30), ("Z",)], p.lin(c))
        for k in range(3):
            p.path([("M", sg * (20 + k * 26), 14 + k * 6), ("L", sg * (30 + k * 26), -30 + k * 4)], None, gold, 2.5)
        p.path([("M", sg * 96, 46), ("L", sg * 110, 20)], None, V.RED, 3)
        wings.append(p)
    a.bone("wingL", x=-30, y=0, z=1, parts=wings[0])
    a.bone("wingR", x=30, y=0, z=1, parts=wings[1])
    halo = a.part("halo", 3)
    halo.circle(0, 0, 74, None, stroke="#ff2a4a", sw=3, opacity=0.7)
    for k in range(12):
        ang = math.radians(k * 30)
        halo.rect_c(74 * math.sin(ang), 74 * math.cos(ang), 6, 6, 1, "#ff6a7a", sw=0.8)
    a.bone("halo", z=2, parts=halo, opacity=180)
    body = a.part("body")
    body.path([("M", 0, 96), ("L", 44, 70), ("L", 60, 10), ("L", 50, -60), ("L", 20, -86), ("L", -20, -86),
               ("L", -50, -60), ("L", -60, 10), ("L", -44, 70), ("Z",)], body.lin(c))
    body.path([("M", 0, 80), ("L", 32, 60), ("L", 42, 10), ("L", 34, -50), ("L", -34, -50), ("L", -42, 10),
               ("L", -32, 60), ("Z",)], body.lin(dark(c, 0.2)))
    body.path([("M", 0, 96), ("L", 44, 70), ("L", 60, 10)], None, gold, 3)
    body.path([("M", 0, 96), ("L", -44, 70), ("L", -60, 10)], None, gold, 3)
    body.rrect(-14, 56, 28, 14, 4, body.lin("#ff2a3a", 0.5))
    a.bone("body", z=3, parts=body)
    core = [a.part("core%d" % i, 5) for i in range(2)]
    _glow(core[0], 16, "#ff2a4a")
    _glow(core[1], 20, "#ff7a3a")
    a.bone("core", "body", y=4, z=4, parts=core)
    for i, (x, y) in enumerate(((-90, 30), (90, 30), (-60, -40), (60, -40))):
        nm = "pod%d" % i
        p = a.part(nm)
        p.circle(0, 0, 15, p.rad("#4a4a52", 0.4))
        p.circle(0, 0, 9, None, stroke=gold, sw=2)
        for s in (-1, 1):
            p.rrect(s * 4 - 2, 4, 4, 24, 1.2, p.lin("#26262c", angle=(0, 0, 1, 0)), sw=0.9)
        a.bone(nm, "body" if i > 1 else "root", x=x, y=y, z=5, parts=p)
        _flash_bone(a, nm, "fl" + nm, 30, 1.5)

    def idle(an):
        an.cycle("halo", "rotation", [0, 90, 180, 270])
        an.key("halo", an.duration, rotation=360)
        an.cycle("wingL", "rotation", [0, -5, 0, -5])
        an.cycle("wingR", "rotation", [0, 5, 0, 5])
        an.cycle("core", "scaleX", [1, 1.18, 1, 1.18])
        an.cycle("core", "scaleY", [1, 1.18, 1, 1.18])
        an.cycle("body", "y", [0, 3, 0, 3])
        an.cycle("pod0", "rotation", [0, 12, 0, -12])
        an.cycle("pod1", "rotation", [0, -12, 0, 12])

    mv = a.anim("move", 2.0, True)
    idle(mv)
    at = a.anim("attack", 2.0, True)
    _hide_flashes(at)
    idle(at)
    at.key("core", 0, display=1).key("core", 1.9, display=0)
    for i in range(10):
        _shot(at, "flpod%d" % (i % 4), i * 0.2)
    return a


def files():
    out = []
    for i, fn in enumerate((boss1, boss2, feiji, jiqiren1, jiqiren2, jiqiren3, jiqiren4)):
        f = ArmFile("Boss%d" % (i + 1))
        fn(f)
        out.append(f)
    return out
