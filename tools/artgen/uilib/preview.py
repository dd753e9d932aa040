"""Developer aid: rasterise what menus.py wrote and lay it out on contact sheets.

    python3 -m uilib.preview <gen-art> <outdir> [atlas ...]   (run from tools/artgen)"""

import os
import subprocess
import sys


def main():
    src, out = sys.argv[1], sys.argv[2]
    only = set(sys.argv[3:])
    os.makedirs(out, exist_ok=True)
    groups = {}
    for root, _dirs, files in os.walk(src):
        for fn in sorted(files):
            if not fn.endswith(".svg"):
                continue
            rel = os.path.relpath(os.path.join(root, fn), src)
            grp = rel.split(os.sep)[1]
            if only and grp not in only:
                continue
            png = os.path.join(out, "png", rel[:-4].replace(os.sep, "__") + ".png")
            os.makedirs(os.path.dirname(png), exist_ok=True)
            subprocess.run(["rsvg-convert", os.path.join(root, fn), "-o", png], check=True)
            groups.setdefault(grp, []).append((fn[:-4], png))
    for grp, items in groups.items():
        import struct
        cells = []
        for name, png in items:
            with open(png, "rb") as fh:
                head = fh.read(24)
            w, h = struct.unpack(">II", head[16:24])
            cells.append((name, png, w, h))
        width = 1200
        x = y = rowh = 0
        placed = []
        for name, png, w, h in cells:
            cw = max(w, 90) + 10
            if x + cw > width:
                x, y, rowh = 0, y + rowh + 22, 0
            placed.append((name, png, x, y, w, h))
            x += cw
            rowh = max(rowh, h)
        total = y + rowh + 24
        body = ['<rect width="%d" height="%d" fill="#7a7f70"/>' % (width, total)]
        for name, png, px, py, w, h in placed:
            body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#fff" '
                        'stroke-opacity="0.25"/>' % (px, py, w, h))
            body.append('<image x="%d" y="%d" width="%d" height="%d" xlink:href="file://%s"/>'
                        % (px, py, w, h, os.path.abspath(png)))
            body.append('<text x="%d" y="%d" font-size="9" font-family="sans-serif" fill="#000">%s</text>'
                        % (px, py + h + 10, name[:28]))
        sheet = os.path.join(out, "sheet_%s.svg" % grp.replace(".", "_"))
        with open(sheet, "w") as fh:
            fh.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                     'width="%d" height="%d">%s</svg>' % (width, total, "".join(body)))
        subprocess.run(["rsvg-convert", sheet, "-o", sheet[:-4] + ".png"], check=True)
        print(sheet[:-4] + ".png")


if __name__ == "__main__":
    main()
