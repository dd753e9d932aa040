"""The enemy cast: eleven infantry and vehicle kinds ("Enemy1" .. "Enemy11"), the
prisoner cage ("Enemy1001"). Everything is drawn facing down the screen (the way
enemies come), in dark uniforms and hulls with red markings.

Rigs are written facing up and mirrored with fy = -1.
"""

import math

from . import soldier, vehicles as V
from .rig import ArmFile
from .soldier import Look
from .svg import OUTLINE, dark, light, mix
from . import weapons

FOE = -1


def _infantry():
    return [
        ("Enemy1", "shouqiangguai", Look(uniform="#5e5246", trousers="#463d35", accent="#c8242c", head="beret",
                                        headcol="#a8222a", hair="#2a2018", gear="#4a4238", pack="pack",
                                        weapon="pistol", flash="enemy", k=1.08), 0.6),
        ("Enemy2", "huo guai", Look(uniform="#4c3b36", trousers="#3a2e2a", accent="#d23a2a", head="helmet",
                                   headcol="#3a302c", gear="#3e3a34", pack="pack", weapon="rpg",
                                   wkw={"tube": "#4a4a40", "warhead": "#a82a22", "band": "#d23a2a"},
                                   flash="smoke", k=1.08, build=1.05), 0.7),
        ("Enemy6", "pen guai", Look(uniform="#433f38", trousers="#332f2a", accent="#c0302a", head="gasmask",
                                   headcol="#2c2a28", gear="#3a3630", pack="tanks", weapon="flamer",
                                   wkw={"body": "#4a4640", "pilot": "#ff5030"}, flash="fire", k=1.08,
                                   build=1.1), 0.7),
        # charcoal with a red hood: a foe at a glance, unlike the olive partner sniper
        ("Enemy8", "jujiguai", Look(uniform="#3c3a36", trousers="#2e2c2a", accent="#c8282c", head="hood",
                                   headcol="#9a2a28", gear="#2e2c2a", pack="pack", weapon="sniper",
                                   wkw={"glint": "#ff3a3a", "furniture": "#3a3a30"}, flash="enemy", k=1.08),
         0.7),
    ]


def _bomber(af):
    lk = Look(uniform="#5a3a2e", trousers="#3e2e26", accent="#d82a22", head="bandana", hair="#1e1a16",
              skin="#b88458", arms="bare", gear="#3a3a36", pack="bomb", weapon="detonator", flash="spark",
              k=1.0, build=0.95)
    a = soldier.build(af, "zibaoguai", lk, fy=FOE, size=(45, 45), walk=0.4, stride=7)
    k = lk.k
    # dynamite sticks across the chest: clearly a walking bomb
    vest = a.part("zibaoguai_vest", 1.5, k)
    for i, x in enumerate((-8, -4, 0, 4, 8)):
        vest.rrect(x - 1.8, -3, 3.6, 8, 1.2, vest.lin("#c8302a", 0.35), sw=0.8)
    vest.line(-10, 1, 10, 1, "#2a2a2a", 1.2)
    vest.rect_c(0, 1, 5, 3.5, 0.8, vest.lin("#333"), sw=0.8)
    a.bone("vest", "body", y=1 * k, z=3, parts=vest)
    sparks = [a.part("zibaoguai_spark%d" % i, 3, k) for i in range(2)]
    for i, p in enumerate(sparks):
        p.circle(0, 0, 3.6 - i, "#ffb030", stroke=None, opacity=0.6, filt=1.2)
        p.star(0, 0, 4.2 - i * 0.8, 1.4, 5, "#fff4b0", rot=36 * i, stroke=None)
    a.bone("fuse", "pack", x=1 * k, y=-33 * k, z=10, parts=sparks)
    lamp = [a.part("zibaoguai_lamp%d" % i, 3, k) for i in range(2)]
    V.light_blink(lamp[0], 0, 0, 1.8, on=True)
    V.light_blink(lamp[1], 0, 0, 1.8, on=False)
    a.bone("lamp", "pack", y=-13 * k, x=0, z=10, parts=lamp)
    mv, at = a.anims
    for an, rate in ((mv, 0.2), (at, 0.1)):
        t = 0.0
        i = 0
        while t < an.duration - 1e-6:
            an.key("fuse", t, display=i % 2, scaleX=1.0 + 0.25 * (i % 2), scaleY=1.0 + 0.25 * (i % 2))
            an.key("lamp", t, display=(i // 1) % 2)
            t += rate / 2 if an is at else rate
            i += 1
        an.key("fuse", an.duration, display=0, scaleX=1.0, scaleY=1.0)
    return a


def _jeep(af):
    a = af.armature("chedongzuo", (72, 100), FOE)
    k = 1.0
    wheels = []
    for ph in range(3):
        p = a.part("wheel%d" % ph)
        V.wheel(p, 11, 20, ph / 3.0)
        wheels.append(p)
    hull = a.part("hull")
    c = "#5a5444"
    hull.path([("M", -25, -42), ("L", 25, -42), ("Q", 29, -40, 29, -34), ("L", 28, 28), ("Q", 26, 44, 12, 46),
               ("L", -12, 46), ("Q", -26, 44, -28, 28), ("L", -29, -34), ("Q", -29, -40, -25, -42), ("Z",)],
              hull.lin(c))
    hull.path([("M", -20, 40), ("L", 20, 40), ("L", 22, 22), ("L", -22, 22), ("Z",)], hull.lin(light(c, 0.08)))
    for x in (-12, -6, 0, 6, 12):
        hull.line(x, 40, x, 36, dark(c, 0.35), 1)                   # grille on the bonnet
    hull.rrect(-24, 14, 48, 6, 2, hull.lin("#6a8aa0", 0.4))          # windscreen
    hull.rrect(-22, -38, 44, 48, 4, hull.lin(dark(c, 0.35)))         # open bed
    hull.rect_c(-13, 2, 14, 12, 2, hull.lin("#3a342c"))              # seats
    hull.rect_c(13, 2, 14, 12, 2, hull.lin("#3a342c"))
    hull.rrect(-20, -37, 12, 10, 1.5, hull.lin("#5c5a3a"))           # ammo crates
    hull.rrect(9, -37, 11, 8, 1.5, hull.lin("#5c5a3a"))
    hull.rect_c(0, 30, 12, 6, 1, V.RED, sw=0.9)                      # red marking
    for s in (-1, 1):
        hull.circle(s * 20, 44, 2.4, "#ffe9a0", sw=0.8)              # headlights
    a.bone("hull", z=2, parts=hull)
    for i, (x, y) in enumerate(((-29, 28), (29, 28), (-29, -28), (29, -28))):
        a.bone("wheel%d" % i, x=x, y=y, z=1, parts=wheels if i == 0 else _copy_wheels(a, wheels, i))
    ring = a.part("ring")
    ring.circle(0, 0, 11, ring.lin("#3a3a36"))
    ring.circle(0, 0, 7, ring.rad("#2a2a2a"))
    a.bone("ring", "hull", y=-14, z=3, parts=ring)
    gunner = a.part("gunner")
    gunner.ellipse(0, -1, 11, 7, gunner.lin("#4c4038"))
    gunner.circle(0, 0, 6.2, gunner.rad("#3a2e2a", 0.45))
    gunner.line(-5, 1, 5, 1, V.RED, 1.6)
    a.bone("gunner", "ring", y=-3, z=4, parts=gunner)
    gun = a.part("gun")
    gun.rrect(-3.4, -4, 6.8, 12, 1.5, gun.lin("#3e3e3e"))
    V.barrel(gun, 26, 3.2)
    gun.rrect(-9, 0, 6, 6, 1, gun.lin("#5c5a3a"), sw=0.9)
    a.bone("gun", "ring", y=4, z=5, parts=gun)
    fl = [a.part("flash%d" % i, 2) for i in range(2)]
    weapons.enemy_flash(fl[0], 1.1, 0)
    weapons.enemy_flash(fl[1], 1.1, 1)
    a.bone("flash", "gun", y=30, z=9, parts=fl, display=-1)

    def roll(an):
        n = int(round(an.duration / 0.05))
        for i in range(n + 1):
            for w in range(4):
                an.key("wheel%d" % w, i * 0.05, display=i % 3)
        an.cycle("hull", "scaleX", [1.0, 1.012, 1.0, 1.008])
        an.cycle("hull", "scaleY", [1.0, 1.012, 1.0, 1.008])
        an.cycle("ring", "rotation", [-6, 0, 6, 0])

    mv = a.anim("move", 0.6, True)
    roll(mv)
    at = a.anim("attack", 0.6, True)
    roll(at)
    for t0 in (0.0, 0.15, 0.3, 0.45):
        at.key("gun", t0, y=-3)
        at.key("gun", t0 + 0.07, y=0)
        at.key("flash", t0, display=(int(t0 / 0.15)) % 2)
        at.key("flash", t0 + 0.06, display=-1)
    at.key("gun", 0.6, y=-3)
    return a


def _copy_wheels(a, wheels, i):
    # every wheel bone needs its own frames only if they differ; the frames are shared by name
    return wheels


def _tank(af):
    a = af.armature("tanke", (92, 112), FOE)
    treads = []
    for ph in range(3):
        p = a.part("tread%d" % ph)
        V.tread(p, 19, 104, ph / 3.0)
        treads.append(p)
    a.bone("treadL", x=-33, z=1, parts=treads)
    a.bone("treadR", x=33, z=1, parts=treads)
    hull = a.part("hull")
    c = "#585a48"
    hull.path([("M", -26, -50), ("L", 26, -50), ("L", 28, -44), ("L", 28, 44), ("L", 22, 52), ("L", -22, 52),
               ("L", -28, 44), ("L", -28, -44), ("Z",)], hull.lin(c))
    hull.path([("M", -22, 46), ("L", 22, 46), ("L", 18, 51), ("L", -18, 51), ("Z",)], hull.lin(light(c, 0.1)), sw=0.9)
    hull.rrect(-20, -47, 40, 10, 2, hull.lin(dark(c, 0.25)))            # engine deck
    for x in (-14, -7, 0, 7, 14):
        hull.line(x, -45, x, -39, dark(c, 0.5), 1.2)
    hull.rect_c(-18, 36, 8, 8, 1.5, hull.lin("#4a4a3a"), sw=0.9)        # tool boxes
    hull.rect_c(18, 36, 8, 8, 1.5, hull.lin("#4a4a3a"), sw=0.9)
    for s in (-1, 1):
        hull.rrect(s * 28 - (3 if s > 0 else 0), -44, 3, 88, 1, dark(c, 0.3), sw=0.6)  # fenders
    V.red_star(hull, 0, -30, 5)
    a.bone("hull", z=2, parts=hull)
    smoke = [a.part("smoke%d" % i, 2) for i in range(2)]
    V.smoke_puff(smoke[0], 6)
    V.smoke_puff(smoke[1], 8, "#6e6a62")
    a.bone("smoke", "hull", x=14, y=-54, z=1, parts=smoke, opacity=0)
    tur = a.part("turret")
    tc = "#62644e"
    tur.path([("M", -16, -18), ("L", 16, -18), ("L", 21, -6), ("L", 19, 12), ("L", 10, 20), ("L", -10, 20),
              ("L", -19, 12), ("L", -21, -6), ("Z",)], tur.lin(tc))
    # commander's cupola and loader's hatch both on the left rear, the stowage bin on the right:
    # lopsided on purpose, so the turret never reads as a face
    tur.circle(-9, -9, 6, tur.rad("#4e503e"))
    for i in range(6):
        ang = i * 60
        tur.rect_c(-9 + 6.5 * math.sin(math.radians(ang)), -9 + 6.5 * math.cos(math.radians(ang)), 1.6, 1.6, 0.4,
                   "#2e3026", sw=0.4)
    tur.rrect(-13, 2, 8, 6, 1.5, tur.lin("#3c3e30"), sw=0.9)
    tur.rrect(6, -15, 12, 20, 2, tur.lin(dark(tc, 0.18)), sw=0.9)
    for y in (-11, -6, -1):
        tur.line(7.5, y, 16.5, y, dark(tc, 0.4), 0.9)
    tur.path([("M", 19, -4), ("L", 21, -4), ("L", 19.5, 10), ("L", 17.5, 10), ("Z",)], V.RED, sw=0.6)
    a.bone("turret", "hull", y=-2, z=4, parts=tur)
    brl = a.part("barrel")
    tur_mantlet = brl
    tur_mantlet.rrect(-5.5, -2, 11, 8, 2, brl.lin("#4c4e3e"))
    V.barrel(brl, 40, 5.2, "#45463a")
    a.bone("barrel", "turret", y=18, z=3, parts=brl)
    fl = [a.part("flash%d" % i, 2) for i in range(2)]
    weapons.enemy_flash(fl[0], 1.8, 0)
    weapons.enemy_flash(fl[1], 1.8, 1)
    a.bone("flash", "barrel", y=44, z=9, parts=fl, display=-1)

    def drive(an, rate=0.08):
        n = int(round(an.duration / rate))
        for i in range(n + 1):
            an.key("treadL", i * rate, display=i % 3)
            an.key("treadR", i * rate, display=i % 3)
        an.cycle("hull", "y", [0, 0.6, 0, 0.6])
        an.key("smoke", 0, opacity=0, scaleX=0.6, scaleY=0.6, y=0, display=0)
        an.key("smoke", 0.1, opacity=170)
        an.key("smoke", an.duration * 0.5, opacity=0, scaleX=1.5, scaleY=1.5, y=-12, display=1)
        an.key("smoke", an.duration, opacity=0, scaleX=0.6, scaleY=0.6, y=0)

    mv = a.anim("move", 0.96, True)
    drive(mv)
    mv.cycle("turret", "rotation", [0, -5, 0, 5])
    at = a.anim("attack", 0.96, True)
    drive(at)
    at.key("barrel", 0, y=-8)
    at.key("barrel", 0.25, y=0)
    at.key("hull", 0, y=-2)
    at.key("hull", 0.2, y=0)
    at.key("flash", 0, display=0, scaleX=1, scaleY=1)
    at.key("flash", 0.05, display=1, scaleX=1.2, scaleY=1.3)
    at.key("flash", 0.11, display=-1)
    return a


def _turret_base(p, r, c="#6e6a5e"):
    p.poly(V.octagon(0, 0, r), p.lin(c, 0.25))
    p.poly(V.octagon(0, 0, r - 6), p.lin(dark(c, 0.2), 0.2))
    for pt in V.octagon(0, 0, r - 3):
        p.circle(pt[0], pt[1], 1.4, dark(c, 0.45), stroke=None)


def _paota(af):
    a = af.armature("paota", (80, 80), FOE)
    base = a.part("base")
    # sandbag ring around a concrete pad
    for i in range(12):
        ang = i * math.pi / 6
        base.ellipse(36 * math.sin(ang), 36 * math.cos(ang), 8, 6, base.lin("#9a8a62", 0.25), sw=1)
    _turret_base(base, 31)
    a.bone("base", z=1, parts=base)
    head = a.part("head")
    # hatch off to the left, a red band down the right: no pair of eyes over a mouth
    head.circle(0, 0, 17, head.rad("#5a5c4c", 0.4))
    head.circle(0, 0, 11.5, None, stroke=dark("#5a5c4c", 0.35), sw=1.2)
    head.rect_c(-5, -2, 9, 10, 2, head.lin("#44463a"), sw=0.9)
    head.line(-9, -5, -1, -5, dark("#44463a", 0.4), 0.9)
    head.path([("M", 13.5, -8), ("Q", 16.5, 0, 13.5, 8), ("L", 10.5, 7), ("Q", 13, 0, 10.5, -7), ("Z",)], V.RED,
              sw=0.7)
    a.bone("head", "base", z=3, parts=head)
    brl = a.part("barrel")
    brl.rrect(-6, -2, 12, 8, 2, brl.lin("#4a4c3e"))
    V.barrel(brl, 30, 6, "#3e4036")
    a.bone("barrel", "head", y=13, z=2, parts=brl)
    lamp = [a.part("lamp%d" % i, 3) for i in range(2)]
    V.light_blink(lamp[0], 0, 0, 2.2, on=True)
    V.light_blink(lamp[1], 0, 0, 2.2, on=False)
    a.bone("lamp", "head", x=0, y=-14, z=4, parts=lamp)
    fl = [a.part("flash%d" % i, 2) for i in range(2)]
    weapons.enemy_flash(fl[0], 1.5, 0)
    weapons.enemy_flash(fl[1], 1.5, 1)
    a.bone("flash", "barrel", y=34, z=9, parts=fl, display=-1)
    mv = a.anim("move", 1.6, True)
    mv.cycle("head", "rotation", [0, -14, 0, 14])
    mv.key("lamp", 0, display=0).key("lamp", 0.8, display=1)
    at = a.anim("attack", 0.8, True)
    at.key("lamp", 0, display=0).key("lamp", 0.2, display=1).key("lamp", 0.4, display=0).key("lamp", 0.6, display=1)
    at.key("barrel", 0, y=-7).key("barrel", 0.25, y=0)
    at.key("head", 0, scaleX=0.97, scaleY=0.97).key("head", 0.15, scaleX=1, scaleY=1)
    at.key("flash", 0, display=0).key("flash", 0.06, display=1).key("flash", 0.12, display=-1)
    return a


def _paota2(af):
    a = af.armature("paota2", (96, 96), FOE)
    base = a.part("base")
    c = "#66645a"
    base.rrect(-42, -42, 84, 84, 8, base.lin(c, 0.25))
    base.rrect(-34, -34, 68, 68, 6, base.lin(dark(c, 0.2)))
    for x in (-36, 36):
        for y in (-36, 36):
            base.circle(x, y, 2.4, dark(c, 0.5), stroke=None)
    for i in range(-3, 4):
        base.path([("M", i * 10 - 4, -42), ("L", i * 10 + 4, -42), ("L", i * 10 + 8, -37), ("L", i * 10, -37),
                   ("Z",)], "#d8b02a" if i % 2 else "#2a2a2a", stroke=None)
    a.bone("base", z=1, parts=base)
    lamps = [a.part("lamp%d" % i, 3) for i in range(2)]
    V.light_blink(lamps[0], 0, 0, 2.2, on=True)
    V.light_blink(lamps[1], 0, 0, 2.2, on=False)
    a.bone("lampL", "base", x=-36, y=36, z=2, parts=lamps)
    a.bone("lampR", "base", x=36, y=36, z=2, parts=lamps, display=1)
    # A twin-gun mount on a turntable: the wide gun cradle across the ring carries both
    # barrels, ammunition boxes hang off its sides, the gunner's hatch sits off to the
    # rear right. Nothing round pairs up above a line, so it never reads as a face.
    head = a.part("head")
    hc = "#54584a"
    head.circle(0, -2, 24, head.lin(dark(hc, 0.12)))                      # turntable ring
    for i in range(10):
        ang = math.radians(i * 36 + 18)
        head.circle(21 * math.sin(ang), -2 + 21 * math.cos(ang), 1.1, dark(hc, 0.5), stroke=None)
    head.path([("M", -20, 4), ("L", 20, 4), ("L", 22, 16), ("L", 14, 22), ("L", -14, 22), ("L", -22, 16),
               ("Z",)], head.lin(hc))                                      # gun cradle
    head.rrect(-4, 6, 8, 14, 1.5, head.lin(dark(hc, 0.2)), sw=0.9)           # sight between the guns
    for s in (-1, 1):                                                     # ammunition boxes and feed belts
        head.rect_c(s * 27, 8, 9, 16, 1.5, head.lin("#5e5a3a"), sw=0.9)
        for y in (3, 7, 11):
            head.line(s * 27 - 3, y, s * 27 + 3, y, dark("#5e5a3a", 0.4), 0.8)
        head.path([("M", s * 22.5, 12), ("L", s * 19, 14)], None, "#b08a3a", 2.2)
    head.rrect(-16, -20, 22, 16, 3, head.lin(dark(hc, 0.08)), sw=1)        # the gunner's station
    head.rect_c(10, -14, 10, 8, 2, head.lin("#3c3e32"), sw=0.9)            # hatch, off to the right
    head.line(6, -14, 14, -14, dark(hc, 0.5), 0.9)
    head.path([("M", -16, -8), ("L", -6, -8), ("L", -8, -4), ("L", -16, -4), ("Z",)], V.RED, sw=0.6)
    a.bone("head", "base", z=3, parts=head)
    for s, nm in ((-1, "barrelL"), (1, "barrelR")):
        b = a.part(nm)
        # each gun runs from the breech on the ring to the muzzle, where the old one was
        b.rrect(-5, -2, 10, 12, 2, b.lin("#43463a"))
        V.barrel(b, 46, 4.6, "#3a3c33")
        b.rrect(-3.9, 12, 7.8, 16, 1.5, b.lin("#4a4c40"), sw=0.9)          # cooling jacket
        for y in (15, 19, 23):
            b.line(-3.9, y, 3.9, y, "#2e3028", 0.8)
        a.bone(nm, "head", x=s * 10, y=6, z=4, parts=b)
        fl = [a.part("flash%s%d" % (nm, i), 2) for i in range(2)]
        weapons.enemy_flash(fl[0], 1.5, 0)
        weapons.enemy_flash(fl[1], 1.5, 1)
        a.bone("flash" + nm[-1], nm, y=50, z=9, parts=fl, display=-1)
    mv = a.anim("move", 2.0, True)
    mv.cycle("head", "rotation", [0, 10, 0, -10])
    mv.key("lampL", 0, display=0).key("lampL", 0.5, display=1).key("lampL", 1.0, display=0).key("lampL", 1.5, display=1)
    mv.key("lampR", 0, display=1).key("lampR", 0.5, display=0).key("lampR", 1.0, display=1).key("lampR", 1.5, display=0)
    at = a.anim("attack", 0.5, True)
    at.key("barrelL", 0, y=-7).key("barrelL", 0.2, y=0)
    at.key("barrelR", 0.25, y=0).key("barrelR", 0.26, y=-7).key("barrelR", 0.45, y=0)
    at.key("barrelR", 0, y=0)
    at.key("flashL", 0, display=0).key("flashL", 0.06, display=1).key("flashL", 0.12, display=-1)
    at.key("flashR", 0, display=-1).key("flashR", 0.25, display=0).key("flashR", 0.31, display=1)
    at.key("flashR", 0.37, display=-1)
    at.key("lampL", 0, display=0).key("lampL", 0.125, display=1).key("lampL", 0.25, display=0)
    at.key("lampL", 0.375, display=1)
    at.key("lampR", 0, display=1).key("lampR", 0.125, display=0).key("lampR", 0.25, display=1)
    at.key("lampR", 0.375, display=0)
    return a


def _mech(af):
    """paotaguai: a walking cannon mech."""
    a = af.armature("paotaguai", (90, 92), FOE, k=1.2)
    feet = []
    for s in ("L", "R"):
        p = a.part("foot" + s)
        p.rrect(-5, -12, 10, 16, 3, p.lin("#4a4a42"))
        p.path([("M", -8, 2), ("L", 8, 2), ("L", 9, 12), ("Q", 0, 17, -9, 12), ("Z",)], p.lin("#3c3c36"))
        p.line(-5, 9, 5, 9, "#6a6a60", 1)
        feet.append(p)
    a.bone("hips", y=-2)
    a.bone("legL", "hips", x=-20, z=0, parts=feet[0])
    a.bone("legR", "hips", x=20, z=0, parts=feet[1])
    body = a.part("body")
    c = "#5c5446"
    body.path([("M", -24, -14), ("L", 24, -14), ("L", 27, 6), ("L", 18, 18), ("L", -18, 18), ("L", -27, 6), ("Z",)],
              body.lin(c))
    for i in range(-2, 3):
        body.path([("M", i * 8 - 3, -14), ("L", i * 8 + 3, -14), ("L", i * 8 + 6, -9), ("L", i * 8, -9), ("Z",)],
                  "#d8b02a" if i % 2 == 0 else "#2a2a2a", stroke=None)
    body.rrect(-10, -4, 20, 14, 4, body.lin("#3e3a32"))                 # cockpit
    body.rrect(-7, 4, 14, 5, 2, body.lin("#e0403a", 0.5), sw=0.9)       # red visor slit
    body.rect_c(-16, 4, 6, 10, 1.5, body.lin(dark(c, 0.2)), sw=0.9)
    a.bone("body", z=2, parts=body)
    arm = a.part("armL")
    arm.rrect(-6, -8, 12, 16, 3, arm.lin("#4a4640"))
    arm.rrect(-3, 6, 6, 10, 1.5, arm.lin("#3a3a36"))
    arm.rect_c(0, 15, 9, 4, 1, arm.lin("#55524a"), sw=0.9)
    a.bone("armL", "body", x=-30, y=2, z=3, parts=arm)
    can = a.part("cannon")
    can.rrect(-9, -10, 18, 20, 4, can.lin("#56524a"))
    V.barrel(can, 30, 8, "#3c3c36")
    can.circle(0, -2, 4, can.rad("#2a2a2a"))
    a.bone("cannon", "body", x=30, y=0, z=3, parts=can)
    fl = [a.part("flash%d" % i, 2) for i in range(2)]
    weapons.enemy_flash(fl[0], 1.7, 0)
    weapons.enemy_flash(fl[1], 1.7, 1)
    a.bone("flash", "cannon", y=34, z=9, parts=fl, display=-1)

    def walk(an):
        an.cycle("legL", "y", [14, 0, -14, 0])
        an.cycle("legR", "y", [-14, 0, 14, 0])
        an.cycle("body", "rotation", [-3, 0, 3, 0])
        an.cycle("body", "y", [0, 1.5, 0, 1.5])
        an.cycle("armL", "y", [-3, 0, 3, 0])

    mv = a.anim("move", 1.0, True)
    walk(mv)
    at = a.anim("attack", 1.0, True)
    walk(at)
    for t0 in (0.0, 0.5):
        at.key("cannon", t0, y=-7).key("cannon", t0 + 0.2, y=0)
        at.key("flash", t0, display=0).key("flash", t0 + 0.06, display=1).key("flash", t0 + 0.12, display=-1)
    at.key("cannon", 1.0, y=-7)
    return a


def _heli(af):
    a = af.armature("zhishengji", (100, 110), FOE)
    body = a.part("body")
    c = "#55584a"
    body.path([("M", -4, -58), ("L", 4, -58), ("L", 5, -14), ("L", 14, -6), ("Q", 17, 14, 12, 28),
               ("Q", 0, 42, -12, 28), ("Q", -17, 14, -14, -6), ("L", -5, -14), ("Z",)], body.lin(c))
    body.path([("M", -9, 20), ("Q", 0, 36, 9, 20), ("Q", 0, 26, -9, 20), ("Z",)], body.lin("#7aa0b8", 0.45), sw=1)
    body.path([("M", -10, 12), ("Q", 0, 18, 10, 12), ("L", 9, 20), ("Q", 0, 25, -9, 20), ("Z",)],
              body.lin("#8ab0c4", 0.4), sw=1)
    body.rrect(-16, -60, 32, 6, 2, body.lin(dark(c, 0.1)))              # tail plane
    body.rrect(-30, 0, 60, 7, 2.5, body.lin(dark(c, 0.15)))             # stub wings
    for s in (-1, 1):
        body.rrect(s * 26 - 4, -4, 8, 16, 3, body.lin("#3c3c34"))       # rocket pods
        for dx in (-1.8, 1.8):
            body.circle(s * 26 + dx, 10, 1.3, "#1a1a1a", stroke=None)
    body.rect_c(0, -30, 5, 7, 1, V.RED, sw=0.8)
    body.circle(0, -2, 6, body.rad(dark(c, 0.2)), sw=1)
    a.bone("body", z=2, parts=body)
    blur = a.part("rotor_blur")
    V.rotor_blur(blur, 48)
    a.bone("rotorblur", "body", y=2, z=5, parts=blur)
    rot = a.part("rotor")
    V.rotor(rot, 48, 3, width=5)
    # three blades, one across the boom at rest: no blade hides along the tail
    a.bone("rotor", "body", y=2, z=6, rot=90, parts=rot)
    tail = a.part("tailrotor")
    tail.rrect(-1.5, -11, 3, 22, 1, "#2c2c2c", sw=0.7)
    tail.circle(0, 0, 2, "#777", sw=0.7)
    a.bone("tailrotor", "body", x=6, y=-54, z=3, parts=tail)
    for s, nm in ((-1, "flashL"), (1, "flashR")):
        fl = [a.part("%s%d" % (nm, i), 2) for i in range(2)]
        weapons.enemy_flash(fl[0], 1.0, 0)
        weapons.enemy_flash(fl[1], 1.0, 1)
        a.bone(nm, "body", x=s * 26, y=13, z=9, parts=fl, display=-1)

    def spin(an):
        n = int(round(an.duration / 0.16))
        for i in range(n + 1):
            an.key("rotor", i * 0.16, rotation=360 * i)
        m = int(round(an.duration / 0.04))
        for i in range(m + 1):
            an.key("tailrotor", i * 0.04, scaleY=1.0 if i % 2 == 0 else 0.25)
        an.cycle("body", "rotation", [0, 1.5, 0, -1.5])
        an.cycle("body", "x", [0, 1.0, 0, -1.0])

    mv = a.anim("move", 0.96, True)
    spin(mv)
    at = a.anim("attack", 0.96, True)
    spin(at)
    for i in range(4):
        t0 = i * 0.24
        nm = "flashL" if i % 2 == 0 else "flashR"
        at.key(nm, t0, display=0).key(nm, t0 + 0.06, display=1).key(nm, t0 + 0.12, display=-1)
    at.key("flashR", 0, display=-1)
    return a


def _cage(af):
    """laolong: a prisoner in a wooden cage, waving for help; the gold padlock marks the reward."""
    a = af.armature("laolong", (56, 56), 1)
    floor = a.part("floor")
    floor.rrect(-26, -26, 52, 52, 4, floor.lin("#7a5a36", 0.25))
    for y in (-16, -6, 4, 14):
        floor.line(-24, y, 24, y, "#5a3e22", 1.1)
    floor.circle(0, 0, 30, None, stroke="#5ee0ff", sw=1.5, opacity=0.0)
    a.bone("floor", z=0, parts=floor)
    # the prisoner (friend colours), facing down towards the squad
    pb = a.part("p_body", 1.5)
    pb.path([("M", -11, 2), ("Q", -12, -5, -7, -6.5), ("L", 7, -6.5), ("Q", 12, -5, 11, 2),
             ("Q", 9, 7, 0, 7), ("Q", -9, 7, -11, 2), ("Z",)], pb.lin("#4f6e96"))
    pb.rrect(-3, -5, 6, 3, 1, "#e8a23a", sw=0.7)
    a.bone("prisoner", z=2)
    a.bone("p_body", "prisoner", z=2, parts=pb)
    for s, nm in ((-1, "p_armL"), (1, "p_armR")):
        p = a.part(nm)
        p.path([("M", 0, 0), ("L", s * 4, 11)], None, OUTLINE, 5.4)
        p.path([("M", 0, 0), ("L", s * 4, 11)], None, "#4f6e96", 3.6)
        p.circle(s * 4, 11, 2.5, p.rad("#e0b088"), sw=1)
        a.bone(nm, "p_body", x=s * 9, y=1, z=3, rot=s * 20, parts=p)
    ph = a.part("p_head")
    ph.circle(0, 0, 6.4, ph.rad("#4a3020", 0.35))
    ph.path([("M", -5.8, -2), ("Q", 0, -8, 5.8, -2), ("Q", 0, -4, -5.8, -2), ("Z",)], "#e0b088", sw=0.8)
    a.bone("p_head", "p_body", y=-0.5, z=4, parts=ph)
    bars = a.part("bars")
    wood = "#8a6238"
    for x in (-15, -5, 5, 15):
        bars.rrect(x - 1.6, -26, 3.2, 52, 1.2, bars.lin("#6a6a60", 0.35, angle=(0, 0, 1, 0)), sw=0.9)
    for rect in ((-28, -28, 56, 6), (-28, 22, 56, 6), (-28, -28, 6, 56), (22, -28, 6, 56)):
        bars.rrect(rect[0], rect[1], rect[2], rect[3], 1.5, bars.lin(wood, 0.3))
    for x in (-25, 25):
        for y in (-25, 25):
            bars.circle(x, y, 1.6, "#3a3a36", stroke=None)
    a.bone("bars", z=6, parts=bars)
    lock = a.part("lock")
    lock.path([("M", -3, 2), ("Q", -3, 7, 0, 7), ("Q", 3, 7, 3, 2)], None, "#8a8a8a", 1.6)
    lock.rrect(-4.5, -4, 9, 7, 1.5, lock.lin("#f0c040", 0.45))
    lock.circle(0, -0.5, 1.1, "#5a4010", stroke=None)
    a.bone("lock", "bars", y=-27, z=7, parts=lock)
    an = a.anim("move", 1.2, False)
    an.key("bars", 0, x=0, rotation=0).key("bars", 0.1, x=-1.5, rotation=-2).key("bars", 0.2, x=1.5, rotation=2)
    an.key("bars", 0.3, x=-1, rotation=-1.5).key("bars", 0.4, x=1, rotation=1).key("bars", 0.55, x=0, rotation=0)
    an.key("lock", 0, rotation=0).key("lock", 0.15, rotation=25).key("lock", 0.35, rotation=-20)
    an.key("lock", 0.6, rotation=10).key("lock", 0.85, rotation=0)
    an.key("prisoner", 0, scaleX=1, scaleY=1).key("prisoner", 0.15, scaleX=1.14, scaleY=1.14)
    an.key("prisoner", 0.3, scaleX=1, scaleY=1).key("prisoner", 0.5, scaleX=1.12, scaleY=1.12)
    an.key("prisoner", 0.65, scaleX=1, scaleY=1)
    for nm, s in (("p_armL", -1), ("p_armR", 1)):
        an.key(nm, 0, rotation=0)
        for i, t in enumerate((0.15, 0.3, 0.45, 0.6, 0.75, 0.9)):
            an.key(nm, t, rotation=s * (35 if i % 2 == 0 else -10))
        an.key(nm, 1.2, rotation=0)
    an.key("p_head", 0, rotation=0).key("p_head", 0.4, rotation=-15).key("p_head", 0.8, rotation=15)
    an.key("p_head", 1.2, rotation=0)
    return a


def files():
    out = []
    for stem, name, lk, walk in _infantry():
        f = ArmFile(stem)
        soldier.build(f, name, lk, fy=FOE, size=(50, 50), walk=walk)
        out.append(f)
    for stem, fn in (("Enemy3", _jeep), ("Enemy4", _tank), ("Enemy5", _paota), ("Enemy7", _bomber),
                     ("Enemy9", _heli), ("Enemy10", _paota2), ("Enemy11", _mech), ("Enemy1001", _cage)):
        f = ArmFile(stem)
        fn(f)
        out.append(f)
    out.sort(key=lambda f: f.stem)
    return out
