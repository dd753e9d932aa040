"""Armature files: bones, animations and the parts they show.

Every y and rotation given to an Armature built with fy = -1 is mirrored top to
bottom, so a rig written for a character facing up serves one facing down.
"""

import json
import os

from .svg import Part, share_canvas


def _num(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


class Anim:
    def __init__(self, arm, name, duration, loop):
        self.arm = arm
        self.name = name
        self.duration = duration
        self.loop = loop
        self.tracks = {}  # bone -> {t: {field: value}}

    def key(self, bone, t, **fields):
        if bone not in self.arm.bone_names:
            raise KeyError("%s: no bone %s" % (self.arm.name, bone))
        fy = self.arm.fy
        k = self.tracks.setdefault(bone, {}).setdefault(round(t, 4), {})
        for f, v in fields.items():
            if f in ("x", "y"):
                v = v * self.arm.k
            if f in ("y", "rotation"):
                v = v * fy
            if f == "rot":
                f, v = "rotation", v * fy
            k[f] = v
        return self

    def cycle(self, bone, field, values, phase=0.0):
        """Evenly spaced keys over the whole animation; a loop returns to the first value."""
        n = len(values)
        vals = list(values)
        if self.loop:
            vals.append(values[0])
        steps = len(vals) - 1
        for i, v in enumerate(vals):
            t = self.duration * i / max(steps, 1)
            self.key(bone, t, **{field: v})
        if phase:
            self.shift(bone, phase)
        return n

    def shift(self, bone, frac):
        """Moves a looping track by frac of the duration (keys wrap around)."""
        tr = self.tracks[bone]
        d = self.duration
        keys = sorted(tr.items())
        if keys and keys[-1][0] == d:
            keys = keys[:-1]
        moved = {}
        for t, v in keys:
            nt = round((t + frac * d) % d, 4)
            moved[nt] = dict(v)
        first = sorted(moved.items())
        # the wrapped value at t = 0 and t = d must be present for linear interpolation
        lo_t, lo_v = first[0]
        hi_t, hi_v = first[-1]
        if lo_t > 0:
            span = lo_t + (d - hi_t)
            w = (d - hi_t) / span
            mid = {}
            for f in set(lo_v) | set(hi_v):
                if f == "display" or f not in lo_v or f not in hi_v:
                    mid[f] = hi_v.get(f, lo_v.get(f))
                else:
                    mid[f] = hi_v[f] + (lo_v[f] - hi_v[f]) * w
            moved[0.0] = mid
        moved[round(d, 4)] = dict(moved[0.0])
        self.tracks[bone] = moved

    def flash(self, bone, times, on=0, off=-1, hold=0.05):
        """Display switches: show display `on` at each time for `hold` seconds."""
        self.key(bone, 0, display=off)
        for t in times:
            self.key(bone, t, display=on)
            self.key(bone, min(t + hold, self.duration), display=off)
        return self

    def to_json(self):
        tracks = {}
        for b, keys in self.tracks.items():
            out = []
            for t in sorted(keys):
                k = {"t": _num(t)}
                for f in ("x", "y", "rotation", "scaleX", "scaleY", "opacity", "display"):
                    if f in keys[t]:
                        v = keys[t][f]
                        k[f] = int(round(v)) if f in ("display", "opacity") else _num(v)
                out.append(k)
            tracks[b] = out
        return {"name": self.name, "duration": _num(self.duration), "loop": self.loop, "tracks": tracks}


class Armature:
    def __init__(self, afile, name, size, fy=1, k=1.0):
        self.file = afile
        self.name = name
        self.size = size
        self.fy = fy
        self.k = k  # scales the whole rig: part drawings, bone offsets and animated moves
        self.bones = []
        self.bone_names = set()
        self.anims = []
        self.bone("root", parent="")

    def part(self, tag, margin=1.5, k=None):
        return self.file.part(tag, self.fy, margin, self.k if k is None else k)

    def bone(self, name, parent="root", x=0, y=0, z=0, rot=0, sx=1, sy=1, parts=None, display=0,
             opacity=255):
        if name in self.bone_names:
            raise KeyError("%s: bone %s twice" % (self.name, name))
        if parent and parent not in self.bone_names:
            raise KeyError("%s: parent %s of %s unknown" % (self.name, parent, name))
        b = {"name": name, "parent": parent}
        x, y = x * self.k, y * self.k
        if x:
            b["x"] = _num(x)
        if y:
            b["y"] = _num(y * self.fy)
        if rot:
            b["rotation"] = _num(rot * self.fy)
        if sx != 1:
            b["scaleX"] = _num(sx)
        if sy != 1:
            b["scaleY"] = _num(sy)
        b["z"] = z
        if parts:
            if isinstance(parts, Part):
                parts = [parts]
            if len(parts) > 1:
                share_canvas(parts)
            b["displays"] = [p.name + ".png" for p in parts]
            b["pivot"] = parts[0].pivot()
            if display != 0:
                b["display"] = display
        if opacity != 255:
            b["opacity"] = opacity
        self.bones.append(b)
        self.bone_names.add(name)
        return name

    def anim(self, name, duration, loop=True):
        a = Anim(self, name, duration, loop)
        self.anims.append(a)
        return a

    def check(self):
        """Catches rig mistakes at generation time rather than in the game."""
        ndisp = {b["name"]: len(b.get("displays", [])) for b in self.bones}
        names = [a.name for a in self.anims]
        if len(set(names)) != len(names):
            raise ValueError("%s: animation names repeat" % self.name)
        for an in self.anims:
            for bone, keys in an.tracks.items():
                for t, k in keys.items():
                    if t < 0 or t > an.duration + 1e-6:
                        raise ValueError("%s/%s/%s: key at %s outside the animation" % (self.name, an.name, bone, t))
                    d = k.get("display")
                    if d is not None and not (-1 <= d < ndisp[bone]):
                        raise ValueError("%s/%s/%s: display %s" % (self.name, an.name, bone, d))

    def to_json(self):
        self.check()
        return {"name": self.name, "size": list(self.size), "bones": self.bones,
                "animations": [a.to_json() for a in self.anims]}


class ArmFile:
    """One .png/.plist/.ExportJson triple: its parts and the armatures it defines."""

    def __init__(self, stem, folder="", json_stem=None, tag=None):
        """stem names the atlas; folder "" puts the triple under act/, another folder
        (e.g. "Particle") under that folder; json_stem names the .ExportJson when it
        differs from the atlas stem."""
        self.stem = stem
        self.folder = folder
        self.json_stem = json_stem or stem
        self.tag = tag or stem
        self.parts = {}
        self.armatures = []

    def part(self, tag, fy=1, margin=1.5, k=1.0):
        name = "act_%s_%s" % (self.tag, tag)
        if name in self.parts:
            raise KeyError("part %s twice" % name)
        p = Part(name, fy, margin, k)
        self.parts[name] = p
        return p

    def armature(self, name, size, fy=1, k=1.0):
        a = Armature(self, name, size, fy, k)
        self.armatures.append(a)
        return a

    def write(self, out_root):
        d = os.path.join(out_root, "armatures", self.folder, self.stem)
        os.makedirs(d, exist_ok=True)
        used = set()
        for a in self.armatures:
            for b in a.bones:
                used.update(x[:-4] for x in b.get("displays", []))
        wanted = set()
        for name in sorted(used):
            p = self.parts[name]
            fn = name + ".svg"
            wanted.add(fn)
            _write_if_changed(os.path.join(d, fn), p.svg())
        doc = {"version": 1, "armatures": [a.to_json() for a in self.armatures]}
        fn = self.json_stem + ".ExportJson"
        wanted.add(fn)
        _write_if_changed(os.path.join(d, fn), json.dumps(doc, indent=2, ensure_ascii=False) + "\n")
        # leftovers of an older run would end up in the atlas
        for old in os.listdir(d):
            if old not in wanted:
                os.remove(os.path.join(d, old))


def _write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
