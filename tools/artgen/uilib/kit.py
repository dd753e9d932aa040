"""The UI kit's building blocks: plates, buttons, bars, stars, coins and icons.

Everything is drawn into a Doc at a given rectangle so the same piece can be a frame of
its own or part of a bigger picture (help pages, the announcement)."""

from .svg import Doc, chamfer_path, f, rrect_path

# Palette: steel and olive plates, khaki trim, gold for rewards.
STEEL = ("#9aa4ad", "#69737c", "#454d55", "#2c3238")
OLIVE = ("#6f7f41", "#56652f", "#3f4a22", "#2b3317")
KHAKI = "#d6c795"
KHAKI_LIGHT = "#efe4bb"
INK = "#12161a"
GOLD = ("#fff0a0", "#ffd145", "#e49a16", "#9a5a08")
RED = ("#ff9a7a", "#e2543b", "#a82a1b", "#621208")
CYAN = ("#c8fbff", "#53d8e8", "#1b93a8", "#0b4d5c")
GREEN = ("#c9e07a", "#8db23d", "#5b7d22", "#304812")
GREY = ("#c4c4c4", "#9a9a9a", "#6e6e6e", "#444444")

BUTTON_COLOURS = {
    "Green": GREEN,
    "Gold": GOLD,
    "Steel": STEEL,
    "Red": RED,
}


def shade(tone, kind):
    return {"steel": STEEL, "olive": OLIVE}[kind] if tone is None else tone


def stripes(d, spacing=8, opacity=0.06, colour="#000"):
    pid = d.uid("p")
    d.raw_def('<pattern id="%s" width="%d" height="%d" patternUnits="userSpaceOnUse" '
              'patternTransform="rotate(45)"><rect width="%d" height="%d" fill="%s" fill-opacity="%s"/>'
              '</pattern>' % (pid, spacing, spacing, spacing // 2, spacing, colour, f(opacity)))
    return "url(#%s)" % pid


def rivet(d, x, y, r=3.5):
    d.circle(x, y + 0.8, r + 0.8, fill="#000", fill_opacity=0.45)
    d.circle(x, y, r, fill=d.rad([(0, "#f2f5f7"), (0.45, "#aab3bb"), (1, "#4c545b")],
                                  cx=0.35, cy=0.3, r=0.75))


def plate(d, x, y, w, h, inner="olive", border=14, radius=12, rivets=True, edge_rivets=True,
          texture=True, chamfer=False):
    """A bevelled steel frame around a plate (olive, steel or dark)."""
    shape = chamfer_path if chamfer else rrect_path
    d.path(shape(x, y, w, h, radius), fill=INK)
    d.path(shape(x + 2, y + 2, w - 4, h - 4, radius - 1),
           fill=d.lin([(0, "#a7b1ba"), (0.08, STEEL[1]), (0.6, STEEL[2]), (1, "#30363c")]))
    # bevel: light top-left, dark bottom-right
    d.path(shape(x + 3, y + 3, w - 6, h - 6, radius - 2), fill="none", stroke="#dfe6ec",
           stroke_opacity=0.55, stroke_width=1.5)
    ix, iy, iw, ih = x + border, y + border, w - 2 * border, h - 2 * border
    ir = max(2, radius - border // 2)
    d.path(shape(ix - 2, iy - 2, iw + 4, ih + 4, ir + 1), fill="#1a1e22")
    tones = {
        "olive": [(0, "#64743a"), (0.5, "#4d5b2b"), (1, "#37411d")],
        "steel": [(0, "#5a636c"), (0.5, "#464e56"), (1, "#343a40")],
        "dark": [(0, "#2e353b"), (1, "#1d2226")],
        "khaki": [(0, "#d9cb9a"), (1, "#b6a572")],
    }[inner]
    d.path(shape(ix, iy, iw, ih, ir), fill=d.lin(tones))
    if texture:
        d.path(shape(ix, iy, iw, ih, ir), fill=stripes(d, 10, 0.07))
    # inner shadow along the top, a khaki trim line inside
    d.path(shape(ix, iy, iw, ih, ir), fill="none", stroke="#000", stroke_opacity=0.45, stroke_width=2)
    d.path(shape(ix + 4, iy + 4, iw - 8, ih - 8, max(1, ir - 3)), fill="none", stroke=KHAKI,
           stroke_opacity=0.28, stroke_width=1)
    if rivets:
        b = border / 2.0
        pts = [(x + b + 1, y + b + 1), (x + w - b - 1, y + b + 1), (x + b + 1, y + h - b - 1),
               (x + w - b - 1, y + h - b - 1)]
        if edge_rivets:
            nx = int((w - 2 * border) // 130)
            for i in range(1, nx + 1):
                px = x + w * i / (nx + 1.0)
                pts += [(px, y + b + 1), (px, y + h - b - 1)]
            ny = int((h - 2 * border) // 150)
            for i in range(1, ny + 1):
                py = y + h * i / (ny + 1.0)
                pts += [(x + b + 1, py), (x + w - b - 1, py)]
        for px, py in pts:
            rivet(d, px, py, min(3.5, border * 0.25))


def well(d, x, y, w, h, r=8, tone="dark"):
    """A recessed area inside a plate (lists, stats, text)."""
    fill = {"dark": [(0, "#161a1d"), (1, "#262c31")], "olive": [(0, "#2c3418"), (1, "#3d4823")],
            "khaki": [(0, "#b3a371"), (1, "#d6c895")]}[tone]
    d.path(rrect_path(x, y, w, h, r), fill=d.lin(fill))
    d.path(rrect_path(x, y, w, h, r), fill="none", stroke="#000", stroke_opacity=0.6, stroke_width=2)
    d.path(rrect_path(x + 0.5, y + 1.5, w - 1, h - 1.5, r), fill="none", stroke="#fff",
           stroke_opacity=0.12, stroke_width=1)


def title_ribbon(d, x, y, w, h):
    """Khaki title plate with dark steel ends (caption from the font goes on it)."""
    c = h * 0.35
    d.path(chamfer_path(x, y, w, h, c), fill=INK)
    d.path(chamfer_path(x + 2, y + 2, w - 4, h - 4, c - 1),
           fill=d.lin([(0, "#3b434a"), (1, "#22282d")]))
    d.path(chamfer_path(x + 10, y + 5, w - 20, h - 10, c - 4),
           fill=d.lin([(0, KHAKI_LIGHT), (0.5, KHAKI), (1, "#a8975f")]))
    d.path(chamfer_path(x + 10, y + 5, w - 20, h - 10, c - 4), fill=stripes(d, 6, 0.06))
    d.path(chamfer_path(x + 13, y + 8, w - 26, h - 16, c - 6), fill="none", stroke="#5e5330",
           stroke_opacity=0.6, stroke_width=1.2)
    for px in (x + 6, x + w - 6):
        rivet(d, px, y + h / 2.0, 2.6)


def button(d, x, y, w, h, colour, state, radius=None, bolts=True):
    """A blank button: N normal, P pressed, D disabled (all on one canvas size)."""
    c = GREY if state == "D" else colour
    r = radius if radius is not None else min(h * 0.28, 16)
    lip = max(3, int(h * 0.08))
    dy = lip - 1 if state == "P" else 0
    # rim and 3D lip
    d.path(rrect_path(x, y + dy, w, h - dy, r), fill=INK)
    if state != "P":
        d.path(rrect_path(x + 2, y + 2, w - 4, h - 4, r - 1), fill=c[3])
    body_h = h - 4 - (lip if state != "P" else 1)
    top = [(0, c[0]), (0.45, c[1]), (1, c[2])]
    if state == "P":
        top = [(0, c[2]), (0.55, c[1]), (1, c[2])]
    d.path(rrect_path(x + 2, y + 2 + dy, w - 4, body_h, r - 1), fill=d.lin(top))
    # gloss and trim
    if state != "D":
        d.path(rrect_path(x + 5, y + 4 + dy, w - 10, body_h * 0.42, max(1, r - 3)), fill="#fff",
               fill_opacity=0.22 if state == "N" else 0.1)
    d.path(rrect_path(x + 3.5, y + 3.5 + dy, w - 7, body_h - 3, r - 2), fill="none", stroke="#fff",
           stroke_opacity=0.35 if state != "D" else 0.2, stroke_width=1)
    if bolts and w >= 90:
        for bx in (x + 10, x + w - 10):
            by = y + 2 + dy + body_h / 2.0
            d.circle(bx, by, 3, fill=c[3], fill_opacity=0.8)
            d.circle(bx - 0.6, by - 0.6, 1.8, fill=c[0], fill_opacity=0.7)
    if state == "P":
        # a quarter darker than the normal look, with a shadow along the sunken top edge
        d.path(rrect_path(x + 2, y + 2 + dy, w - 4, body_h, r - 1), fill="#000", fill_opacity=0.25)
        d.path(rrect_path(x + 3, y + 3 + dy, w - 6, min(body_h * 0.3, 10), max(1, r - 2)), fill="#000",
               fill_opacity=0.18)
    if state == "D":
        # flat, dim and unlit: no gloss, no lip, a sunk grey
        d.path(rrect_path(x + 2, y + 2 + dy, w - 4, body_h, r - 1), fill="#000", fill_opacity=0.32)


def round_button(d, cx, cy, r, colour, state):
    c = GREY if state == "D" else colour
    dy = 2 if state == "P" else 0
    d.circle(cx, cy + 2, r, fill=INK)
    d.circle(cx, cy + dy, r - 1, fill=INK)
    d.circle(cx, cy + dy, r - 3, fill=d.lin([(0, "#c9d1d8"), (0.5, STEEL[1]), (1, STEEL[3])]))
    body = [(0, c[0]), (0.5, c[1]), (1, c[2])] if state != "P" else [(0, c[2]), (0.6, c[1]), (1, c[2])]
    d.circle(cx, cy + dy, r - 8, fill=d.lin(body))
    if state != "D":
        d.ellipse(cx, cy + dy - (r - 8) * 0.45, (r - 8) * 0.7, (r - 8) * 0.4, fill="#fff",
                  fill_opacity=0.22 if state == "N" else 0.1)
    if state == "P":
        d.circle(cx, cy + dy, r - 3, fill="#000", fill_opacity=0.25)
    elif state == "D":
        d.circle(cx, cy + dy, r - 3, fill="#000", fill_opacity=0.32)
    d.circle(cx, cy + dy, r - 8, fill="none", stroke="#000", stroke_opacity=0.45, stroke_width=1.5)


def star(d, cx, cy, r, filled=True, inner=0.45):
    import math
    pts = []
    for i in range(10):
        a = math.pi * i / 5.0 - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    lw = max(1.5, r * 0.12)
    if filled:
        d.poly(pts, fill=INK, stroke=INK, stroke_width=lw * 2, stroke_linejoin="round")
        d.poly(pts, fill=d.lin([(0, GOLD[0]), (0.45, GOLD[1]), (1, GOLD[2])]), stroke=GOLD[3],
               stroke_width=lw * 0.6, stroke_linejoin="round")
        # facets: light upper-left halves
        for i in range(0, 10, 2):
            a = pts[i]
            b = pts[(i + 1) % 10]
            d.poly([(cx, cy), a, b], fill="#fff", fill_opacity=0.28)
        d.circle(cx - r * 0.25, cy - r * 0.3, r * 0.12, fill="#fff", fill_opacity=0.8)
    else:
        d.poly(pts, fill=INK, stroke=INK, stroke_width=lw * 2, stroke_linejoin="round")
        d.poly(pts, fill=d.lin([(0, "#4b545c"), (1, "#2a3035")]), stroke="#8e989f",
               stroke_width=lw * 0.7, stroke_linejoin="round")


def coin(d, cx, cy, r):
    d.circle(cx, cy + r * 0.08, r, fill=GOLD[3])
    d.circle(cx, cy, r, fill=d.lin([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])]))
    d.circle(cx, cy, r * 0.78, fill=d.lin([(0, GOLD[2]), (1, GOLD[0])]))
    d.circle(cx, cy, r * 0.7, fill=d.lin([(0, GOLD[1]), (1, GOLD[2])]))
    # embossed star
    import math
    pts = []
    for i in range(10):
        a = math.pi * i / 5.0 - math.pi / 2
        rr = r * 0.45 if i % 2 == 0 else r * 0.2
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.poly([(px + r * 0.04, py + r * 0.05) for px, py in pts], fill=GOLD[3], fill_opacity=0.7)
    d.poly(pts, fill=GOLD[0])
    d.circle(cx, cy, r, fill="none", stroke=INK, stroke_width=max(1.2, r * 0.08))
    d.ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.3, r * 0.14, fill="#fff", fill_opacity=0.55,
              transform="rotate(-30 %s %s)" % (f(cx - r * 0.35), f(cy - r * 0.45)))


def diamond(d, cx, cy, r):
    top = [(cx - r, cy - r * 0.25), (cx - r * 0.5, cy - r * 0.7), (cx + r * 0.5, cy - r * 0.7),
           (cx + r, cy - r * 0.25), (cx, cy + r * 0.85)]
    d.poly(top, fill=INK, stroke=INK, stroke_width=r * 0.16, stroke_linejoin="round")
    d.poly(top, fill=d.lin([(0, CYAN[0]), (0.5, CYAN[1]), (1, CYAN[2])]))
    d.poly([(cx - r, cy - r * 0.25), (cx + r, cy - r * 0.25), (cx, cy + r * 0.85)], fill=CYAN[2],
           fill_opacity=0.55)
    d.poly([(cx - r * 0.5, cy - r * 0.7), (cx, cy - r * 0.25), (cx - r, cy - r * 0.25)], fill="#fff",
           fill_opacity=0.45)
    d.poly([(cx - r * 0.35, cy - r * 0.25), (cx + r * 0.35, cy - r * 0.25), (cx, cy + r * 0.85)],
           fill=CYAN[1], fill_opacity=0.8)


def heart(d, cx, cy, s, colour=RED):
    p = ("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy + s * 0.9),
        f(cx - s * 0.3), f(cy + s * 0.6), f(cx - s), f(cy + s * 0.2), f(cx - s), f(cy - s * 0.3),
        f(cx - s), f(cy - s * 0.85), f(cx - s * 0.25), f(cy - s * 0.95), f(cx), f(cy - s * 0.45),
        f(cx + s * 0.25), f(cy - s * 0.95), f(cx + s), f(cy - s * 0.85), f(cx + s), f(cy - s * 0.3),
        f(cx + s), f(cy + s * 0.2), f(cx + s * 0.3), f(cy + s * 0.6), f(cx), f(cy + s * 0.9)))
    d.path(p, fill=INK, stroke=INK, stroke_width=s * 0.18, stroke_linejoin="round")
    d.path(p, fill=d.lin([(0, colour[0]), (0.4, colour[1]), (1, colour[2])]))
    d.ellipse(cx - s * 0.45, cy - s * 0.45, s * 0.25, s * 0.15, fill="#fff", fill_opacity=0.6,
              transform="rotate(-35 %s %s)" % (f(cx - s * 0.45), f(cy - s * 0.45)))
    return p


def shield(d, cx, cy, s, colour=CYAN, emblem=True):
    p = "M%s,%s L%s,%s L%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy - s), f(cx + s * 0.85), f(cy - s * 0.65), f(cx + s * 0.8), f(cy),
        f(cx + s * 0.75), f(cy + s * 0.55), f(cx + s * 0.3), f(cy + s * 0.85), f(cx), f(cy + s),
        f(cx - s * 0.3), f(cy + s * 0.85), f(cx - s * 0.75), f(cy + s * 0.55), f(cx - s * 0.85),
        f(cy - s * 0.65))
    p = p.replace("Z", "L%s,%s Z" % (f(cx - s * 0.8), f(cy)))
    d.path(p, fill=INK, stroke=INK, stroke_width=s * 0.16, stroke_linejoin="round")
    d.path(p, fill=d.lin([(0, colour[0]), (0.5, colour[1]), (1, colour[2])], x2=1, y2=1))
    d.path("M%s,%s L%s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy - s * 0.86), f(cx - s * 0.7), f(cy - s * 0.56), f(cx - s * 0.66), f(cy),
        f(cx - s * 0.6), f(cy + s * 0.45), f(cx - s * 0.25), f(cy + s * 0.72), f(cx), f(cy + s * 0.86)),
        fill="#fff", fill_opacity=0.3)
    if emblem:
        import math
        pts = []
        for i in range(10):
            a = math.pi * i / 5.0 - math.pi / 2
            rr = s * 0.42 if i % 2 == 0 else s * 0.18
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        d.poly(pts, fill="#fff", fill_opacity=0.92, stroke=colour[3], stroke_width=s * 0.05)
    return p


def medkit(d, cx, cy, s):
    w, h = s * 1.8, s * 1.4
    x, y = cx - w / 2, cy - h / 2 + s * 0.12
    d.path(rrect_path(cx - s * 0.4, y - s * 0.3, s * 0.8, s * 0.45, s * 0.12), fill="none", stroke=INK,
           stroke_width=s * 0.22)
    d.path(rrect_path(cx - s * 0.4, y - s * 0.3, s * 0.8, s * 0.45, s * 0.12), fill="none",
           stroke="#9aa4ad", stroke_width=s * 0.1)
    d.path(rrect_path(x, y, w, h, s * 0.2), fill=INK, stroke=INK, stroke_width=s * 0.12)
    d.path(rrect_path(x, y, w, h, s * 0.2), fill=d.lin([(0, "#ffffff"), (0.6, "#e3e7ea"), (1, "#aab3ba")]))
    a, b = s * 0.22, s * 0.52
    cross = [(cx - a, cy - b + s * 0.12), (cx + a, cy - b + s * 0.12), (cx + a, cy - a + s * 0.12),
             (cx + b, cy - a + s * 0.12), (cx + b, cy + a + s * 0.12), (cx + a, cy + a + s * 0.12),
             (cx + a, cy + b + s * 0.12), (cx - a, cy + b + s * 0.12), (cx - a, cy + a + s * 0.12),
             (cx - b, cy + a + s * 0.12), (cx - b, cy - a + s * 0.12), (cx - a, cy - a + s * 0.12)]
    d.poly(cross, fill=d.lin([(0, RED[1]), (1, RED[2])]), stroke=RED[3], stroke_width=s * 0.05)
    d.path(rrect_path(x + s * 0.1, y + s * 0.08, w - s * 0.2, h * 0.3, s * 0.12), fill="#fff",
           fill_opacity=0.5)


def missile(d, cx, cy, s, angle=0):
    """The squad's super missile, pointing up (rotated by angle degrees)."""
    d.group(transform="rotate(%s %s %s)" % (f(angle), f(cx), f(cy)))
    bw = s * 0.36
    body = "M%s,%s C%s,%s %s,%s %s,%s L%s,%s L%s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy - s), f(cx + bw * 0.8), f(cy - s * 0.8), f(cx + bw), f(cy - s * 0.5), f(cx + bw),
        f(cy - s * 0.3), f(cx + bw), f(cy + s * 0.6), f(cx - bw), f(cy + s * 0.6), f(cx - bw),
        f(cy - s * 0.3), f(cx - bw), f(cy - s * 0.5), f(cx - bw * 0.8), f(cy - s * 0.8), f(cx), f(cy - s))
    fins = [(cx - bw, cy + s * 0.1), (cx - bw * 2.3, cy + s * 0.7), (cx - bw * 2.1, cy + s * 0.9),
            (cx - bw, cy + s * 0.62)]
    fins2 = [(2 * cx - px, py) for px, py in fins]
    for fp in (fins, fins2):
        d.poly(fp, fill=INK, stroke=INK, stroke_width=s * 0.1, stroke_linejoin="round")
        d.poly(fp, fill=d.lin([(0, RED[1]), (1, RED[2])]))
    d.path(body, fill=INK, stroke=INK, stroke_width=s * 0.12, stroke_linejoin="round")
    d.path(body, fill=d.lin([(0, "#e8ecef"), (0.5, "#9fa9b1"), (1, "#59626a")], x2=1, y2=0))
    d.path("M%s,%s C%s,%s %s,%s %s,%s L%s,%s L%s,%s L%s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy - s), f(cx + bw * 0.8), f(cy - s * 0.8), f(cx + bw), f(cy - s * 0.5), f(cx + bw),
        f(cy - s * 0.35), f(cx + bw), f(cy - s * 0.35), f(cx - bw), f(cy - s * 0.35), f(cx - bw),
        f(cy - s * 0.35), f(cx - bw), f(cy - s * 0.5), f(cx - bw * 0.8), f(cy - s * 0.8), f(cx), f(cy - s)),
        fill=d.lin([(0, RED[0]), (1, RED[2])], x2=1, y2=0))
    d.rect(cx - bw, cy + s * 0.05, bw * 2, s * 0.1, fill=GOLD[1])
    d.poly([(cx - bw * 0.7, cy + s * 0.6), (cx + bw * 0.7, cy + s * 0.6), (cx, cy + s * 1.05)],
           fill=GOLD[1], fill_opacity=0.9)
    d.poly([(cx - bw * 0.35, cy + s * 0.6), (cx + bw * 0.35, cy + s * 0.6), (cx, cy + s * 0.85)],
           fill="#fff", fill_opacity=0.9)
    d.end()


def bolt(d, cx, cy, s, fill="#fff"):
    pts = [(cx + s * 0.15, cy - s), (cx - s * 0.55, cy + s * 0.12), (cx - s * 0.05, cy + s * 0.12),
           (cx - s * 0.2, cy + s), (cx + s * 0.55, cy - s * 0.15), (cx + s * 0.05, cy - s * 0.15)]
    d.poly(pts, fill=INK, stroke=INK, stroke_width=s * 0.2, stroke_linejoin="round")
    d.poly(pts, fill=fill)


def magnet(d, cx, cy, s):
    w = s * 0.42
    p = "M%s,%s V%s A%s,%s 0 0 0 %s,%s V%s" % (
        f(cx - s * 0.7), f(cy - s * 0.7), f(cy + s * 0.05), f(s * 0.7), f(s * 0.7), f(cx + s * 0.7),
        f(cy + s * 0.05), f(cy - s * 0.7))
    d.path(p, fill="none", stroke=INK, stroke_width=w + s * 0.16)
    d.path(p, fill="none", stroke=d.lin([(0, RED[0]), (1, RED[2])]), stroke_width=w)
    for sx in (-1, 1):
        d.rect(cx + sx * s * 0.7 - w / 2, cy - s * 0.95, w, s * 0.3, fill="#e8ecef", stroke=INK,
               stroke_width=s * 0.08)
    d.path(p, fill="none", stroke="#fff", stroke_opacity=0.35, stroke_width=w * 0.25,
           transform="translate(%s,%s)" % (f(-s * 0.06), f(-s * 0.04)))


def arrow_shape(d, cx, cy, s, direction="left", colour=KHAKI):
    """A chunky chevron arrow; direction left/right/up/down."""
    rot = {"left": 0, "up": 90, "right": 180, "down": 270}[direction]
    pts = [(cx - s * 0.75, cy), (cx + s * 0.15, cy - s * 0.8), (cx + s * 0.65, cy - s * 0.8),
           (cx - s * 0.15, cy), (cx + s * 0.65, cy + s * 0.8), (cx + s * 0.15, cy + s * 0.8)]
    d.group(transform="rotate(%d %s %s)" % (rot, f(cx), f(cy)))
    d.poly(pts, fill=INK, stroke=INK, stroke_width=s * 0.2, stroke_linejoin="round")
    d.poly(pts, fill=d.lin([(0, "#fff6d2"), (0.5, colour), (1, "#8a7a48")]))
    d.end()
