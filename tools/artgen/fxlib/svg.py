"""A small SVG writer: numbers rounded for stable output, gradients and blur filters
collected into <defs> with ids local to one document."""

import math


def fmt(v):
    """Format a number with at most 2 decimals, no trailing zeros, never '-0'."""
    if isinstance(v, str):
        return v
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        out.append(f' {name}="{fmt(v)}"')
    return "".join(out)


def el(tag, children=None, **kw):
    if children:
        return f"<{tag}{_attrs(kw)}>" + "".join(children) + f"</{tag}>"
    return f"<{tag}{_attrs(kw)}/>"


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=max(r, 0), **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=max(rx, 0), ry=max(ry, 0), **kw)


def rect(x, y, w, h, **kw):
    return el("rect", x=x, y=y, width=max(w, 0), height=max(h, 0), **kw)


def path(d, **kw):
    return el("path", d=d, **kw)


def line(x1, y1, x2, y2, **kw):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def poly(points, **kw):
    return el("polygon", points=" ".join(f"{fmt(x)},{fmt(y)}" for x, y in points), **kw)


def polyline(points, **kw):
    return el("polyline", points=" ".join(f"{fmt(x)},{fmt(y)}" for x, y in points), **kw)


def group(children, **kw):
    return el("g", list(children), **kw)


def pts_path(points, closed=True):
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    return d + (" Z" if closed else "")


def smooth_closed(points):
    """Closed Catmull-Rom curve through points, as cubic Beziers."""
    n = len(points)
    d = [f"M{fmt(points[0][0])},{fmt(points[0][1])}"]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}")
    return " ".join(d) + " Z"


def blob(cx, cy, r, lobes, seed_vals, wobble=0.18, rot=0.0):
    """A lumpy closed outline: radius modulated by fixed per-lobe values in [-1, 1]."""
    pts = []
    for i in range(lobes):
        a = rot + 2 * math.pi * i / lobes
        rr = r * (1 + wobble * seed_vals[i % len(seed_vals)])
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(pts)


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2, sx=1.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / n
        pts.append((cx + sx * r * math.cos(a), cy + r * math.sin(a)))
    return pts


def clamp(v, a=0.0, b=1.0):
    return a if v < a else b if v > b else v


def lerp(a, b, t):
    return a + (b - a) * t


def ease_out(t, p=2.0):
    t = clamp(t)
    return 1 - (1 - t) ** p


def ease_in(t, p=2.0):
    return clamp(t) ** p


def smoothstep(a, b, t):
    if b == a:
        return 1.0 if t >= b else 0.0
    x = clamp((t - a) / (b - a))
    return x * x * (3 - 2 * x)


def hx(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(c1, c2, t):
    a, b = hx(c1), hx(c2)
    t = clamp(t)
    return "#" + "".join(f"{round(a[i] + (b[i] - a[i]) * t):02x}" for i in range(3))


def ramp(colors, t):
    """Colour along a list of hex colours, t in [0, 1]."""
    t = clamp(t)
    if len(colors) == 1:
        return colors[0]
    x = t * (len(colors) - 1)
    i = min(int(x), len(colors) - 2)
    return mix(colors[i], colors[i + 1], x - i)


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1.0
            out.append(el("stop", offset=clamp(off), stop_color=col, stop_opacity=clamp(op)))
        return out

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=None):
        """Radial gradient; user=(cx, cy, r[, fx, fy]) gives it in user space."""
        gid = self.uid("r")
        if user:
            ux, uy, ur = user[0], user[1], user[2]
            ufx = user[3] if len(user) > 3 else ux
            ufy = user[4] if len(user) > 4 else uy
            self.defs.append(el("radialGradient", self._stops(stops), id=gid,
                                gradientUnits="userSpaceOnUse", cx=ux, cy=uy, r=ur, fx=ufx, fy=ufy))
        else:
            self.defs.append(el("radialGradient", self._stops(stops), id=gid, cx=cx, cy=cy, r=r,
                                fx=fx if fx is not None else cx, fy=fy if fy is not None else cy))
        return f"url(#{gid})"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, spread=None):
        gid = self.uid("l")
        kw = dict(id=gid, x1=x1, y1=y1, x2=x2, y2=y2, spreadMethod=spread)
        if user:
            kw["gradientUnits"] = "userSpaceOnUse"
        self.defs.append(el("linearGradient", self._stops(stops), **kw))
        return f"url(#{gid})"

    def blur(self, sd, pad=1.0):
        fid = self.uid("f")
        self.defs.append(el("filter", [el("feGaussianBlur", stdDeviation=sd)], id=fid,
                            x=-pad, y=-pad, width=1 + 2 * pad, height=1 + 2 * pad))
        return f"url(#{fid})"

    def clip(self, children):
        cid = self.uid("c")
        self.defs.append(el("clipPath", list(children), id=cid))
        return f"url(#{cid})"

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.body.extend(it)
            elif it:
                self.body.append(it)

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(self.w)}" height="{fmt(self.h)}" '
                f'viewBox="0 0 {fmt(self.w)} {fmt(self.h)}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"
