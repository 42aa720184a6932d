#!/usr/bin/env python3
"""Draws a model to a PNG as the game would pose it: a software z-buffer and a lambert light.

    python3 tools/models/preview.py content/models/fighter_standing_a.glb --out /tmp/a.png
    python3 tools/models/preview.py content/models/fighter_standing_a.glb --pose bend --out /tmp/b.png
    python3 tools/models/preview.py content/models/fighter_standing_a.glb --pose Run@0.3 --out /tmp/r.png
    python3 tools/models/preview.py content/models/arms_rifle.glb --out /tmp/arms.png

A fighter's sheet: front, side, back and three-quarter views close up, then the fighter at the
size it takes in a 1280x720 view (60 degree field of view) at 3, 10 and 50 m, and the 50 m one
enlarged. The fighter's rifle is drawn in its hands where the prefab places the Rifle object.
The arms' sheet is the first-person view from the camera at the game's fields of view (60
degrees, 50 zoomed) on a 16:9, a 20:9 and a 4:3 screen, and a side view. Given the folder, a line-up of every fighter at 10 m (enlarged twice) and
50 m (six times), at the size they take on a 720-pixel-tall screen."""

import argparse
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import glb  # noqa: E402
from kit import (Rig, cross, dot, local_matrix, mat_mul, mat_scale, mat_translation,  # noqa: E402
                 mat_trs, normalized, sub, transform_dir, transform_point)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PREFAB_OF = {"fighter_standing": "enemy_standing.json", "fighter_lying": "enemy_lying.json",
             "fighter_bomber": "enemy_explosive.json", "arms_rifle": "hands_rifle.json"}
SKY, GROUND = (0.62, 0.68, 0.74), (0.47, 0.44, 0.4)

# Joint turns (degrees, on top of the rest pose) that show whether bends tear.
POSES = {
    "bind": {},
    "bend": {"Body/Pelvis/Torso/UpperArmL": (-80, 0, -20),
             "Body/Pelvis/Torso/UpperArmL/LowerArmL": (-100, 0, 0),
             "Body/Pelvis/Torso/UpperArmR": (-30, 0, 35),
             "Body/Pelvis/Torso/UpperArmR/LowerArmR": (-70, 0, 0),
             "Body/Pelvis/UpperLegL": (-70, 0, 0), "Body/Pelvis/UpperLegL/LowerLegL": (90, 0, 0),
             "Body/Pelvis/UpperLegR": (25, 0, 8), "Body/Pelvis/UpperLegR/LowerLegR": (40, 0, 0),
             "Body/Pelvis/Torso": (12, 20, 0), "Body/Pelvis/Torso/Head": (-15, 35, 0)},
    "peace": {"Kick/LeftArm/IndexFinger": (-70, -12, 0), "Kick/LeftArm/MiddleFinger": (-70, 12, 0)},
}


# ---------------------------------------------------------------------------------------------
# Posing


class Poser:
    """Carrier-space matrices of prefab objects with some local transforms changed."""

    def __init__(self, rig, turns=None, clip=None, time=0.0):
        self.rig, self.turns, self.cache = rig, turns or {}, {}
        self.tracks = {}
        if clip:
            with open(clip, encoding="utf-8") as f:
                for tr in json.load(f)["tracks"]:
                    self.tracks[tr["node"]] = {k: sample(v, time) for k, v in tr.items()
                                               if k in ("position", "rotation")}

    def world(self, path):
        if path == ".":
            return [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]
        if path in self.cache:
            return self.cache[path]
        parent, _, name = path.rpartition("/")
        node = self.rig._node(path)
        if node is None:
            # An object the prefab does not carry yet sits where the model's bind put it.
            raise KeyError(path)
        tr = self.tracks.get(path, {})
        rotation = mat_trs((0, 0, 0), tr.get("rotation", node.get("rotation", (0, 0, 0))))
        if path in self.turns:
            # A turn changes the rotation only: the object's scale stays on its own axes.
            rotation = mat_mul(rotation, mat_trs((0, 0, 0), self.turns[path]))
        local = mat_mul(mat_mul(mat_translation(tr.get("position", node.get("position", (0, 0, 0)))),
                                rotation), mat_scale(node.get("scale", (1, 1, 1))))
        m = local if not parent else mat_mul(self.world(parent), local)
        self.cache[path] = m
        return m


def sample(keys, t):
    if t <= keys[0][0]:
        return keys[0][1:]
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t <= b[0]:
            f = (t - a[0]) / (b[0] - a[0]) if b[0] > a[0] else 0.0
            return [x + (y - x) * f for x, y in zip(a[1:], b[1:])]
    return keys[-1][1:]


def posed_triangles(model, level, poser, carrier_path=".", fallback=None):
    """World-space triangles (p0, p1, p2, n0, n1, n2, colour, material) of one level."""
    names, ibm = model.joints()
    carrier = poser.world(carrier_path)
    mats = []
    for name, inv in zip(names, ibm):
        if carrier_path == ".":
            path = name
        else:
            path = carrier_path if name == "." else carrier_path + "/" + name
        try:
            limb = poser.world(path)
        except KeyError:
            parent = name.rpartition("/")[0]
            limb = mat_mul(poser.world(parent), fallback[name])
        mats.append(mat_mul(limb, inv))
    out = []
    for prim in model.levels()[level]:
        a = prim["attributes"]
        pos, nrm, js, ws = a["POSITION"], a["NORMAL"], a["JOINTS_0"], a["WEIGHTS_0"]
        wp, wn = [], []
        for p, n, j, w in zip(pos, nrm, js, ws):
            acc_p, acc_n = [0.0, 0.0, 0.0], [0.0, 0.0, 0.0]
            for ji, wi in zip(j, w):
                if wi == 0:
                    continue
                q = transform_point(mats[ji], p)
                d = transform_dir(mats[ji], n)
                for k in range(3):
                    acc_p[k] += q[k] * wi
                    acc_n[k] += d[k] * wi
            wp.append(tuple(acc_p))
            wn.append(normalized(tuple(acc_n)))
        idx = prim["indices"]
        col = prim["colour"][:3]
        for i in range(0, len(idx), 3):
            a0, b0, c0 = idx[i], idx[i + 1], idx[i + 2]
            out.append((wp[a0], wp[b0], wp[c0], wn[a0], wn[b0], wn[c0], col, prim["material"]))
    return out


# ---------------------------------------------------------------------------------------------
# Drawing


class Canvas:
    def __init__(self, w, h, bg=True):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0] for _ in range(w * h)]
        self.z = [1e30] * (w * h)
        for y in range(h):
            c = SKY if y < h * 0.62 or not bg else GROUND
            for x in range(w):
                self.px[y * self.w + x] = list(c)

    def draw(self, tris, eye, target, fov_deg, light=(-0.45, 0.75, 0.5), scale=None):
        f = normalized(sub(target, eye))
        r = normalized(cross((0.0, 1.0, 0.0), f))
        u = cross(f, r)
        focal = scale if scale else self.h / (2 * math.tan(math.radians(fov_deg) / 2))
        light = normalized(light)
        for p0, p1, p2, n0, n1, n2, col, mat in tris:
            pts = []
            for p in (p0, p1, p2):
                d = sub(p, eye)
                depth = dot(d, f)
                if depth < 0.02:
                    break
                pts.append((self.w / 2 + dot(d, r) / depth * focal,
                            self.h / 2 - dot(d, u) / depth * focal, depth))
            if len(pts) < 3:
                continue
            shades = [self._shade(n, mat, light, f) for n in (n0, n1, n2)]
            self._fill(pts, [[min(1.0, c * s) for c in col] for s in shades])

    @staticmethod
    def _shade(n, mat, light, view):
        lam = dot(n, light)
        if mat == "skin":
            lam = (lam + 0.35) / 1.35  # skin wraps the light round a little
        shade = 0.36 + 0.72 * max(0.0, lam)
        if mat in ("metal", "eye"):
            shade += 0.25 * max(0.0, dot(n, normalized(sub(light, view)))) ** 8
        return shade

    def _fill(self, pts, cols):
        """A triangle with its corners' colours blended across it (smooth shading)."""
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts
        c0, c1, c2 = cols
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-9:
            return
        minx, maxx = max(0, int(min(x0, x1, x2))), min(self.w - 1, int(max(x0, x1, x2)) + 1)
        miny, maxy = max(0, int(min(y0, y1, y2))), min(self.h - 1, int(max(y0, y1, y2)) + 1)
        inv = 1.0 / area
        for y in range(miny, maxy + 1):
            py = y + 0.5
            for x in range(minx, maxx + 1):
                px = x + 0.5
                w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) * inv
                w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) * inv
                w2 = 1.0 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                i = y * self.w + x
                if z < self.z[i]:
                    self.z[i] = z
                    self.px[i] = [w0 * a + w1 * b + w2 * c for a, b, c in zip(c0, c1, c2)]

    def paste(self, other, ox, oy, zoom=1):
        for y in range(other.h * zoom):
            for x in range(other.w * zoom):
                tx, ty = ox + x, oy + y
                if 0 <= tx < self.w and 0 <= ty < self.h:
                    self.px[ty * self.w + tx] = other.px[(y // zoom) * other.w + x // zoom]

    def png(self, path):
        rows = b"".join(b"\0" + bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5)
                                      for x in range(self.w) for c in self.px[y * self.w + x])
                        for y in range(self.h))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                    chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# Sheets


def fighter_tris(path, poser, level, rifle_path):
    model = glb.read(path)
    tris = posed_triangles(model, level, poser)
    if rifle_path and poser.rig.has("Rifle"):
        tris += posed_triangles(glb.read(rifle_path), level, poser, "Rifle")
    return tris


def fighter_sheet(path, poser, rifle_path, out, lying=False):
    tile_w, tile_h = 240, 360
    sheet = Canvas(tile_w * 4, tile_h * 2)
    # The lying kind is looked at from higher up and further away: it is long, not tall.
    centre = (0.0, 0.25, -0.15) if lying else (0.0, 0.95, 0.0)
    views = [(0, 25), (90, 25), (180, 25), (35, 40)] if lying else [(0, 0), (90, 0), (180, 0), (35, 15)]
    dist = 5.5 if lying else 4.2
    tris0 = fighter_tris(path, poser, "LOD0", rifle_path)
    for k, (yaw, pitch) in enumerate(views):
        c = Canvas(tile_w, tile_h)
        a, e = math.radians(yaw), math.radians(pitch)
        eye = (centre[0] + math.sin(a) * math.cos(e) * dist, centre[1] + math.sin(e) * dist,
               centre[2] + math.cos(a) * math.cos(e) * dist)
        c.draw(tris0, eye, centre, 30)
        sheet.paste(c, k * tile_w, 0)
    # At the size a 720-pixel-tall view at 60 degrees gives, finest level near, coarser far.
    focal = 720 / (2 * math.tan(math.radians(30)))
    for k, (dist, level) in enumerate(((3.0, "LOD0"), (10.0, "LOD1"), (50.0, "LOD2"))):
        tris = fighter_tris(path, poser, level, rifle_path)
        c = Canvas(tile_w, tile_h)
        eye = (dist * 0.35, 1.6, dist)
        c.draw(tris, eye, (0.0, 1.0 if not lying else 0.3, 0.0), 60, scale=focal)
        sheet.paste(c, k * tile_w, tile_h)
        if level == "LOD2":
            small = Canvas(40, 60)
            small.draw(tris, eye, (0.0, 1.0 if not lying else 0.3, 0.0), 60, scale=focal)
            sheet.paste(small, 3 * tile_w, tile_h, zoom=6)
    sheet.png(out)


def arms_sheet(path, rig, poser, out):
    """The first-person view as the game's camera has it (60 degrees; 50 zoomed, with the rifle
    brought to the middle) on a 16:9 screen, a long 20:9 phone and a 4:3 tablet, and a side view."""
    from generate import BOLT_REST
    model = glb.read(path)
    place = local_matrix(rig.root)  # the camera sits at the Hands' parent

    def view_tris(zoomed):
        if zoomed:
            poser.cache.clear()
            poser.tracks.setdefault("Kick/AK47", {})["position"] = (0.0, 0.0, 0.0)
        tris = posed_triangles(model, "LOD0", poser, fallback={"Kick/AK47/Bolt": BOLT_REST})
        poser.cache.clear()
        return [tuple(transform_point(place, p) for p in t[:3]) +
                tuple(transform_dir(place, n) for n in t[3:6]) + t[6:] for t in tris]
    normal = view_tris(False)
    zoomed = view_tris(True)
    h = 180
    views = [(normal, 60, 320), (zoomed, 50, 320), (normal, 60, 400), (normal, 60, 240)]
    full = Canvas(720, h * 4, bg=False)
    for k, (tris, fov, w) in enumerate(views):
        c = Canvas(w, h, bg=False)
        c.draw(tris, (0.0, 0.0, 0.0), (0.0, 0.0, 1.0), fov, light=(-0.3, 0.8, -0.4))
        full.paste(c, (k % 2) * 400, (k // 2) * h)
    side = Canvas(720, h * 2, bg=False)
    side.draw(normal, (0.9, 0.1, 0.35), (0.1, -0.1, 0.35), 30, light=(0.6, 0.8, -0.2))
    full.paste(side, 0, h * 2)
    full.png(out)


def lineup(folder, out):
    """Every fighter side by side, as a street shows them at 10 and at 50 m."""
    names = sorted(f[:-4] for f in os.listdir(folder) if f.startswith("fighter_") and
                   not f.startswith("fighter_rifle") and f.endswith(".glb"))
    focal = 720 / (2 * math.tan(math.radians(30)))
    tiles = []
    for dist, level, w, h in ((10.0, "LOD1", 64, 130), (50.0, "LOD2", 20, 34)):
        row = []
        for name in names:
            kind = next(k for k in PREFAB_OF if name.startswith(k))
            poser = Poser(Rig(os.path.join(ROOT, "content", "prefabs", PREFAB_OF[kind])))
            rifle = os.path.join(folder, "fighter_rifle.glb")
            tris = fighter_tris(os.path.join(folder, name + ".glb"), poser, level, rifle)
            lying = kind == "fighter_lying"
            c = Canvas(w, h)
            c.draw(tris, (dist * 0.3, 1.6, dist), (0.0, 0.3 if lying else 0.95, 0.0), 60, scale=focal)
            row.append(c)
        tiles.append(row)
    zoom = [2, 6]
    sheet = Canvas(len(names) * 130, 130 * 2 + 34 * 6)
    for r, row in enumerate(tiles):
        for k, c in enumerate(row):
            sheet.paste(c, k * 130, 0 if r == 0 else 260, zoom=zoom[r])
    sheet.png(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("model", help="a .glb file, or a folder of them for a line-up of the fighters")
    ap.add_argument("--out", required=True)
    ap.add_argument("--pose", default="bind",
                    help="bind | bend | peace | CLIP@SECONDS (a clip in content/clips)")
    ap.add_argument("--no-rifle", action="store_true")
    args = ap.parse_args()
    if os.path.isdir(args.model):
        lineup(args.model, args.out)
        return
    base = os.path.basename(args.model)
    kind = next((k for k in PREFAB_OF if base.startswith(k)), None)
    if kind is None:
        sys.exit(f"{args.model}: no prefab known for this model")
    rig = Rig(os.path.join(ROOT, "content", "prefabs", PREFAB_OF[kind]))
    if "@" in args.pose:
        clip, t = args.pose.split("@")
        poser = Poser(rig, clip=os.path.join(ROOT, "content", "clips", clip + ".json"), time=float(t))
    else:
        poser = Poser(rig, POSES[args.pose])
    if kind == "arms_rifle":
        arms_sheet(args.model, rig, poser, args.out)
    else:
        rifle_path = os.path.join(os.path.dirname(args.model), "fighter_rifle.glb")
        if args.no_rifle:
            rifle_path = None
        if rifle_path and not os.path.exists(rifle_path):
            rifle_path = None
        fighter_sheet(args.model, poser, rifle_path, args.out, lying=kind == "fighter_lying")


if __name__ == "__main__":
    main()
