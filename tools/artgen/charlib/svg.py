"""Part pictures for skeletal characters.

A Part is drawn in its bone's own coordinates: design points, y up, origin on the
bone. When it is written, its canvas is the bounding box of what was drawn (plus the
outline and blur margins), so the pivot that puts the bone's origin on the picture
falls out of the geometry. Lighting is baked as screen-space gradients from the top
left, which is why mirrored parts (enemies drawn facing down) flip their geometry,
never their gradients.
"""

import math

OUTLINE = "#161a14"


def _clamp(v):
    return max(0, min(255, int(round(v))))


def rgb(hexcol):
    h = hexcol.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % (_clamp(r), _clamp(g), _clamp(b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*[ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def light(c, t=0.3):
    return mix(c, "#ffffff", t)


def dark(c, t=0.3):
    return mix(c, "#000000", t)


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Part:
    """One frame of an armature's atlas, drawn in bone coordinates (y up)."""

    def __init__(self, name, fy=1, margin=1.5, k=1.0):
        self.name = name
        self.k = k  # drawing scale: one rig drawn at several sizes
        self.fy = fy  # -1 mirrors the drawing top to bottom (characters facing down)
        self.margin = margin
        self.items = []  # (kind, data) kept until the canvas is known
        self.defs = []
        self.nid = 0
        self.minx = self.miny = math.inf
        self.maxx = self.maxy = -math.inf
        self.canvas = None  # forced (minx, miny, maxx, maxy), shared between displays

    # -- bounds -------------------------------------------------------------------
    def _grow(self, x, y, pad=0.0):
        y = y * self.fy
        self.minx = min(self.minx, x - pad)
        self.maxx = max(self.maxx, x + pad)
        self.miny = min(self.miny, y - pad)
        self.maxy = max(self.maxy, y + pad)

    def bounds(self):
        if self.canvas:
            return self.canvas
        m = self.margin
        return (math.floor(self.minx - m), math.floor(self.miny - m),
                math.ceil(self.maxx + m), math.ceil(self.maxy + m))

    # -- paint ---------------------------------------------------------------------
    def _id(self, kind):
        self.nid += 1
        return "%s%d" % (kind, self.nid)

    def lin(self, c, t=0.32, angle=None, stops=None):
        """Linear gradient lit from the top left (screen space)."""
        gid = self._id("g")
        if stops is None:
            stops = [(0, light(c, t)), (0.55, c), (1, dark(c, t))]
        x1, y1, x2, y2 = (0, 0, 1, 1) if angle is None else angle
        s = "".join('<stop offset="%s" stop-color="%s"/>' % (fmt(o), col) for o, col in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), s))
        return "url(#%s)" % gid

    def rad(self, c, t=0.45, cx=0.35, cy=0.3, r=0.75, stops=None):
        """Radial gradient with its highlight towards the top left."""
        gid = self._id("r")
        if stops is None:
            stops = [(0, light(c, t)), (0.6, c), (1, dark(c, t * 0.8))]
        s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                    % (fmt(o), col[0] if isinstance(col, tuple) else col,
                       (' stop-opacity="%s"' % fmt(col[1])) if isinstance(col, tuple) else "")
                    for o, col in stops)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                         % (gid, fmt(cx), fmt(cy), fmt(r), s))
        return "url(#%s)" % gid

    def blur(self, std):
        fid = self._id("f")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(std)))
        return fid

    # -- primitives (coordinates in bone space, y up) -------------------------------
    def _style(self, fill, stroke, sw, opacity, extra):
        st = ' fill="%s"' % (fill if fill else "none")
        if stroke:
            st += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
                stroke, fmt(sw))
        if opacity is not None and opacity < 1:
            st += ' opacity="%s"' % fmt(opacity)
        if extra:
            st += " " + extra
        return st

    def circle(self, cx, cy, r, fill, stroke=OUTLINE, sw=1.2, opacity=None, extra="", filt=None):
        k = self.k
        cx, cy, r = cx * k, cy * k, r * k
        pad = r + (sw if stroke else 0) + (3 * filt if filt else 0)
        self._grow(cx, cy, pad)
        self.items.append(("circle", (cx, cy, r, self._style(fill, stroke, sw, opacity, extra), self._fid(filt))))

    def ellipse(self, cx, cy, rx, ry, fill, stroke=OUTLINE, sw=1.2, opacity=None, extra="", filt=None):
        k = self.k
        cx, cy, rx, ry = cx * k, cy * k, rx * k, ry * k
        e = (sw if stroke else 0) + (3 * filt if filt else 0)
        self._grow(cx - rx - e, cy - ry - e)
        self._grow(cx + rx + e, cy + ry + e)
        self.items.append(("ellipse", (cx, cy, rx, ry, self._style(fill, stroke, sw, opacity, extra), self._fid(filt))))

    def path(self, cmds, fill, stroke=OUTLINE, sw=1.2, opacity=None, extra="", filt=None):
        """cmds: sequence of ('M'|'L', x, y), ('Q', x1, y1, x, y), ('C', x1, y1, x2, y2, x, y), ('Z',)."""
        e = (sw if stroke else 0) * 0.6 + (3 * filt if filt else 0)
        k = self.k
        if k != 1:
            cmds = [(c[0],) + tuple(v * k for v in c[1:]) for c in cmds]
        for c in cmds:
            pts = c[1:]
            for i in range(0, len(pts), 2):
                self._grow(pts[i], pts[i + 1], e)
        self.items.append(("path", (list(cmds), self._style(fill, stroke, sw, opacity, extra), self._fid(filt))))

    def poly(self, pts, fill, stroke=OUTLINE, sw=1.2, opacity=None, extra="", filt=None, closed=True):
        cmds = [("M",) + tuple(pts[0])] + [("L",) + tuple(p) for p in pts[1:]]
        if closed:
            cmds.append(("Z",))
        self.path(cmds, fill, stroke, sw, opacity, extra, filt)

    def line(self, x1, y1, x2, y2, stroke, sw=1.2, opacity=None, filt=None):
        self.path([("M", x1, y1), ("L", x2, y2)], None, stroke, sw, opacity, filt=filt)
        # a line's bounds need the full half width
        self._grow(x1 * self.k, y1 * self.k, sw / 2)
        self._grow(x2 * self.k, y2 * self.k, sw / 2)

    def polyline(self, pts, stroke, sw=1.2, opacity=None, filt=None):
        self.poly(pts, None, stroke, sw, opacity, filt=filt, closed=False)
        for p in pts:
            self._grow(p[0] * self.k, p[1] * self.k, sw / 2)

    def rrect(self, x, y, w, h, r, fill, stroke=OUTLINE, sw=1.2, opacity=None, extra="", filt=None):
        """Axis-aligned rounded rectangle; (x, y) is the lower left corner (y up)."""
        r = min(r, w / 2, h / 2)
        k = 0.5523 * r
        x2, y2 = x + w, y + h
        if r <= 0:
            self.poly([(x, y), (x2, y), (x2, y2), (x, y2)], fill, stroke, sw, opacity, extra, filt)
            return
        cmds = [("M", x + r, y), ("L", x2 - r, y), ("C", x2 - r + k, y, x2, y + r - k, x2, y + r),
                ("L", x2, y2 - r), ("C", x2, y2 - r + k, x2 - r + k, y2, x2 - r, y2),
                ("L", x + r, y2), ("C", x + r - k, y2, x, y2 - r + k, x, y2 - r),
                ("L", x, y + r), ("C", x, y + r - k, x + r - k, y, x + r, y), ("Z",)]
        self.path(cmds, fill, stroke, sw, opacity, extra, filt)

    def rect_c(self, cx, cy, w, h, r, fill, **kw):
        self.rrect(cx - w / 2, cy - h / 2, w, h, r, fill, **kw)

    def rot_rect(self, cx, cy, w, h, ang, fill, **kw):
        """Rectangle centred on (cx, cy) turned ang degrees clockwise."""
        a = math.radians(ang)
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for dx, dy in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)):
            pts.append((cx + dx * ca + dy * sa, cy - dx * sa + dy * ca))
        self.poly(pts, fill, **kw)

    def star(self, cx, cy, r1, r2, n, fill, rot=0.0, **kw):
        pts = []
        for i in range(2 * n):
            a = math.radians(rot) + math.pi * i / n
            r = r1 if i % 2 == 0 else r2
            pts.append((cx + r * math.sin(a), cy + r * math.cos(a)))
        self.poly(pts, fill, **kw)

    # -- output -------------------------------------------------------------------
    def size(self):
        x0, y0, x1, y1 = self.bounds()
        return x1 - x0, y1 - y0

    def pivot(self):
        x0, y0, x1, y1 = self.bounds()
        w, h = x1 - x0, y1 - y0
        return [round(-x0 / w, 4), round(-y0 / h, 4)]

    def _tx(self, x, y):
        x0, y0, x1, y1 = self.bounds()
        return x - x0, y1 - y * self.fy

    def _fid(self, filt):
        return self.blur(filt) if filt else None

    @staticmethod
    def _filt(fid):
        return ' filter="url(#%s)"' % fid if fid else ""

    def svg(self):
        x0, y0, x1, y1 = self.bounds()
        w, h = x1 - x0, y1 - y0
        body = []
        for kind, d in self.items:
            if kind == "circle":
                cx, cy, r, st, filt = d
                X, Y = self._tx(cx, cy)
                body.append('<circle cx="%s" cy="%s" r="%s"%s%s/>' % (fmt(X), fmt(Y), fmt(r), st, self._filt(filt)))
            elif kind == "ellipse":
                cx, cy, rx, ry, st, filt = d
                X, Y = self._tx(cx, cy)
                body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s%s/>'
                            % (fmt(X), fmt(Y), fmt(rx), fmt(ry), st, self._filt(filt)))
            else:
                cmds, st, filt = d
                out = []
                for c in cmds:
                    out.append(c[0])
                    pts = c[1:]
                    for i in range(0, len(pts), 2):
                        X, Y = self._tx(pts[i], pts[i + 1])
                        out.append("%s %s" % (fmt(X), fmt(Y)))
                body.append('<path d="%s"%s%s/>' % (" ".join(out), st, self._filt(filt)))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n%s\n</svg>\n'
                % (w, h, w, h, defs, "\n".join(body)))


def share_canvas(parts):
    """Gives several displays of one bone the same canvas, so one pivot fits them all."""
    b = [p.bounds() for p in parts]
    box = (min(x[0] for x in b), min(x[1] for x in b), max(x[2] for x in b), max(x[3] for x in b))
    for p in parts:
        p.canvas = box
