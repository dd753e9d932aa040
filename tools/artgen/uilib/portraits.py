"""Hero busts for the portraits, the leaderboard faces and the tutorial instructor.

A bust is drawn in a 240 x 300 box (head centre near (120, 118)); faces reuse it through a
transform so portrait and face always agree."""

from .kit import INK, GOLD, CYAN, RED
from .svg import f

HEROES = [
    # skin, skin shade, outfit, outfit dark, accent, headgear kind
    dict(skin="#e9b98f", shade="#c08660", cloth="#5f6f35", cloth_dark="#3c4720", accent="#c9b98a",
         gear="helmet", eyes="#3a5a7a"),
    dict(skin="#c98d62", shade="#9a6240", cloth="#2a2d31", cloth_dark="#17191c", accent="#c8372d",
         gear="bandana", eyes="#3b2a1c"),
    dict(skin="#e3ac84", shade="#b57c58", cloth="#6d5637", cloth_dark="#44351f", accent=GOLD[1],
         gear="cap", eyes="#2e3d4c"),
    dict(skin="#f1c7a6", shade="#cf9a78", cloth="#2b3552", cloth_dark="#171d30", accent="#b04a8a",
         gear="hair", eyes="#3b2418"),
    dict(skin="#d9b08e", shade="#a97f60", cloth="#59626b", cloth_dark="#30363c", accent=CYAN[1],
         gear="cyborg", eyes=RED[1]),
]


def _outline(d, p, fill, sw=4):
    d.path(p, fill=INK, stroke=INK, stroke_width=sw, stroke_linejoin="round")
    d.path(p, fill=fill)


def bust(d, h):
    """Draw hero h's bust into the 240 x 300 box of the current user space."""
    c = HEROES[h]
    skin = d.lin([(0, c["skin"]), (1, c["shade"])], x1=0, y1=0, x2=1, y2=0.4)
    cloth = d.lin([(0, c["cloth"]), (1, c["cloth_dark"])])
    wide = 1.18 if c["gear"] == "bandana" else 1.0
    # weapon slung behind the shoulder, barrel up past the right side of the head
    if c["gear"] != "cyborg":
        d.group(transform="rotate(18 196 190)")
        d.rect(186, 40, 20, 190, rx=4, fill=INK)
        d.rect(190, 44, 12, 182, rx=3, fill=d.lin([(0, "#7d8893"), (0.5, "#4a535c"), (1, "#262b30")], x2=1, y2=0))
        d.rect(183, 120, 26, 60, rx=4, fill=INK)
        d.rect(187, 124, 18, 52, rx=3, fill=d.lin([(0, "#6f7f41"), (1, "#34401b")], x2=1, y2=0))
        d.rect(192, 20, 8, 26, fill=INK)
        d.rect(194, 22, 4, 22, fill="#8e98a0")
        d.rect(180, 92, 14, 8, fill=INK)
        d.end()
    # shoulders and torso
    sx = 110 * wide
    torso = "M%s,300 L%s,238 C%s,206 %s,196 %s,192 L%s,192 C%s,196 %s,206 %s,238 L%s,300 Z" % (
        f(120 - sx), f(120 - sx + 6), f(120 - sx + 12), f(120 - 60), f(120 - 40), f(120 + 40),
        f(120 + 60), f(120 + sx - 12), f(120 + sx - 6), f(120 + sx))
    _outline(d, torso, cloth, 5)
    d.path(torso, fill=d.lin([(0, "#fff", 0.12), (0.45, "#fff", 0), (0.6, "#000", 0), (1, "#000", 0.28)],
                             x2=1, y2=0))
    # neck
    _outline(d, "M98,160 L98,200 C108,212 132,212 142,200 L142,160 Z", skin, 4)
    d.path("M98,186 C108,198 132,198 142,186 L142,196 C132,208 108,208 98,196 Z", fill=c["shade"],
           fill_opacity=0.7)
    gear = c["gear"]
    if gear == "bandana":
        # tank top: bare arms and big shoulders
        for s in (-1, 1):
            arm = "M%s,214 C%s,205 %s,230 %s,300 L%s,300 C%s,250 %s,228 %s,214 Z" % (
                f(120 + s * 62), f(120 + s * 110), f(120 + s * 130), f(120 + s * 126), f(120 + s * 86),
                f(120 + s * 84), f(120 + s * 76), f(120 + s * 62))
            _outline(d, arm, skin, 4)
            d.path("M%s,232 C%s,246 %s,262 %s,290" % (f(120 + s * 96), f(120 + s * 108), f(120 + s * 110),
                                                   f(120 + s * 106)), fill="none", stroke=c["shade"],
                   stroke_width=4, stroke_linecap="round")
            d.ellipse(120 + s * 92, 224, 14, 7, fill="#fff", fill_opacity=0.22,
                      transform="rotate(%d %s 224)" % (s * 20, f(120 + s * 92)))
        d.path("M70,214 C90,236 150,236 170,214 L176,300 L64,300 Z", fill=cloth, stroke=INK, stroke_width=4)
        d.path("M150,250 L164,262", stroke="#7a4a30", stroke_width=3)  # scar
        d.rect(108, 246, 24, 14, rx=3, fill="#b9c3cc", stroke=INK, stroke_width=2)  # dog tag
    elif gear == "cap":
        # greatcoat collar, medals
        d.path("M78,196 L120,250 L100,300 L58,300 L66,230 Z", fill=c["cloth"], stroke=INK, stroke_width=4)
        d.path("M162,196 L120,250 L140,300 L182,300 L174,230 Z", fill=c["cloth"], stroke=INK, stroke_width=4)
        for i, col in enumerate(("#c8372d", "#2f6fb5", GOLD[1])):
            d.rect(62 + i * 12, 262, 10, 14, fill=col, stroke=INK, stroke_width=1.5)
        d.circle(164, 274, 8, fill=GOLD[1], stroke=INK, stroke_width=2)
        for s in (-1, 1):
            d.rect(120 + s * 78 - 22, 206, 44, 14, rx=4, fill=GOLD[2], stroke=INK, stroke_width=2,
                   transform="rotate(%d %s 213)" % (s * 14, f(120 + s * 78)))
    elif gear == "hair":
        d.path("M92,196 L120,236 L148,196 L140,192 L120,222 L100,192 Z", fill="#e8e8ea", stroke=INK,
               stroke_width=2)
        d.path("M110,226 L120,236 L130,226 L120,266 Z", fill=c["accent"], stroke=INK, stroke_width=2)
    elif gear == "cyborg":
        for s in (-1, 1):
            pad = "M%s,204 C%s,196 %s,206 %s,240 L%s,250 C%s,224 %s,218 %s,214 Z" % (
                f(120 + s * 48), f(120 + s * 96), f(120 + s * 116), f(120 + s * 114), f(120 + s * 80),
                f(120 + s * 82), f(120 + s * 68), f(120 + s * 52))
            _outline(d, pad, d.lin([(0, "#c7d0d7"), (1, "#5c666f")]), 4)
        d.circle(120, 262, 14, fill=INK)
        d.circle(120, 262, 10, fill=d.rad([(0, "#ffffff"), (0.5, CYAN[1]), (1, CYAN[3])]))
        # shoulder cannon
        d.rect(168, 150, 60, 22, rx=5, fill=INK, transform="rotate(-20 190 160)")
        d.rect(172, 154, 52, 14, rx=4, fill="#7d8893", transform="rotate(-20 190 160)")
    else:
        # combat vest with pouches
        d.path("M74,206 L96,300 L144,300 L166,206 C150,224 90,224 74,206 Z", fill=d.lin(
            [(0, "#6f7f41"), (1, "#404c22")]), stroke=INK, stroke_width=4)
        for px in (84, 124):
            d.rect(px, 250, 32, 28, rx=4, fill="#56652f", stroke=INK, stroke_width=2.5)
            d.rect(px, 250, 32, 9, rx=3, fill="#7a8a48", stroke=INK, stroke_width=2)
        d.path("M96,206 L104,300 M144,206 L136,300", stroke="#2b3317", stroke_width=5)
    # ears
    for s in (-1, 1):
        d.ellipse(120 + s * 48, 124, 9, 14, fill=c["shade"], stroke=INK, stroke_width=3)
    # head
    jaw = 1.08 if gear in ("bandana", "helmet") else 0.96
    if gear == "hair":
        jaw = 0.86
    head = ("M72,104 C72,62 96,50 120,50 C144,50 168,62 168,104 L168,130 C168,%s %s,%s 120,%s "
            "C%s,%s 72,%s 72,130 Z" % (f(150 * jaw + 10), f(120 + 34 * jaw), f(170 + 8 * jaw),
                                       f(172 + 8 * jaw), f(120 - 34 * jaw), f(170 + 8 * jaw),
                                       f(150 * jaw + 10)))
    if gear == "hair":
        # hair behind: ponytail
        d.path("M150,80 C196,84 200,150 178,196 C170,160 168,120 150,110 Z", fill="#2a1a12", stroke=INK,
               stroke_width=4)
    _outline(d, head, skin, 5)
    d.path(head, fill=d.lin([(0, "#fff", 0.1), (0.5, "#fff", 0), (0.7, "#000", 0), (1, "#000", 0.22)],
                            x2=1, y2=0))
    # face features
    ey = 118
    brow_tilt = 6 if gear in ("cap", "bandana", "helmet") else 3
    for s in (-1, 1):
        ex = 120 + s * 20
        if gear == "cyborg" and s == 1:
            continue
        d.ellipse(ex, ey, 9, 6, fill="#fff", stroke=INK, stroke_width=2.5)
        d.circle(ex, ey + 0.5, 4, fill=c["eyes"])
        d.circle(ex, ey + 0.5, 1.8, fill=INK)
        bx1, bx2 = ex - s * 13, ex + s * 11
        d.path("M%s,%s L%s,%s" % (f(bx1), f(ey - 12), f(bx2), f(ey - 12 + brow_tilt)),
               stroke="#2a1a12" if gear != "cap" else "#7a7a7a", stroke_width=6 if gear != "hair" else 3.5,
               stroke_linecap="round")
    if gear == "hair":
        for s in (-1, 1):
            d.path("M%s,%s l%s,-4" % (f(120 + s * 27), f(ey - 3), f(s * 5)), stroke=INK, stroke_width=2)
    # nose
    d.path("M120,122 L113,146 L124,146", fill="none", stroke=c["shade"], stroke_width=3.5,
           stroke_linejoin="round")
    # mouth
    if gear == "cap":
        d.path("M100,156 C106,178 134,178 140,156 Z", fill="#5a1a14", stroke=INK, stroke_width=3)
        d.path("M104,158 L136,158 L134,162 L106,162 Z", fill="#fff")
        d.path("M96,150 C106,142 114,146 120,148 C126,146 134,142 144,150 C132,152 126,152 120,151 "
               "C114,152 108,152 96,150 Z", fill="#9a9a9a", stroke=INK, stroke_width=2)
    elif gear == "hair":
        d.path("M108,158 C114,164 126,164 132,158 C126,160 114,160 108,158 Z", fill="#c23a4a", stroke="#7a1e2a",
               stroke_width=2.5)
    else:
        d.path("M104,160 C114,156 126,156 136,160", fill="none", stroke=INK, stroke_width=3.5,
               stroke_linecap="round")
    if gear in ("helmet", "bandana"):
        d.path("M84,150 C92,176 148,176 156,150 C150,182 90,182 84,150 Z", fill=c["shade"], fill_opacity=0.35)
    # headgear
    if gear == "helmet":
        dome = "M62,104 C62,46 94,30 120,30 C146,30 178,46 178,104 L186,110 L54,110 Z"
        _outline(d, dome, d.lin([(0, "#7d8f48"), (0.6, "#56652f"), (1, "#3c4720")]), 5)
        d.path("M62,104 C62,46 94,30 120,30 C146,30 178,46 178,104", fill="none", stroke="#2b3317",
               stroke_width=2, stroke_dasharray="6 8")
        d.rect(74, 80, 92, 20, rx=9, fill=INK)
        for s in (-1, 1):
            d.ellipse(120 + s * 22, 90, 18, 10, fill=d.lin([(0, "#e5f6ff"), (1, "#4f88a8")]),
                      stroke="#3a3f44", stroke_width=3)
        d.rect(50, 104, 140, 10, rx=5, fill="#3c4720", stroke=INK, stroke_width=3)
    elif gear == "bandana":
        _outline(d, "M70,96 C70,52 96,44 120,44 C144,44 170,52 170,96 C150,88 90,88 70,96 Z",
                 d.lin([(0, "#e0493b"), (1, "#8e2216")]), 4)
        d.path("M168,90 L196,100 L188,116 L170,102 Z", fill="#a82a1b", stroke=INK, stroke_width=3)
        for px in (92, 120, 148):
            d.circle(px, 70, 3, fill="#fff", fill_opacity=0.7)
    elif gear == "cap":
        _outline(d, "M66,92 C60,50 96,30 130,32 C168,34 184,60 176,92 Z",
                 d.lin([(0, "#6b7a3e"), (1, "#3e4822")]), 5)
        d.path("M62,92 L178,92 L184,104 C150,96 90,96 56,104 Z", fill="#1f2326", stroke=INK, stroke_width=3)
        d.rect(66, 84, 110, 9, fill=GOLD[2], stroke=INK, stroke_width=2)
        d.circle(121, 62, 13, fill=GOLD[1], stroke=INK, stroke_width=3)
        d.path("M121,52 L124,60 L132,60 L126,65 L128,73 L121,68 L114,73 L116,65 L110,60 L118,60 Z",
               fill="#fff4c0")
    elif gear == "hair":
        d.path("M70,112 C64,56 96,42 124,42 C156,42 176,62 170,112 C162,84 146,74 120,72 C100,80 84,90 70,112 Z",
               fill="#2a1a12", stroke=INK, stroke_width=4)
        # sunglasses pushed up and a headset
        d.rect(88, 70, 64, 14, rx=7, fill=INK)
        for s in (-1, 1):
            d.ellipse(120 + s * 16, 77, 14, 8, fill=d.lin([(0, "#9a6ab0"), (1, "#2a1a40")]))
        d.path("M66,120 C60,140 78,160 98,158", fill="none", stroke=INK, stroke_width=4)
        d.circle(98, 158, 4, fill=INK)
        d.rect(58, 108, 14, 26, rx=5, fill="#3a3f44", stroke=INK, stroke_width=2)
    elif gear == "cyborg":
        # metal half face and visor
        _outline(d, "M120,52 C146,52 168,64 168,104 L168,132 C168,160 150,176 120,180 Z",
                 d.lin([(0, "#dfe6ec"), (0.5, "#8d98a2"), (1, "#4b545c")], x2=1, y2=1), 4)
        for y in (90, 140):
            d.path("M124,%d L164,%d" % (y, y), stroke=INK, stroke_width=2, stroke_opacity=0.6)
        d.rect(128, 108, 36, 16, rx=6, fill=INK)
        d.rect(131, 111, 30, 10, rx=4, fill=d.lin([(0, "#ffb0a0"), (1, RED[2])]))
        d.circle(146, 116, 4, fill="#fff")
        d.path("M72,96 C72,58 96,50 120,50 L120,74 C100,74 86,80 74,100 Z", fill="#3a3a3a", stroke=INK,
               stroke_width=3)
        d.circle(152, 158, 3, fill=CYAN[1])
        d.circle(140, 166, 3, fill=CYAN[1])


def instructor(d):
    """Drill instructor with a campaign hat, in a 170 x 210 box, facing right."""
    d.group(transform="translate(-10,-15) scale(0.78)")
    c = dict(skin="#dba47c", shade="#b07850")
    skin = d.lin([(0, c["skin"]), (1, c["shade"])], x2=1, y2=0.4)
    _outline(d, "M10,300 L18,238 C30,206 60,196 80,192 L160,192 C180,196 210,206 222,238 L230,300 Z",
             d.lin([(0, "#8a7a4c"), (1, "#5a4d2c")]), 5)
    d.path("M80,192 L120,240 L160,192", fill="none", stroke=INK, stroke_width=4)
    for s in (-1, 1):
        d.rect(120 + s * 70 - 22, 206, 44, 12, rx=4, fill="#3c4720", stroke=INK, stroke_width=2,
               transform="rotate(%d %s 212)" % (s * 14, f(120 + s * 70)))
    _outline(d, "M98,160 L98,200 C108,212 132,212 142,200 L142,160 Z", skin, 4)
    for s in (-1, 1):
        d.ellipse(120 + s * 48, 124, 9, 14, fill=c["shade"], stroke=INK, stroke_width=3)
    _outline(d, "M72,104 C72,62 96,50 120,50 C144,50 168,62 168,104 L168,136 C168,166 150,180 120,182 "
             "C90,180 72,166 72,136 Z", skin, 5)
    for s in (-1, 1):
        ex = 120 + s * 20 + 6
        d.ellipse(ex, 120, 8, 5, fill="#fff", stroke=INK, stroke_width=2.5)
        d.circle(ex + 3, 120.5, 3.5, fill="#3a4a2a")
        d.path("M%s,106 L%s,112" % (f(ex - s * 12), f(ex + s * 10)), stroke="#3a2a1a", stroke_width=6,
               stroke_linecap="round")
    d.path("M126,122 L134,146 L122,146", fill="none", stroke=c["shade"], stroke_width=3.5)
    # shouting mouth
    d.path("M108,156 C112,176 140,176 146,154 Z", fill="#5a1a14", stroke=INK, stroke_width=3)
    d.path("M110,157 L144,155 L142,160 L112,161 Z", fill="#fff")
    # campaign hat
    d.path("M30,96 C60,84 180,84 210,96 C200,104 40,104 30,96 Z", fill="#7a6536", stroke=INK, stroke_width=4)
    _outline(d, "M80,92 C78,60 96,36 120,34 C144,36 162,60 160,92 Z", d.lin([(0, "#a08650"), (1, "#6a5530")]),
             4)
    d.path("M100,40 L120,64 L140,40", fill="none", stroke="#4a3a20", stroke_width=3)
    d.rect(82, 84, 76, 8, fill="#3a2a18")
    d.end()


def face(d, h, size):
    """Hero h's head, framed, filling a size x size frame (leaderboard, partner buttons)."""
    r = size / 2.0
    cid = d.clip('<circle cx="%s" cy="%s" r="%s"/>' % (f(r), f(r), f(r - 3)))
    d.circle(r, r, r - 1, fill=INK)
    d.circle(r, r, r - 3, fill=d.lin([(0, "#7d8893"), (1, "#2c3238")]))
    s = size / 150.0
    d.group(clip_path=cid)
    d.group(transform="translate(%s,%s) scale(%s)" % (f(r - 120 * s), f(r - 112 * s), f(s)))
    bust(d, h)
    d.end()
    d.end()
    d.circle(r, r, r - 2.5, fill="none", stroke=GOLD[2], stroke_width=3)
    d.circle(r, r, r - 1, fill="none", stroke=INK, stroke_width=2)
