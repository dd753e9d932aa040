#!/usr/bin/env python3
"""Stages the browser build's page around the programs emcmake built.

  tools/web/stage.py --assets build/assets --out build-web

Writes into OUT:
  assets/         the native build's asset tree with no links (files.json lists them
                  for the page to make again) and the two CJK fonts cut to the
                  characters the game's own texts use, as collections with the same
                  face numbers; the full regular font goes to fonts-full/, which the
                  page loads after the first interactive frame (typed and listed
                  names can be any text)
  files.json      the build's one list: its version, every file the service worker
                  keeps, the asset files, the links and the late font
  index.html, sw.js, manifest.webmanifest, icons/  (sw.js names its cache after the version)
  FILE.gz         beside every file that gzip makes at least a tenth smaller
"""
import argparse
import gzip
import hashlib
import io
import json
import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB_SRC = os.path.join(ROOT, "platform", "web")
# (file, the face the game opens, faces in the collection)
FONTS = (("wqy-microhei.ttc", 0, 2), ("NotoSansCJK-Bold.ttc", 2, 3))
LATE_FONT = "wqy-microhei.ttc"
TEXT_SUFFIXES = (".json", ".ExportJson", ".txt", ".plist", ".csv")
# The word filter's list is never drawn.
NOT_DRAWN = ("mingan.txt",)
PAGE_FILES = ("index.html", "page.js", "manifest.webmanifest")


def game_characters(assets):
    """Every character the game's texts can draw: printable ASCII, and whatever else
    the asset tree's texts and the game's sources hold."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    tops = [assets] + [os.path.join(ROOT, d) for d in ("game", "engine")]
    for top in tops:
        for d, _, names in os.walk(top):
            for n in names:
                if n in NOT_DRAWN or not n.endswith(TEXT_SUFFIXES + (".cpp", ".h")):
                    continue
                with open(os.path.join(d, n), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ord(ch) > 0x7F and ch.isprintable())
    return "".join(sorted(chars))


def cut_fonts(src, out, chars):
    import logging
    from fontTools import subset
    # It says which tables it drops (the font's own build stamp, FFTM): not ours to keep.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    from fontTools.ttLib import TTCollection, TTFont
    for name, face, faces in FONTS:
        font = TTFont(os.path.join(src, name), fontNumber=face)
        opts = subset.Options()
        opts.name_IDs = ["*"]
        cutter = subset.Subsetter(opts)
        cutter.populate(text=chars)
        cutter.subset(font)
        coll = TTCollection()
        coll.fonts = [font] * faces  # the face the game opens keeps its number
        coll.save(os.path.join(out, name), shareTables=True)


def copy_assets(src, out):
    """The tree without links; returns the files and the links (path, target)."""
    files, links = [], []
    for d, dirs, names in os.walk(src):
        dirs.sort()
        rel_dir = os.path.relpath(d, src)
        for n in sorted(names + [x for x in dirs if os.path.islink(os.path.join(d, x))]):
            path = os.path.join(d, n)
            rel = os.path.normpath(os.path.join(rel_dir, n))
            if os.path.islink(path):
                links.append([rel, os.readlink(path)])
            elif os.path.isfile(path):
                os.makedirs(os.path.join(out, rel_dir), exist_ok=True)
                shutil.copyfile(path, os.path.join(out, rel))
                files.append(rel)
    return files, links


def icons(out):
    """The home-screen icons: the logo's emblem on the game's dark ground."""
    from PIL import Image
    logo = Image.open(os.path.join(out, "assets", "Pic", "LOGO.png")).convert("RGBA")
    w, h = logo.size
    # The winged star sits above the title plate, centred.
    emblem = logo.crop((int(w * 0.28), 0, int(w * 0.72), int(h * 0.52)))
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for size in (192, 512):
        img = Image.new("RGBA", (size, size), (20, 24, 32, 255))
        e = emblem.copy()
        e.thumbnail((int(size * 0.84), int(size * 0.84)), Image.LANCZOS)
        img.alpha_composite(e, ((size - e.width) // 2, (size - e.height) // 2))
        img.convert("RGB").save(os.path.join(out, "icons", f"icon-{size}.png"), optimize=True)
    return ["icons/icon-192.png", "icons/icon-512.png"]


def gzip_beside(out, rel):
    path = os.path.join(out, rel)
    with open(path, "rb") as f:
        raw = f.read()
    buf = io.BytesIO()
    with gzip.GzipFile(fileobj=buf, mode="wb", compresslevel=9, mtime=0) as g:
        g.write(raw)
    packed = buf.getvalue()
    if os.path.exists(path + ".gz"):
        os.remove(path + ".gz")
    if len(packed) * 10 <= len(raw) * 9:
        with open(path + ".gz", "wb") as f:
            f.write(packed)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", required=True, help="the native build's asset tree")
    ap.add_argument("--out", required=True, help="the page's folder (the programs are there)")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    for prog in ("squadline.js", "squadline.wasm"):
        if not os.path.isfile(os.path.join(out, prog)):
            sys.exit(f"stage: {out}/{prog} is missing: build the page first")
    staged = os.path.join(out, "assets")
    shutil.rmtree(staged, ignore_errors=True)
    shutil.rmtree(os.path.join(out, "fonts-full"), ignore_errors=True)
    files, links = copy_assets(args.assets, staged)
    cut_fonts(os.path.join(args.assets, "fonts"), os.path.join(staged, "fonts"), game_characters(args.assets))
    os.makedirs(os.path.join(out, "fonts-full"))
    shutil.copyfile(os.path.join(args.assets, "fonts", LATE_FONT), os.path.join(out, "fonts-full", LATE_FONT))

    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(WEB_SRC, name), os.path.join(out, name))
    page = ["index.html", "page.js", "squadline.js", "squadline.wasm", "manifest.webmanifest"] + icons(out)
    late = "fonts-full/" + LATE_FONT
    everything = page + ["assets/" + f for f in files] + [late]
    digest = hashlib.sha256()
    for rel in everything:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(out, rel), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    digest.update(json.dumps(links).encode())
    version = digest.hexdigest()[:16]
    listing = {"version": version, "cache": ["./", "files.json"] + everything, "files": files,
               "links": links, "lateFont": late}
    with open(os.path.join(out, "files.json"), "w") as f:
        json.dump(listing, f, separators=(",", ":"))
    with open(os.path.join(WEB_SRC, "sw.js")) as f:
        sw = f.read().replace("@VERSION@", version)
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(sw)
    for rel in everything + ["files.json", "sw.js"]:
        gzip_beside(out, rel)
    size = sum(os.path.getsize(os.path.join(out, rel)) for rel in everything)
    print(f"web: {out} version {version}: {len(everything)} files, {size / 1e6:.1f} MB, "
          f"{len(links)} links")


if __name__ == "__main__":
    main()
