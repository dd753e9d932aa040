"""What the menu generator makes: every atlas frame and picture, with its size and use."""

import os

FRAMES = []    # (atlas, name, w, h, insets, purpose, draw)
PICTURES = []  # (runtime path, w, h, purpose, draw)


def frame(atlas, name, w, h, purpose, insets=None):
    """Decorator: register draw(doc) as frame <name>.png of <atlas>."""
    def deco(fn):
        FRAMES.append((atlas, name, w, h, insets, purpose, fn))
        return fn
    return deco


def add_frame(atlas, name, w, h, purpose, fn, insets=None):
    FRAMES.append((atlas, name, w, h, insets, purpose, fn))


def picture(path, w, h, purpose):
    def deco(fn):
        PICTURES.append((path, w, h, purpose, fn))
        return fn
    return deco


def write_all(out):
    from .svg import Doc
    atlases = sorted({a for a, *_ in FRAMES})
    for a in atlases:
        folder = os.path.join(out, "atlases", a)
        os.makedirs(folder, exist_ok=True)
        # this folder is ours alone: drop frames an older run wrote under other names
        keep = {n + ".svg" for at, n, *_ in FRAMES if at == a}
        for old in os.listdir(folder):
            if old.endswith(".svg") and old not in keep:
                os.remove(os.path.join(folder, old))
    seen = set()
    for atlas, name, w, h, _ins, _p, fn in FRAMES:
        key = (atlas, name)
        if key in seen:
            raise SystemExit("duplicate frame %s/%s" % key)
        seen.add(key)
        d = Doc(w, h)
        fn(d)
        _write(os.path.join(out, "atlases", atlas, name + ".svg"), d.svg())
    for path, w, h, _p, fn in PICTURES:
        d = Doc(w, h)
        fn(d)
        _write(os.path.join(out, "pictures", path + ".svg"), d.svg())


def _write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, "r", encoding="utf-8") as fh:
            old = fh.read()
    if old != text:  # leave unchanged files alone so the packer's timestamps stay
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)


def markdown_tables():
    lines = []
    for atlas in sorted({a for a, *_ in FRAMES}):
        lines.append("### %s\n" % atlas)
        lines.append("| frame | size | 9-slice insets (l,t,r,b) | use |")
        lines.append("|---|---|---|---|")
        for a, name, w, h, ins, purpose, _ in FRAMES:
            if a != atlas:
                continue
            ins_s = "-" if not ins else ",".join(str(v) for v in ins)
            lines.append("| `%s.png` | %d x %d | %s | %s |" % (name, w, h, ins_s, purpose))
        lines.append("")
    lines.append("### Pictures\n")
    lines.append("| file | size | use |")
    lines.append("|---|---|---|")
    for path, w, h, purpose, _ in PICTURES:
        lines.append("| `%s` | %d x %d | %s |" % (path, w, h, purpose))
    return "\n".join(lines) + "\n"
