"""Side views of the seven main weapons, muzzle to the right, in a 260 x 120 box."""

from .kit import INK, CYAN, GOLD, RED
from .svg import f

METAL = [(0, "#7d8893"), (0.45, "#4a535c"), (1, "#262b30")]
DARK = [(0, "#4a5057"), (0.5, "#2b2f34"), (1, "#15181b")]
WOOD = [(0, "#b07a45"), (0.5, "#8a5a2e"), (1, "#5a3a1c")]
OLIVEF = [(0, "#7a8a48"), (0.5, "#56652f"), (1, "#34401b")]


def part(d, p, stops, sw=3.5):
    d.path(p, fill=INK, stroke=INK, stroke_width=sw, stroke_linejoin="round")
    d.path(p, fill=d.lin(stops))


def box(d, x, y, w, h, stops, r=2, sw=3.5):
    d.rect(x, y, w, h, rx=r, fill=INK, stroke=INK, stroke_width=sw, stroke_linejoin="round")
    d.rect(x, y, w, h, rx=r, fill=d.lin(stops))


def shine(d, x, y, w, h=2.5):
    d.rect(x, y, w, h, rx=1, fill="#fff", fill_opacity=0.35)


def coil(d, x, y, w, h, n):
    step = w / float(n)
    for i in range(n):
        cx = x + step * (i + 0.5)
        d.rect(cx - step * 0.3, y, step * 0.6, h, rx=2, fill=INK)
        d.rect(cx - step * 0.22, y + 1.5, step * 0.44, h - 3, rx=1.5,
               fill=d.lin([(0, CYAN[0]), (0.5, CYAN[1]), (1, CYAN[3])]))


def glow(d, cx, cy, r, colour):
    d.circle(cx, cy, r, fill=d.rad([(0, "#ffffff", 0.95), (0.3, colour, 0.8), (1, colour, 0)]))


def pistol(d):
    # the whole pistol, grip included, inside the box (grip bottom at y 110 -> 101.5)
    d.group(transform="translate(-8,-36) scale(1.25)")
    part(d, "M58,76 L86,76 L92,104 C92,108 88,110 84,110 L64,110 C58,110 56,106 57,102 Z", DARK)
    for y in (84, 92, 100):
        d.line(64, y, 86, y, stroke="#000", stroke_opacity=0.4, stroke_width=2)
    box(d, 50, 46, 110, 24, METAL, 3)
    shine(d, 54, 49, 102)
    for x in range(70, 120, 8):
        d.line(x, 52, x, 64, stroke="#000", stroke_opacity=0.35, stroke_width=2)
    box(d, 156, 52, 14, 12, DARK, 1)
    part(d, "M70,70 L104,70 L104,82 C96,92 84,90 80,80 Z", DARK, 3)
    d.path("M86,72 C84,80 90,84 96,78", fill="none", stroke=INK, stroke_width=3)
    d.rect(54, 42, 8, 6, fill=INK)
    d.rect(150, 42, 6, 6, fill=INK)
    d.end()


def railgun(d, double=False):
    if double:
        for dy in (-14, 14):
            box(d, 112, 54 + dy, 128, 12, METAL, 3)
            coil(d, 126, 50 + dy, 90, 20, 6)
            glow(d, 244, 60 + dy, 14, CYAN[1])
        box(d, 100, 34, 30, 52, DARK, 4)
    else:
        box(d, 116, 52, 120, 14, METAL, 3)
        coil(d, 130, 47, 92, 24, 6)
        glow(d, 240, 59, 16, CYAN[1])
    part(d, "M20,56 L46,44 L110,44 L118,52 L118,80 L96,84 L82,84 L74,104 L56,104 L62,82 L36,80 L20,76 Z",
         [(0, "#9aa4ad"), (0.5, "#5c666f"), (1, "#30363c")])
    shine(d, 48, 47, 60)
    box(d, 62, 30, 44, 12, DARK, 4)
    d.circle(100, 36, 4, fill=CYAN[1])
    box(d, 78, 62, 30, 14, [(0, CYAN[0]), (1, CYAN[2])], 3, 2.5)
    d.rect(84, 66, 18, 6, rx=2, fill="#fff", fill_opacity=0.6)
    part(d, "M86,84 L104,84 C104,96 96,98 92,96 Z", DARK, 3)


def shotgun(d):
    part(d, "M10,62 L70,54 L78,56 L78,76 L64,78 C50,86 30,92 12,92 C6,92 4,86 6,80 Z", WOOD)
    shine(d, 16, 62, 50)
    box(d, 76, 50, 70, 26, DARK, 4)
    box(d, 144, 52, 108, 10, METAL, 2)
    box(d, 144, 64, 96, 9, METAL, 2)
    part(d, "M160,62 L214,62 L216,78 L158,78 Z", WOOD, 3)
    for x in range(166, 212, 7):
        d.line(x, 66, x, 75, stroke="#000", stroke_opacity=0.35, stroke_width=2)
    part(d, "M96,76 L116,76 C116,90 106,92 100,90 Z", DARK, 3)
    d.rect(246, 48, 6, 6, fill=INK)
    for i, x in enumerate((88, 98, 108)):
        d.rect(x, 80, 8, 14, rx=2, fill=RED[1], stroke=INK, stroke_width=2)
        d.rect(x, 90, 8, 4, fill=GOLD[1])


def rifle(d):
    part(d, "M8,58 L56,50 L64,54 L64,74 L48,76 L14,90 C8,90 6,86 6,82 Z", OLIVEF)
    shine(d, 14, 58, 40)
    box(d, 62, 46, 96, 26, DARK, 3)
    shine(d, 66, 49, 88)
    part(d, "M156,48 L206,48 L206,70 L156,72 Z", OLIVEF, 3)
    for x in range(162, 204, 7):
        d.rect(x, 54, 4, 12, rx=1, fill="#000", fill_opacity=0.35)
    box(d, 204, 54, 44, 8, METAL, 2)
    box(d, 240, 50, 14, 14, DARK, 2)
    part(d, "M104,72 L126,72 L132,108 L114,110 Z", DARK, 3)
    part(d, "M76,72 L94,72 C96,90 90,100 82,102 L74,100 C80,92 82,82 76,72 Z", DARK, 3)
    box(d, 82, 34, 60, 10, METAL, 2)
    d.rect(88, 28, 10, 8, fill=INK)
    d.rect(132, 28, 6, 8, fill=INK)
    d.path("M96,74 C94,84 100,86 104,80", fill="none", stroke=INK, stroke_width=3)


def flamer(d):
    # fuel tank underneath
    box(d, 70, 74, 96, 30, [(0, "#ffb25a"), (0.5, "#e2701c"), (1, "#8a3a08")], 14)
    shine(d, 80, 78, 76, 3)
    for x in (94, 142):
        d.rect(x, 74, 6, 30, fill="#000", fill_opacity=0.35)
    box(d, 24, 48, 150, 24, DARK, 6)
    shine(d, 30, 51, 138)
    part(d, "M8,50 L30,46 L30,76 L10,86 Z", DARK, 3)
    box(d, 172, 52, 50, 16, METAL, 3)
    part(d, "M220,46 L244,50 L244,70 L220,74 Z", METAL, 3)
    for x in range(180, 218, 8):
        d.rect(x, 52, 3, 16, fill="#000", fill_opacity=0.3)
    # pilot flame
    d.path("M244,60 C256,50 262,58 258,60 C264,62 256,72 244,62 Z", fill=GOLD[1], stroke=RED[2],
           stroke_width=1.5)
    glow(d, 250, 60, 12, "#ff9a2a")
    part(d, "M110,72 L128,72 C128,84 120,86 116,84 Z", DARK, 3)
    d.path("M60,72 C60,92 70,96 76,90", fill="none", stroke=INK, stroke_width=5)
    d.path("M60,72 C60,92 70,96 76,90", fill="none", stroke="#4a5057", stroke_width=2.5)


def rocket(d):
    box(d, 18, 44, 200, 30, OLIVEF, 6)
    shine(d, 24, 48, 188, 3)
    for x in (40, 196):
        d.rect(x, 42, 10, 34, rx=2, fill="#2b3317", stroke=INK, stroke_width=2)
    box(d, 8, 40, 14, 38, DARK, 3)
    # warhead
    part(d, "M218,48 L236,48 C252,50 258,56 258,59 C258,62 252,68 236,70 L218,70 Z",
         [(0, "#ff9a7a"), (0.5, RED[1]), (1, RED[3])], 3)
    shine(d, 222, 52, 20)
    box(d, 110, 26, 40, 16, DARK, 3)
    d.circle(142, 34, 4, fill=RED[1])
    part(d, "M96,74 L116,74 L120,100 L104,102 Z", DARK, 3)
    part(d, "M150,74 L166,74 L168,92 L154,94 Z", DARK, 3)
    d.rect(60, 52, 30, 6, rx=2, fill=GOLD[1], stroke=INK, stroke_width=1.5)


DRAW = [pistol, railgun, shotgun, rifle, flamer, lambda d: railgun(d, True), rocket]
