"""The foot-soldier rig shared by heroes, partners and enemy infantry.

Seen from above, facing up: two boots that step out in front of and behind the
torso, the torso with its pack, two arms reaching to the weapon held on the centre
line, and the head on top. Enemies use the same rig mirrored (facing down).

Bones: root > hips > legL, legR; root > body > pack, armL, armR, gun > flash; body > head.
Animation 0 "move": a walk (boots alternate, shoulders sway, the body bobs).
Animation 1 "attack": the walk with two shots (recoil, flash switching on).
"""

import math

from . import weapons
from .svg import OUTLINE, dark, light, mix


class Look:
    def __init__(self, **kw):
        self.skin = "#d9a877"
        self.uniform = "#4f6b52"
        self.trousers = None
        self.boots = "#2f2a24"
        self.gear = "#6b6446"
        self.accent = "#e0a030"
        self.head = "helmet"      # helmet, bandana, bald, beret, hood, mohawk, visor, ponytail, gasmask, cap
        self.headcol = "#56643f"
        self.hair = "#3a2a1c"
        self.build = 1.0          # shoulder width factor
        self.arms = "sleeve"      # sleeve or bare
        self.gloves = None
        self.weapon = "rifle"
        self.wkw = {}
        self.pack = "pack"        # pack, tanks, radio, bomb, none, ghillie, plates, coil
        self.pads = False         # shoulder pads
        self.k = 1.0
        self.flash = "friend"
        self.gunscale = 1.0       # the squad's guns are drawn larger so the weapon reads at battle scale
        self.marker = None        # team ring colour on the ground (the squad); None for foes
        self.rim = None           # cool rim light along the shoulders (the squad)
        for key, v in kw.items():
            if not hasattr(self, key):
                raise AttributeError(key)
            setattr(self, key, v)
        if self.trousers is None:
            self.trousers = dark(self.uniform, 0.15)


def _leg(p, lk, side):
    # a boot centred on the bone (toe forward) under a short trouser cuff
    p.rrect(-4, -8, 8, 9, 3.5, p.lin(lk.trousers))
    p.path([("M", -3.8, -5), ("L", -3.6, 4), ("Q", 0, 8.5, 3.6, 4), ("L", 3.8, -5), ("Q", 0, -7.5, -3.8, -5), ("Z",)],
           p.lin(lk.boots, 0.35))
    p.line(-2.2, 2.5, 2.2, 2.5, light(lk.boots, 0.3), 0.9)
    p.line(-2.6, -4.6, 2.6, -4.6, light(lk.boots, 0.2), 0.9)


def _torso(p, lk):
    b = lk.build
    w = 17 * b
    # shoulders and chest as one rounded slab, slightly wider at the front
    p.path([("M", -w, -1.5), ("Q", -w - 1, 5.5, -w + 5, 7.5), ("L", w - 5, 7.5), ("Q", w + 1, 5.5, w, -1.5),
            ("Q", w - 2, -7.5, 0, -8), ("Q", -w + 2, -7.5, -w, -1.5), ("Z",)], p.lin(lk.uniform))
    # webbing / vest detail
    p.path([("M", -w + 5, 7), ("Q", -3, 2, -5, -7)], None, dark(lk.uniform, 0.35), 1.4)
    p.path([("M", w - 5, 7), ("Q", 3, 2, 5, -7)], None, dark(lk.uniform, 0.35), 1.4)
    p.rrect(-4, 3.5, 8, 3.5, 1, lk.accent, sw=0.8)
    if lk.pack == "bandolier":
        # two belts of shells crossing the chest
        for s in (-1, 1):
            p.path([("M", s * (w - 3), 6.5), ("L", -s * (w - 6), -6.5)], None, OUTLINE, 3.6)
            p.path([("M", s * (w - 3), 6.5), ("L", -s * (w - 6), -6.5)], None, "#6a4a26", 2.4)
            for i in range(1, 5):
                t = i / 5.0
                x = s * (w - 3) + (-s * (w - 6) - s * (w - 3)) * t
                y = 6.5 - 13 * t
                p.circle(x, y, 0.9, "#e8b040", stroke=None)
    if lk.rim:
        # rim light on the leading edge of the shoulders: friend colour at a glance
        p.path([("M", -w + 0.6, -1.5), ("Q", -w - 0.4, 5, -w + 5, 7)], None, lk.rim, 1.6, opacity=0.95)
        p.path([("M", w - 0.6, -1.5), ("Q", w + 0.4, 5, w - 5, 7)], None, lk.rim, 1.6, opacity=0.95)
        p.path([("M", -w + 5.5, 7.1), ("L", w - 5.5, 7.1)], None, lk.rim, 1.1, opacity=0.7)
    if lk.pads:
        for s in (-1, 1):
            p.ellipse(s * (w - 2.5), 1.5, 5.5 * b, 6, p.lin(mix(lk.gear, "#8a8a8a", 0.2)))


def _pack(p, lk):
    b = lk.build
    if lk.pack == "pack":
        p.rrect(-8 * b, -14, 16 * b, 11, 3, p.lin(lk.gear))
        p.line(-5 * b, -11.5, 5 * b, -11.5, dark(lk.gear, 0.3), 1)
        p.rrect(-3, -15.5, 6, 3, 1, p.lin(dark(lk.gear, 0.2)), sw=0.8)
    elif lk.pack == "radio":
        p.rrect(-8, -14, 16, 11, 2, p.lin(lk.gear))
        p.line(5, -12, 8, 2, "#222", 1.2)
        p.circle(8, 2, 1, "#e03030", stroke=None)
    elif lk.pack == "tanks":
        for s in (-1, 1):
            p.rrect(s * 5.5 - 4.5, -19, 9, 17, 4.5, p.lin(lk.accent, 0.4))
            p.line(s * 5.5 - 3, -9, s * 5.5 + 3, -9, dark(lk.accent, 0.4), 1.2)
        p.rect_c(0, -10, 6, 3, 1, p.lin("#555"), sw=0.8)
    elif lk.pack == "bomb":
        p.circle(0, -13, 12.5, p.rad("#2a2a2e", 0.55))
        p.path([("M", -11.5, -9.5), ("Q", 0, -5.5, 11.5, -9.5)], None, "#e02a22", 2.6)
        p.path([("M", -12, -16), ("Q", 0, -12, 12, -16)], None, "#e02a22", 2.6)
        p.circle(-4.5, -8.5, 2.4, "#ffffff", stroke=None, opacity=0.35)
        p.rrect(-2.8, -28.5, 5.6, 4.5, 1, p.lin("#8a8a8a"), sw=0.8)
        p.path([("M", 0, -28.5), ("Q", 3, -31, 1, -33)], None, "#c8a060", 1.4)
    elif lk.pack == "ghillie":
        for i, (x, y, r) in enumerate(((-9, -6, 6), (8, -7, 6), (0, -11, 7), (-12, 2, 4.5), (12, 1, 4.5))):
            p.circle(x * lk.build, y, r, p.rad(mix(lk.uniform, "#6f8a3a", 0.3 + 0.1 * (i % 3))), sw=0.9)
    elif lk.pack == "plates":
        p.rrect(-11 * b, -13, 22 * b, 10, 2, p.lin(lk.gear))
        p.rect_c(0, -8, 8, 4, 1, p.lin(lk.accent, 0.4), sw=0.8)
        for s in (-1, 1):
            p.circle(s * 7 * b, -8, 1.6, dark(lk.gear, 0.4), stroke=None)
    elif lk.pack == "bedroll":
        # rucksack with a rolled blanket strapped across the top
        p.rrect(-8 * b, -15, 16 * b, 12, 3, p.lin(lk.gear))
        p.rrect(-13 * b, -7, 26 * b, 5.5, 2.7, p.lin(mix(lk.gear, "#8a7a58", 0.5)))
        for x in (-6, 6):
            p.line(x * b, -7.5, x * b, -1, dark(lk.gear, 0.45), 1.2)
        p.rrect(-3, -16.5, 6, 3, 1, p.lin(dark(lk.gear, 0.2)), sw=0.8)
    elif lk.pack == "grenades":
        # a wide rack of grenades across the back
        p.rrect(-13 * b, -13, 26 * b, 9, 3, p.lin(lk.gear))
        for i in range(5):
            x = (-10 + 5 * i) * b
            p.circle(x, -8.5, 2.4, p.rad("#6a7040", 0.45), sw=0.8)
            p.rect_c(x, -5.8, 1.6, 1.2, 0.3, "#c8c8b0", sw=0.4)
    elif lk.pack == "reactor":
        # round power unit sticking out on both sides, with glowing vents
        p.rrect(-14 * b, -14, 28 * b, 11, 4, p.lin(lk.gear))
        p.circle(0, -11, 7.5, p.rad(mix(lk.gear, "#8a9ab0", 0.3), 0.5))
        p.circle(0, -11, 3.6, p.rad(lk.accent, 0.5), sw=0.8)
        for s in (-1, 1):
            p.rrect(s * 12 * b - 2.5, -16, 5, 6, 1.5, p.lin(dark(lk.gear, 0.25)), sw=0.8)
            p.line(s * 12 * b - 1, -13, s * 12 * b + 1, -13, lk.accent, 1.2)
    elif lk.pack == "rockets":
        # a pack with three spare rockets poking out behind
        p.rrect(-8, -13, 16, 10, 2.5, p.lin(lk.gear))
        for x, ln in ((-5, 13), (0, 16), (5, 12)):
            p.rrect(x - 2.2, -3 - ln, 4.4, ln, 2, p.lin("#6c7a3c"))
            p.path([("M", x - 2.2, -3 - ln + 1), ("Q", x, -3 - ln - 5, x + 2.2, -3 - ln + 1), ("Z",)],
                   p.lin("#c8402a"), sw=0.8)
    elif lk.pack == "ammo":
        # radio on the back, a long whip antenna and an ammo box on the hip
        p.rrect(-8, -14, 16, 11, 2, p.lin(lk.gear))
        p.path([("M", 5, -12), ("Q", 12, -20, 18, -30)], None, OUTLINE, 2.2)
        p.path([("M", 5, -12), ("Q", 12, -20, 18, -30)], None, "#2a2a2a", 1.0)
        p.circle(18, -30, 1.4, "#e03030", stroke=None)
        p.rrect(-16, -10, 8, 8, 1.5, p.lin("#6b6a3a"))
    elif lk.pack == "bandolier":
        p.rrect(-6, -11, 12, 7, 2.5, p.lin(lk.gear))
    elif lk.pack == "coil":
        p.rrect(-8, -15, 16, 12, 3, p.lin(lk.gear))
        for y in (-12.5, -9.5, -6.5):
            p.rect_c(0, y, 17, 1.8, 0.9, p.lin(lk.accent, 0.5), sw=0.6)
        for s in (-1, 1):  # emitter prongs past the shoulders
            p.path([("M", s * 7, -14), ("L", s * 13, -21)], None, OUTLINE, 3)
            p.path([("M", s * 7, -14), ("L", s * 13, -21)], None, "#8a96a8", 1.6)
            p.circle(s * 13, -21, 2.2, p.rad(lk.accent, 0.6), sw=0.7)


def _arm(p, lk, hx, hy, side):
    """An arm from the shoulder (origin) to the hand at (hx, hy), the elbow bent outward."""
    col = lk.skin if lk.arms == "bare" else lk.uniform
    thick = 3.6 * (lk.build ** 0.8)
    ex, ey = hx * 0.5 + side * 4.5, hy * 0.45
    cmds = [("M", 0, 0), ("Q", ex, ey, hx, hy)]
    p.path(cmds, None, OUTLINE, thick + 2.0)
    p.path(cmds, None, col, thick)
    p.path([("M", 0, 0), ("Q", ex * 0.5, ey * 0.5, ex * 0.8, ey * 0.9)], None, light(col, 0.25), thick * 0.35)
    p.circle(hx, hy, 2.7 * (lk.build ** 0.5), p.rad(lk.gloves or lk.skin, 0.4), sw=1)


def _head(p, lk):
    skin = lk.skin
    h = lk.head
    if h == "helmet":
        p.circle(0, 0, 8.2, p.rad(lk.headcol, 0.45))
        p.path([("M", -7.5, 3), ("Q", 0, 9.6, 7.5, 3)], None, dark(lk.headcol, 0.35), 1.3)
        p.line(-5, -1, 5, -1, dark(lk.headcol, 0.25), 1)
        p.circle(-2.8, 2.8, 1.8, light(lk.headcol, 0.45), stroke=None, opacity=0.6)
    elif h == "bandana":
        p.circle(0, 0, 7.6, p.rad(lk.hair, 0.3))
        p.path([("M", -7.4, 2), ("Q", 0, 5.2, 7.4, 2), ("L", 7, 4.2), ("Q", 0, 7.8, -7, 4.2), ("Z",)],
               lk.accent, sw=0.9)
        p.circle(0, -7.2, 1.8, dark(lk.accent, 0.15), sw=0.8)
        p.ellipse(0, 6.2, 4.5, 1.8, skin, sw=0.8)
    elif h == "bald":
        p.circle(0, 0, 7.8, p.rad(skin, 0.5))
        p.path([("M", -7.6, 1.5), ("Q", 0, 5, 7.6, 1.5)], None, lk.accent, 2.2)
        p.circle(-2.6, 2.4, 2, light(skin, 0.5), stroke=None, opacity=0.7)
    elif h == "beret":
        p.circle(0, 0, 7.6, p.rad(lk.hair, 0.3))
        p.ellipse(-1, -0.5, 8.2, 7.4, p.rad(lk.headcol, 0.4))
        p.circle(4.5, 3, 1.5, lk.accent, sw=0.7)
    elif h == "hood":
        p.circle(0, 0, 8.6, p.rad(lk.headcol, 0.35))
        for x, y in ((-4, -3), (3, -4), (0, 2), (-5, 3), (5, 2)):
            p.circle(x, y, 2.2, mix(lk.headcol, "#7d9a45", 0.35), stroke=None, opacity=0.8)
    elif h == "mohawk":
        p.circle(0, 0, 7.8, p.rad(skin, 0.45))
        p.path([("M", -2.4, 7.5), ("Q", 0, 9.6, 2.4, 7.5), ("L", 2, -7), ("Q", 0, -10, -2, -7), ("Z",)],
               p.lin(lk.hair, 0.45), sw=0.9)
        p.ellipse(0, 5.8, 5, 2, dark(skin, 0.2), stroke=None, opacity=0.6)
    elif h == "visor":
        p.rrect(-8, -7.5, 16, 15, 5, p.lin(lk.headcol, 0.4))
        p.path([("M", -6.5, 2.5), ("L", 6.5, 2.5), ("L", 5, 6.8), ("L", -5, 6.8), ("Z",)],
               p.lin(lk.accent, 0.5), sw=0.9)
        p.line(-4, -3.5, 4, -3.5, dark(lk.headcol, 0.3), 1.2)
    elif h == "ponytail":
        p.path([("M", -1.6, -6), ("Q", -3, -12, 0, -17), ("Q", 3, -12, 1.6, -6), ("Z",)], p.lin(lk.hair, 0.35))
        p.circle(0, 0, 7.4, p.rad(lk.hair, 0.4))
        p.path([("M", -6.8, 2.5), ("Q", 0, 5, 6.8, 2.5), ("Q", 0, 8.6, -6.8, 2.5), ("Z",)], skin, sw=0.8)
        p.rect_c(0, -6.2, 4.6, 2.2, 1, lk.accent, sw=0.7)
    elif h == "gasmask":
        p.circle(0, 0, 8, p.rad(lk.headcol, 0.4))
        p.ellipse(0, 5.5, 4.5, 3.2, p.lin("#2b2b2b", 0.3))
        p.circle(-3.5, 3, 1.8, lk.accent, sw=0.7)
        p.circle(3.5, 3, 1.8, lk.accent, sw=0.7)
    elif h == "cap":
        p.circle(0, 0, 7.6, p.rad(lk.headcol, 0.4))
        p.path([("M", -6, 4), ("Q", 0, 12, 6, 4), ("Z",)], p.lin(dark(lk.headcol, 0.15)), sw=1)
        p.circle(0, -1, 1.8, lk.accent, stroke=None)
    elif h == "boonie":
        # wide soft brim: a round silhouette bigger than the shoulders' width
        p.circle(0, 0, 10, p.rad(light(lk.headcol, 0.12), 0.35))
        p.circle(0, 0, 7, p.rad(lk.headcol, 0.45))
        p.circle(0, 0, 7, None, stroke=dark(lk.headcol, 0.35), sw=1.2)
        p.circle(-2.5, 2.5, 1.6, light(lk.headcol, 0.45), stroke=None, opacity=0.6)
    elif h == "antenna":
        p.rrect(-7.5, -7, 15, 14, 6, p.lin(lk.headcol, 0.4))
        p.path([("M", -6, 2.5), ("L", 6, 2.5), ("L", 4.5, 6.5), ("L", -4.5, 6.5), ("Z",)],
               p.lin(lk.accent, 0.5), sw=0.9)
        for s in (-1, 1):
            p.line(s * 5, -4, s * 9, -12, OUTLINE, 2.2)
            p.line(s * 5, -4, s * 9, -12, "#9aa6b8", 1.0)
            p.circle(s * 9, -12, 1.6, lk.accent, sw=0.6)
    elif h == "goggles":
        p.circle(0, 0, 8.2, p.rad(lk.headcol, 0.45))
        p.path([("M", -7.5, 3), ("Q", 0, 9.6, 7.5, 3)], None, dark(lk.headcol, 0.35), 1.3)
        p.rrect(-6.5, 3.2, 13, 3.4, 1.5, "#2a2a2a", sw=0.7)
        for s in (-1, 1):
            p.circle(s * 3.2, 4.9, 1.7, p.rad("#9fd8ff", 0.5), sw=0.6)
    else:
        raise ValueError(h)


def _flash(p, lk, variant):
    if lk.flash == "friend":
        weapons.muzzle_flash(p, 1.0, variant=variant)
    elif lk.flash == "enemy":
        weapons.enemy_flash(p, 1.0, variant=variant)
    elif lk.flash == "fire":
        p.path([("M", -2.5, 0), ("Q", -9, 10, -4, 20), ("Q", 0, 14, 2, 22), ("Q", 9, 12, 2.5, 0), ("Z",)],
               p.rad("#ffb03a", 0.5, cy=0.8) if variant == 0 else p.rad("#ff7020", 0.5, cy=0.8),
               stroke=None, opacity=0.95)
        p.ellipse(0, 5, 2.5, 5, "#fff2b0", stroke=None)
    elif lk.flash == "shock":
        col = "#8ff4ff"
        pts = [(0, 0), (-3, 5), (2, 9), (-2, 14), (3, 19)] if variant == 0 else [(0, 0), (3, 4), (-2, 9), (2, 13), (-3, 18)]
        p.polyline(pts, "#2aa9ff", 3.4, opacity=0.7)
        p.polyline(pts, col, 1.5)
        p.circle(0, 1, 3, col, stroke=None, opacity=0.8)
    elif lk.flash == "spark":
        p.circle(0, 0, 4 if variant == 0 else 3, "#ff3030", stroke=None, opacity=0.5, filt=1.2)
        p.star(0, 0, 4.5 if variant == 0 else 3.5, 1.5, 4, "#fff0a0", rot=45 * variant, stroke=None)
    elif lk.flash == "smoke":
        p.circle(0, 3, 4.5, "#ffc060", stroke=None, opacity=0.9)
        p.circle(-4, -1 if variant else 1, 4, "#b8b0a0", stroke=None, opacity=0.7)
        p.circle(4, -1 if not variant else 1, 4, "#a8a090", stroke=None, opacity=0.7)
        p.circle(0, 3, 2.2, "#fff4c0", stroke=None)


def build(af, name, lk, fy=1, size=(60, 60), walk=0.6, attack=True, stride=6.5):
    """Adds a foot soldier armature to the file af."""
    k = lk.k
    a = af.armature(name, size, fy)
    tag = name.replace(" ", "_").replace("-", "_")

    def part(t, margin=1.5):
        return a.part("%s_%s" % (tag, t), margin, k)

    legs = []
    for side in ("L", "R"):
        p = part("leg" + side)
        _leg(p, lk, side)
        legs.append(p)
    body = part("body")
    _torso(body, lk)
    pack = part("pack") if lk.pack != "none" else None
    if pack:
        _pack(pack, lk)
    gs = lk.gunscale
    gun = a.part("%s_gun" % tag, 1.5, k * gs)
    muzzle, grip_r, grip_f = weapons.WEAPONS[lk.weapon](gun, **lk.wkw)
    muzzle *= gs
    grip_r = (grip_r[0] * gs, grip_r[1] * gs)
    grip_f = (grip_f[0] * gs, grip_f[1] * gs)
    head = part("head")
    _head(head, lk)
    fl = [part("flash1", 2), part("flash2", 2)]
    _flash(fl[0], lk, 0)
    _flash(fl[1], lk, 1)

    # gun origin on the body; a larger gun sits further back so the muzzle stays near the squad's gun point
    gy = 8.0 - (gs - 1.0) * 16.0
    w = 17 * lk.build
    shL = (-w + 4, 3)
    shR = (w - 4, 3)
    handR = (grip_r[0], gy + grip_r[1])
    handF = (grip_f[0], gy + grip_f[1])
    if lk.weapon == "rpg":                    # launcher rests on the right shoulder
        gx = 5.0 * gs
        handR = (gx + grip_r[0], gy + grip_r[1])
        handF = (gx + grip_f[0], gy + grip_f[1])
    else:
        gx = 0.0
    armL = part("armL")
    _arm(armL, lk, handF[0] - shL[0], handF[1] - shL[1], -1)
    armR = part("armR")
    _arm(armR, lk, handR[0] - shR[0], handR[1] - shR[1], 1)

    if lk.marker:
        ring = part("ring", 2.5)
        r = 24.0
        ring.circle(0, 0, r, lk.marker, stroke=None, opacity=0.1)
        ring.circle(0, 0, r, None, stroke=OUTLINE, sw=3.0, opacity=0.35)
        ring.circle(0, 0, r, None, stroke=lk.marker, sw=1.7, opacity=0.9)
        for i in range(4):  # short ticks on the sides, so the ring reads even over bright ground
            ang = math.radians(i * 90 + 45)
            cx, cy = math.sin(ang), math.cos(ang)
            ring.line(cx * (r - 2.5), cy * (r - 2.5), cx * (r + 1.8), cy * (r + 1.8), lk.marker, 2.0)
        a.bone("ring", z=-2, parts=ring)
    a.bone("hips", y=-1 * k)
    a.bone("legL", "hips", x=-8.5 * k * lk.build ** 0.5, y=2 * k, z=0, parts=legs[0])
    a.bone("legR", "hips", x=8.5 * k * lk.build ** 0.5, y=-2 * k, z=0, parts=legs[1])
    a.bone("body", z=2, parts=body)
    if pack:
        a.bone("pack", "body", z=1, parts=pack)
    a.bone("gun", "body", x=gx * k, y=gy * k, z=4, parts=gun)
    a.bone("flash", "gun", y=muzzle * k, z=9, parts=fl, display=-1)
    a.bone("armL", "body", x=shL[0] * k, y=shL[1] * k, z=5, parts=armL)
    a.bone("armR", "body", x=shR[0] * k, y=shR[1] * k, z=5, parts=armR)
    a.bone("head", "body", y=0.5 * k, z=7, sx=0.88, sy=0.88, parts=head)

    def walk_tracks(an, dur):
        s = stride * k
        an.cycle("legL", "y", [s, 0, -s, 0])
        an.cycle("legR", "y", [-s, 0, s, 0])
        an.cycle("legL", "scaleY", [1.08, 1.0, 0.9, 1.0])
        an.cycle("legR", "scaleY", [0.9, 1.0, 1.08, 1.0])
        an.cycle("body", "rotation", [-4, 0, 4, 0])
        an.cycle("body", "scaleX", [1.0, 1.035, 1.0, 1.035])
        an.cycle("body", "scaleY", [1.0, 1.035, 1.0, 1.035])
        an.cycle("hips", "rotation", [3, 0, -3, 0])

    mv = a.anim("move", walk, True)
    walk_tracks(mv, walk)
    mv.cycle("gun", "y", [0, 0.6 * k, 0, 0.6 * k])
    if attack:
        at = a.anim("attack", walk, True)
        walk_tracks(at, walk)
        half = walk / 2
        for t0 in (0.0, half):
            at.key("gun", t0, y=-3 * k)
            at.key("gun", t0 + 0.08, y=0)
            at.key("armL", t0, y=-2 * k)
            at.key("armL", t0 + 0.08, y=0)
            at.key("armR", t0, y=-2 * k)
            at.key("armR", t0 + 0.08, y=0)
        at.key("gun", walk, y=-3 * k)
        at.key("armL", walk, y=-2 * k)
        at.key("armR", walk, y=-2 * k)
        at.key("flash", 0, display=0, scaleX=1.0, scaleY=1.0)
        at.key("flash", 0.06, display=1, scaleX=0.8, scaleY=0.7)
        at.key("flash", 0.12, display=-1)
        at.key("flash", half, display=1, scaleX=1.05, scaleY=1.1)
        at.key("flash", half + 0.06, display=0, scaleX=0.8, scaleY=0.7)
        at.key("flash", half + 0.12, display=-1)
    return a
