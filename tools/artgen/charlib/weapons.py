"""Hand-held weapons, drawn pointing up (+y) from the rear grip at the origin.

Each function draws into a Part and returns (muzzle y, rear grip, fore grip).
"""

from .svg import dark, light

STEEL = "#59616a"
GUNMETAL = "#3a3f45"
WOOD = "#7a5633"


def rifle(p, body=GUNMETAL, furniture="#4b4f3a"):
    p.rrect(-2.2, -9, 4.4, 9, 1.5, p.lin(furniture))                # stock
    p.rrect(-2.6, -1, 5.2, 15, 1.2, p.lin(body))                      # receiver
    p.rrect(-1.6, 2, 3.2, 5, 0.6, p.lin(dark(body, 0.2)), sw=0.8)    # magazine (seen edge-on)
    p.rrect(-1.1, 13, 2.2, 10, 0.5, p.lin(STEEL), sw=0.9)            # barrel
    p.rrect(-1.8, 21.5, 3.6, 2.5, 0.6, p.lin(GUNMETAL), sw=0.9)      # muzzle brake
    p.line(0, 0, 0, 12, light(body, 0.35), 0.7)
    return 24, (0.5, 0.5), (0, 11)


def pistol(p, body=GUNMETAL):
    p.rrect(-2, -1, 4, 11, 1.2, p.lin(body))
    p.line(0, 1, 0, 9, light(body, 0.4), 0.6)
    return 10.5, (0, 0), (0, 2)


def shotgun(p, body=GUNMETAL, furniture=WOOD):
    p.rrect(-2.6, -9, 5.2, 9.5, 2, p.lin(furniture))
    p.rrect(-3, 0, 6, 10, 1.2, p.lin(body))
    p.rrect(-3, 9, 2.8, 12, 1, p.lin(STEEL), sw=0.9)
    p.rrect(0.2, 9, 2.8, 12, 1, p.lin(STEEL), sw=0.9)
    p.rrect(-3.2, 11, 6.4, 4, 1, p.lin(furniture), sw=0.9)           # pump
    return 21.5, (0.5, 0.5), (0, 13)


def rpg(p, tube="#5d6b45", warhead="#6c7a3c", band="#d0a040"):
    p.rrect(-3.6, -14, 7.2, 34, 2.5, p.lin(tube))
    p.rrect(-4.2, -15, 8.4, 4, 1.5, p.lin(dark(tube, 0.3)))          # rear bell
    p.rect_c(0, 4, 9, 3, 1, p.lin(band), sw=0.9)
    p.path([("M", -3.6, 20), ("L", -2.4, 26), ("Q", 0, 30, 2.4, 26), ("L", 3.6, 20), ("Z",)],
           p.lin(warhead))
    p.rrect(2.6, -2, 3.2, 6, 1, p.lin(GUNMETAL), sw=0.9)              # grip / sight
    return 29, (3, 0), (-2, 10)


def flamer(p, body="#6a6f58", nozzle="#3b3b3b", pilot="#ffb23a"):
    p.rrect(-2.8, -6, 5.6, 14, 2, p.lin(body))
    p.rrect(-1.8, 7, 3.6, 12, 1, p.lin(STEEL), sw=0.9)
    p.rrect(-2.6, 18, 5.2, 4, 1.2, p.lin(nozzle), sw=0.9)
    p.circle(3.2, 19, 1.6, p.rad(pilot, 0.6), sw=0.7)
    p.path([("M", -2.8, -6), ("Q", -9, -10, -6, -16)], None, "#2a2a2a", 2.2)  # hose to the tanks
    return 22.5, (0, 0), (0, 12)


def sniper(p, body="#3c4238", furniture="#4f5a3c", scope="#22262a", glint="#9fe6ff"):
    p.rrect(-2.2, -10, 4.4, 10, 1.8, p.lin(furniture))
    p.rrect(-2.3, -1, 4.6, 14, 1.2, p.lin(body))
    p.rrect(-0.9, 12, 1.8, 19, 0.5, p.lin(STEEL), sw=0.8)
    p.rrect(-1.6, 29.5, 3.2, 3, 0.6, p.lin(GUNMETAL), sw=0.8)
    p.rrect(-1.8, 2, 3.6, 10, 1.6, p.lin(scope), sw=0.9)             # scope on top
    p.circle(0, 11.2, 1.1, glint, stroke=None)
    return 32.5, (0.5, 0.5), (0, 12)


def mg(p, body="#464b50", shroud="#5c636b", ammo="#6b6a3a", belt="#d8a23a"):
    p.rrect(-3.6, -7, 7.2, 9, 2, p.lin(dark(body, 0.1)))
    p.rrect(-4, 1, 8, 13, 1.5, p.lin(body))
    p.rrect(-2.6, 13, 5.2, 14, 1.2, p.lin(shroud), sw=1)
    for y in (16, 19.5, 23):
        p.circle(0, y, 0.9, dark(shroud, 0.5), stroke=None)
    p.rrect(-1.2, 26.5, 2.4, 3, 0.5, p.lin(GUNMETAL), sw=0.8)
    p.rrect(-11, 2, 7, 7, 1.2, p.lin(ammo))                            # ammo can
    p.path([("M", -4.5, 7), ("Q", -2, 9, -1, 10)], None, belt, 1.8)
    return 29.5, (0.5, 0), (0, 17)


def tesla(p, body="#3d4a6b", coil="#58e6ff", metal="#8a96a8"):
    p.rrect(-3.2, -6, 6.4, 15, 2.2, p.lin(body))
    p.rrect(-1.6, 8, 3.2, 12, 1, p.lin(metal), sw=0.9)
    for y in (10.5, 14, 17.5):
        p.rect_c(0, y, 8, 2.2, 1, p.lin(coil, 0.4), sw=0.7)
    p.poly([(-3.5, 20), (-1, 20), (-1.6, 25), (-3.5, 24)], p.lin(metal), sw=0.8)
    p.poly([(3.5, 20), (1, 20), (1.6, 25), (3.5, 24)], p.lin(metal), sw=0.8)
    p.circle(0, 23, 1.8, p.rad("#c8f8ff", 0.6), stroke=None)
    return 25, (0.5, 0), (0, 12)


def smg(p, body="#2e3238", accent="#c8c8d0"):
    p.rrect(-2.4, -4, 4.8, 16, 1.4, p.lin(body))
    p.rrect(-1.5, 3, 3, 5, 0.6, p.lin(dark(body, 0.2)), sw=0.8)
    p.rrect(-1.8, 11.5, 3.6, 11, 1.5, p.lin(accent, 0.35), sw=0.9)     # suppressor
    p.line(0, -2, 0, 10, light(body, 0.4), 0.7)
    return 23, (0.5, 0), (0, 9)


def gatling(p, body="#4a5058", barrels="#6a727c", accent="#ffc42e"):
    p.rrect(-4.6, -6, 9.2, 14, 2.5, p.lin(body))
    p.rect_c(0, 2, 9.6, 2.4, 0.8, accent, sw=0.7)
    for x in (-2.6, 0, 2.6):
        p.rrect(x - 1.1, 7, 2.2, 20, 0.8, p.lin(barrels, angle=(0, 0, 1, 0)), sw=0.7)
    p.rect_c(0, 16, 9.4, 2.6, 1, p.lin(body), sw=0.8)
    p.rect_c(0, 26, 9, 2.6, 1, p.lin(body), sw=0.8)
    p.rrect(6, -4, 6, 9, 1.5, p.lin("#5a5a38"), sw=0.9)                 # ammo drum on the side
    return 28, (0.5, 0), (0, 12)


def launcher(p, body="#4a4e44", drum="#6a6448", tube="#3a3e38"):
    p.rrect(-2.4, -8, 4.8, 10, 1.8, p.lin(body))
    p.circle(0, 5, 6.5, p.rad(drum, 0.45))
    for i in range(6):
        import math
        a = i * math.pi / 3
        p.circle(3.8 * math.sin(a), 5 + 3.8 * math.cos(a), 1.2, dark(drum, 0.45), stroke=None)
    p.rrect(-3.2, 10, 6.4, 13, 2, p.lin(tube, angle=(0, 0, 1, 0)))
    p.circle(0, 22.5, 2.2, "#1a1a1a", stroke=None)
    return 24, (0.5, 0), (0, 14)


def detonator(p, body="#3a3a3a", button="#e02020"):
    p.rrect(-2.6, -1, 5.2, 7, 1.2, p.lin(body))
    p.circle(0, 3.5, 1.6, button, sw=0.7)
    p.line(1.6, 6, 2.6, 11, "#222", 0.9)
    p.path([("M", -2, 0), ("Q", -6, -6, -8, -13)], None, "#b02020", 1.1)  # wire to the charge
    return 11, (0, 0), (0, 3)


WEAPONS = {"detonator": detonator, "smg": smg, "gatling": gatling, "launcher": launcher, "rifle": rifle, "pistol": pistol, "shotgun": shotgun, "rpg": rpg, "flamer": flamer,
           "sniper": sniper, "mg": mg, "tesla": tesla}


def muzzle_flash(p, scale=1.0, hot="#fff6c0", mid="#ffc23a", outer="#ff7a1a", variant=0):
    """Star-shaped flash whose base sits on the origin, pointing up."""
    s = scale
    if variant == 0:
        p.path([("M", -3 * s, 0), ("L", -6 * s, 6 * s), ("L", -1.5 * s, 5 * s), ("L", 0, 14 * s),
                ("L", 1.5 * s, 5 * s), ("L", 6 * s, 6 * s), ("L", 3 * s, 0), ("Z",)],
               outer, stroke=None, opacity=0.9)
    else:
        p.path([("M", -3 * s, 0), ("L", -8 * s, 3 * s), ("L", -2 * s, 6 * s), ("L", 0, 11 * s),
                ("L", 2 * s, 6 * s), ("L", 8 * s, 3 * s), ("L", 3 * s, 0), ("Z",)],
               outer, stroke=None, opacity=0.9)
    p.ellipse(0, 3.5 * s, 3.2 * s, 5 * s, mid, stroke=None)
    p.ellipse(0, 2.5 * s, 1.8 * s, 3 * s, hot, stroke=None)


def enemy_flash(p, scale=1.0, variant=0):
    muzzle_flash(p, scale, hot="#ffe0ec", mid="#ff4a6a", outer="#c8102e", variant=variant)
