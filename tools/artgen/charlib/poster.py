"""Review posters: armatures in their rest pose (or at one moment of an animation),
composed from the part pictures the way the game's bones place them, several
characters side by side, enlarged, over a ground colour or picture.

Used by `characters.py --poster DIR`; the SVG it writes is rasterised with rsvg-convert.
"""

import base64
import math
import os
import subprocess


def _lerp_track(keys, t, field, default):
    pts = [(kt, kv[field]) for kt, kv in sorted(keys.items()) if field in kv]
    if not pts:
        return default
    if t <= pts[0][0]:
        return pts[0][1]
    for (t0, v0), (t1, v1) in zip(pts, pts[1:]):
        if t0 <= t <= t1:
            if field == "display":
                return v0
            w = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
            return v0 + (v1 - v0) * w
    return pts[-1][1]


def _pose(arm, anim, t):
    """Bone name -> (x, y, rotation, sx, sy, display, opacity) at time t of anim (None: rest)."""
    out = {}
    tracks = anim.tracks if anim is not None else {}
    for b in arm.bones:
        x, y = b.get("x", 0), b.get("y", 0)
        r = b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        disp = b.get("display", 0)
        op = b.get("opacity", 255)
        keys = tracks.get(b["name"])
        if keys:
            # animated fields are offsets added to the rest values; scales multiply
            x += _lerp_track(keys, t, "x", 0)
            y += _lerp_track(keys, t, "y", 0)
            r += _lerp_track(keys, t, "rotation", 0)
            sx *= _lerp_track(keys, t, "scaleX", 1)
            sy *= _lerp_track(keys, t, "scaleY", 1)
            disp = int(_lerp_track(keys, t, "display", disp))
            op = _lerp_track(keys, t, "opacity", op)
        out[b["name"]] = (x, y, r, sx, sy, disp, op)
    return out


def _uri(svg_text):
    return "data:image/svg+xml;base64," + base64.b64encode(svg_text.encode("utf-8")).decode("ascii")


def armature_group(afile, arm, anim=None, t=0.0):
    """SVG group (y down, origin on the armature's origin) of one armature's pose."""
    pose = _pose(arm, anim, t)
    by_name = {b["name"]: b for b in arm.bones}
    children = {}
    for b in arm.bones:
        children.setdefault(b["parent"], []).append(b["name"])

    # world transforms as SVG matrix strings, parent first
    def chain(name):
        out = []
        while name:
            x, y, r, sx, sy, _d, _o = pose[name]
            out.append("translate(%.3f %.3f) rotate(%.3f) scale(%.4f %.4f)" % (x, -y, r, sx, sy))
            name = by_name[name]["parent"]
        return " ".join(reversed(out))

    drawn = []
    for order, b in enumerate(arm.bones):
        disps = b.get("displays")
        if not disps:
            continue
        d = pose[b["name"]][5]
        if d < 0 or d >= len(disps):
            continue
        part = afile.parts[disps[d][:-4]]
        x0, y0, x1, y1 = part.bounds()
        w, h = x1 - x0, y1 - y0
        op = pose[b["name"]][6] / 255.0
        drawn.append((b.get("z", 0), order,
                      '<g transform="%s"><image x="%s" y="%s" width="%s" height="%s" opacity="%.3f" '
                      'xlink:href="%s"/></g>' % (chain(b["name"]), x0, -y1, w, h, op, _uri(part.svg()))))
    drawn.sort(key=lambda e: (e[0], e[1]))
    return "".join(e[2] for e in drawn)


def write(files, out_dir, name, zoom=3.0, cols=5, ground="#5d6b48", picture=None, anim_index=None, t=0.0,
          scale=1.0):
    """One poster of every armature in files, at scale (the game's node scale) times zoom."""
    items = []
    for f in files:
        for a in f.armatures:
            an = a.anims[anim_index] if anim_index is not None and anim_index < len(a.anims) else None
            items.append((f, a, an))
    # guns, flashes, packs and rings reach past the nominal size: much more again all round
    cell_w = max(a.size[0] for _f, a, _an in items) * scale * zoom * 1.5 + 20
    cell_h = max(a.size[1] for _f, a, _an in items) * scale * zoom * 1.9 + 40
    cols = min(cols, len(items))
    rows = int(math.ceil(len(items) / float(cols)))
    W, H = int(cell_w * cols), int(cell_h * rows)
    body = ['<rect width="%d" height="%d" fill="%s"/>' % (W, H, ground)]
    if picture:
        body.append('<image x="0" y="0" width="%d" height="%d" preserveAspectRatio="xMidYMid slice" '
                    'xlink:href="file://%s"/>' % (W, H, os.path.abspath(picture)))
    labels = []
    for i, (f, a, an) in enumerate(items):
        cx = (i % cols) * cell_w + cell_w / 2
        cy = (i // cols) * cell_h + (cell_h - 24) / 2
        body.append('<g transform="translate(%.1f %.1f) scale(%.3f)">%s</g>'
                    % (cx, cy, zoom * scale, armature_group(f, a, an, t)))
        # names go on last, over any art that reaches into the next cell
        labels.append('<text x="%.1f" y="%.1f" font-size="13" font-family="sans-serif" text-anchor="middle" '
                      'fill="#fff" stroke="#000" stroke-width="3" paint-order="stroke">%s</text>'
                      % (cx, (i // cols + 1) * cell_h - 8, a.name))
    body += labels
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d">%s</svg>' % (W, H, "".join(body)))
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, name + ".svg")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(svg)
    png = path[:-4] + ".png"
    subprocess.run(["rsvg-convert", path, "-o", png], check=True)
    return png
