"""A tiny SVG writer: a document with a defs section and unique ids."""

FONT = "WenQuanYi Micro Hei"


def f(v):
    """Short, stable number formatting."""
    if isinstance(v, int):
        return str(v)
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(d):
    out = []
    for k, v in d.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, stem="g"):
        self._n += 1
        return "%s%d" % (stem, self._n)

    # -- defs -------------------------------------------------------------
    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        """Linear gradient; stops are (offset, colour[, opacity])."""
        gid = self.uid("l")
        st = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (f(s[0]), s[1], (' stop-opacity="%s"' % f(s[2])) if len(s) > 2 else "")
            for s in stops)
        u = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), u, st))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
        gid = self.uid("r")
        st = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (f(s[0]), s[1], (' stop-opacity="%s"' % f(s[2])) if len(s) > 2 else "")
            for s in stops)
        u = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), fxy, u, st))
        return "url(#%s)" % gid

    def blur(self, sd):
        fid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(sd)))
        return "url(#%s)" % fid

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def raw_def(self, s):
        self.defs.append(s)

    # -- body -------------------------------------------------------------
    def add(self, s):
        self.body.append(s)
        return s

    def el(self, tag, **kw):
        return self.add("<%s %s/>" % (tag, attrs(kw)))

    def rect(self, x, y, w, h, rx=0, **kw):
        return self.el("rect", x=f(x), y=f(y), width=f(w), height=f(h), rx=f(rx) if rx else None, **kw)

    def circle(self, cx, cy, r, **kw):
        return self.el("circle", cx=f(cx), cy=f(cy), r=f(r), **kw)

    def ellipse(self, cx, cy, rx, ry, **kw):
        return self.el("ellipse", cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), **kw)

    def path(self, d, **kw):
        return self.el("path", d=d, **kw)

    def poly(self, pts, **kw):
        return self.el("polygon", points=" ".join("%s,%s" % (f(x), f(y)) for x, y in pts), **kw)

    def line(self, x1, y1, x2, y2, **kw):
        return self.el("line", x1=f(x1), y1=f(y1), x2=f(x2), y2=f(y2), **kw)

    def text(self, x, y, s, size, fill="#fff", anchor="middle", weight="bold", **kw):
        return self.add('<text %s>%s</text>' % (attrs(dict(
            x=f(x), y=f(y), font_family=FONT, font_size=f(size), font_weight=weight,
            text_anchor=anchor, fill=fill, **kw)), esc(s)))

    def group(self, **kw):
        self.add("<g %s>" % attrs(kw))

    def end(self):
        self.add("</g>")

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n'
                % (self.w, self.h, self.w, self.h, "".join(self.defs), "\n".join(self.body)))


def rrect_path(x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    return ("M%s,%s H%s A%s,%s 0 0 1 %s,%s V%s A%s,%s 0 0 1 %s,%s H%s A%s,%s 0 0 1 %s,%s V%s "
            "A%s,%s 0 0 1 %s,%s Z" % (
                f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r),
                f(x + w - r), f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r),
                f(x + r), f(y)))


def chamfer_path(x, y, w, h, c):
    """Octagonal plate: a rectangle with cut corners (the military look)."""
    return "M%s,%s H%s L%s,%s V%s L%s,%s H%s L%s,%s V%s Z" % (
        f(x + c), f(y), f(x + w - c), f(x + w), f(y + c), f(y + h - c), f(x + w - c), f(y + h),
        f(x + c), f(x), f(y + h - c), f(y + c))
