"""Geometry, rig and file helpers shared by the model builders.

Axes are the game's: +x right, +y up, +z forward (left-handed). Every shape is built with its
triangles facing outward (right-hand rule); the writer turns them to the game's winding.
"""

import json
import math
import struct

# ---------------------------------------------------------------------------------------------
# Vectors and matrices (row-major 4x4 as flat lists of 16)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalized(a):
    n = length(a)
    return (0.0, 1.0, 0.0) if n < 1e-12 else (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


IDENTITY = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]


def mat_mul(a, b):
    return [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4)]


def quat_axis_angle(axis, degrees):
    a = normalized(axis)
    half = math.radians(degrees) * 0.5
    s = math.sin(half)
    return (a[0] * s, a[1] * s, a[2] * s, math.cos(half))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def quat_euler(d):
    # As the scenes read rotations: roll about z first, then pitch about x, then yaw about y.
    return quat_mul(quat_mul(quat_axis_angle((0, 1, 0), d[1]), quat_axis_angle((1, 0, 0), d[0])),
                    quat_axis_angle((0, 0, 1), d[2]))


def mat_rotation(q):
    x, y, z, w = q
    return [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0,
            2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0,
            2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0,
            0, 0, 0, 1.0]


def mat_translation(t):
    return [1.0, 0, 0, t[0], 0, 1.0, 0, t[1], 0, 0, 1.0, t[2], 0, 0, 0, 1.0]


def mat_scale(s):
    return [s[0], 0, 0, 0, 0, s[1], 0, 0, 0, 0, s[2], 0, 0, 0, 0, 1.0]


def mat_trs(t=(0, 0, 0), euler=(0, 0, 0), s=(1, 1, 1)):
    return mat_mul(mat_mul(mat_translation(t), mat_rotation(quat_euler(euler))), mat_scale(s))


def mat_inverse(m):
    # General 4x4 inverse by Gauss-Jordan elimination with partial pivoting.
    a = [list(m[r * 4:r * 4 + 4]) + [1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]
    for c in range(4):
        p = max(range(c, 4), key=lambda r: abs(a[r][c]))
        if abs(a[p][c]) < 1e-12:
            raise ValueError("singular matrix")
        a[c], a[p] = a[p], a[c]
        inv = 1.0 / a[c][c]
        a[c] = [v * inv for v in a[c]]
        for r in range(4):
            if r != c and a[r][c] != 0.0:
                f = a[r][c]
                a[r] = [v - f * w for v, w in zip(a[r], a[c])]
    return [a[r][4 + c] for r in range(4) for c in range(4)]


def transform_point(m, p):
    return (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
            m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
            m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11])


def transform_dir(m, d):
    return (m[0] * d[0] + m[1] * d[1] + m[2] * d[2], m[4] * d[0] + m[5] * d[1] + m[6] * d[2],
            m[8] * d[0] + m[9] * d[1] + m[10] * d[2])


def transform_normal(m, n):
    # Normals go through the inverse transpose so that scaled shapes keep true normals.
    inv = mat_inverse(m)
    return normalized((inv[0] * n[0] + inv[4] * n[1] + inv[8] * n[2],
                       inv[1] * n[0] + inv[5] * n[1] + inv[9] * n[2],
                       inv[2] * n[0] + inv[6] * n[1] + inv[10] * n[2]))


# ---------------------------------------------------------------------------------------------
# The rest pose a prefab gives its limbs


class Rig:
    """Rest transforms of a prefab's objects, relative to the prefab's root (the carrier)."""

    def __init__(self, prefab_path):
        with open(prefab_path, encoding="utf-8") as f:
            self.root = json.load(f)
        self.path = prefab_path

    def _node(self, path):
        node = self.root
        for name in path.split("/"):
            match = [c for c in node.get("children", []) if c.get("name") == name]
            if not match:
                return None
            node = match[0]
        return node

    def has(self, path):
        return path == "." or self._node(path) is not None

    def rest(self, path):
        """The carrier-space matrix of the object at `path` in the prefab's rest pose."""
        if path == ".":
            return list(IDENTITY)
        m = list(IDENTITY)
        node = self.root
        for name in path.split("/"):
            match = [c for c in node.get("children", []) if c.get("name") == name]
            if not match:
                raise KeyError(f"{self.path}: no object '{path}'")
            node = match[0]
            m = mat_mul(m, local_matrix(node))
        return m

    def paths(self):
        out = []

        def walk(node, prefix):
            for c in node.get("children", []):
                p = c["name"] if not prefix else prefix + "/" + c["name"]
                out.append(p)
                walk(c, p)

        walk(self.root, "")
        return out


def local_matrix(node):
    return mat_trs(node.get("position", (0, 0, 0)), node.get("rotation", (0, 0, 0)),
                   node.get("scale", (1, 1, 1)))


# ---------------------------------------------------------------------------------------------
# Shapes: a small indexed triangle soup with outward normals


class Shape:
    def __init__(self):
        self.pos = []
        self.nrm = []
        self.tris = []
        self.tag = []  # one per triangle: which band/row it came from, for region pickers

    def vertex(self, p, n=(0, 1, 0)):
        self.pos.append(tuple(p))
        self.nrm.append(tuple(n))
        return len(self.pos) - 1

    def tri(self, a, b, c, hint, tag=(0, 0)):
        """A triangle turned so that it faces along `hint` (an outward direction)."""
        n = cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a]))
        if dot(n, hint) < 0:
            b, c = c, b
        self.tris.append((a, b, c))
        self.tag.append(tag)

    def smooth_normals(self):
        acc = [(0.0, 0.0, 0.0)] * len(self.pos)
        for a, b, c in self.tris:
            n = cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a]))
            for i in (a, b, c):
                acc[i] = add(acc[i], n)
        self.nrm = [normalized(n) for n in acc]
        return self

    def transformed(self, m):
        out = Shape()
        out.pos = [transform_point(m, p) for p in self.pos]
        out.nrm = [transform_normal(m, n) for n in self.nrm]
        out.tris = list(self.tris)
        out.tag = list(self.tag)
        return out


def ring_point(c, u, v, ru, rv, a):
    return add(c, add(mul(u, ru * math.cos(a)), mul(v, rv * math.sin(a))))


def sweep(rings, segments, cap_start=True, cap_end=True, radius=None, arc=None):
    """A tube through `rings`: each (centre, u, v, ru, rv). Angle 0 is +u, a quarter turn +v.

    radius(a, i) -> factor shapes each ring around (jaws, flat fronts); arc=(a0, a1) leaves the
    tube open (a flap or a brim) instead of closing it all the way round."""
    s = Shape()
    closed = arc is None
    a0, a1 = arc if arc else (0.0, 2 * math.pi)
    cols = segments if closed else segments + 1
    rows = []
    for i, (c, u, v, ru, rv) in enumerate(rings):
        row = []
        for j in range(cols):
            a = a0 + (a1 - a0) * j / segments
            f = radius(a, i) if radius else 1.0
            row.append(s.vertex(ring_point(c, u, v, ru * f, rv * f, a)))
        rows.append(row)
    for i in range(len(rings) - 1):
        for j in range(segments):
            jn = (j + 1) % cols
            a, b, c, d = rows[i][j], rows[i][jn], rows[i + 1][jn], rows[i + 1][j]
            mid = lerp(rings[i][0], rings[i + 1][0], 0.5)
            centroid = mul(add(add(s.pos[a], s.pos[b]), add(s.pos[c], s.pos[d])), 0.25)
            hint = sub(centroid, mid)
            s.tri(a, b, c, hint, (i, j))
            s.tri(a, c, d, hint, (i, j))
    if closed:
        for end, idx in ((cap_start, 0), (cap_end, len(rings) - 1)):
            if end is False:
                continue
            c = rings[idx][0]
            other = rings[1][0] if idx == 0 else rings[-2][0]
            hint = sub(c, other) if len(rings) > 1 else (0, 1 if idx else -1, 0)
            # A cap may close on a point of its own (the pole of a round end).
            centre = s.vertex(c if end is True else end)
            row = rows[idx]
            for j in range(segments):
                s.tri(centre, row[j], row[(j + 1) % cols], hint, (idx, -1))
    return s.smooth_normals()


def vertical(centre, rx, rz):
    """A ring lying flat (in x/z) around `centre`; angle 0 is +x, a quarter turn +z (front)."""
    return (tuple(centre), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0), rx, rz)


def along_z(centre, rx, ry):
    """A ring across the z axis; angle 0 is +x, a quarter turn +y (top)."""
    return (tuple(centre), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), rx, ry)


def ellipsoid(centre, radii, segments, rings, radius=None):
    """An ellipsoid as rings from bottom to top (poles closed by caps of tiny rings)."""
    out = []
    for i in range(1, rings):
        t = math.pi * (i / rings)
        y = centre[1] - radii[1] * math.cos(t)
        k = math.sin(t)
        out.append(vertical((centre[0], y, centre[2]), radii[0] * k, radii[2] * k))
    bottom = (centre[0], centre[1] - radii[1], centre[2])
    top = (centre[0], centre[1] + radii[1], centre[2])
    return sweep(out, segments, cap_start=bottom, cap_end=top, radius=radius)


def superellipse(n):
    """A radius factor that squares a ring off (n=2 an ellipse, higher is boxier)."""
    def f(a, i):
        c, s = abs(math.cos(a)), abs(math.sin(a))
        return (c ** n + s ** n) ** (-1.0 / n)
    return f


def box(centre, half, m=None):
    """A box with flat faces; `m` (optional) places it (rotation about the box's own centre)."""
    s = Shape()
    hx, hy, hz = half
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))]
    for n, u, v in faces:
        c = (n[0] * hx, n[1] * hy, n[2] * hz)
        uu = (u[0] * hx, u[1] * hy, u[2] * hz)
        vv = (v[0] * hx, v[1] * hy, v[2] * hz)
        q = [s.vertex(add(c, add(mul(uu, su), mul(vv, sv))), n)
             for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        s.tri(q[0], q[1], q[2], n)
        s.tri(q[0], q[2], q[3], n)
    place = mat_translation(centre) if m is None else mat_mul(mat_translation(centre), m)
    return s.transformed(place)


def slab(outline, y0, y1):
    """A flat plate: the x/z polygon `outline` (convex, any order round) between heights y0 and y1."""
    s = Shape()
    cx = sum(p[0] for p in outline) / len(outline)
    cz = sum(p[1] for p in outline) / len(outline)
    for y, n in ((y1, (0, 1, 0)), (y0, (0, -1, 0))):
        c = s.vertex((cx, y, cz), n)
        ring = [s.vertex((p[0], y, p[1]), n) for p in outline]
        for j in range(len(ring)):
            s.tri(c, ring[j], ring[(j + 1) % len(ring)], n)
    for j in range(len(outline)):
        p, q = outline[j], outline[(j + 1) % len(outline)]
        n = normalized((q[1] - p[1], 0, -(q[0] - p[0])))
        if dot(n, (p[0] - cx, 0, p[1] - cz)) < 0:
            n = mul(n, -1)
        a, b = s.vertex((p[0], y0, p[1]), n), s.vertex((q[0], y0, q[1]), n)
        c, d = s.vertex((q[0], y1, q[1]), n), s.vertex((p[0], y1, p[1]), n)
        s.tri(a, b, c, n)
        s.tri(a, c, d, n)
    return s


def tube_between(p0, p1, r0, r1, segments, caps=True):
    """A round tube from p0 to p1 (any direction)."""
    axis = normalized(sub(p1, p0))
    helper = (0.0, 1.0, 0.0) if abs(axis[1]) < 0.9 else (1.0, 0.0, 0.0)
    u = normalized(cross(helper, axis))
    v = cross(axis, u)
    return sweep([(p0, u, v, r0, r0), (p1, u, v, r1, r1)], segments, caps, caps)


# ---------------------------------------------------------------------------------------------
# A model: surface regions, each a list of skinned vertices and triangles


class Region:
    def __init__(self, name, material, colour):
        self.name = name
        self.material = material
        self.colour = tuple(colour)
        self.pos, self.nrm, self.wts, self.tris = [], [], [], []


class Model:
    """Triangles grouped by surface region; `weigh(p)` gives a vertex its joint weights."""

    def __init__(self, joints):
        self.joints = list(joints)
        self.regions = {}

    def region(self, name, material, colour):
        if name not in self.regions:
            self.regions[name] = Region(name, material, colour)
        return self.regions[name]

    def add(self, shape, pick, weigh):
        """Add `shape`; pick((ring, segment), centroid) -> Region (or None to drop it)."""
        maps = {}
        for t, (a, b, c) in enumerate(shape.tris):
            centroid = mul(add(add(shape.pos[a], shape.pos[b]), shape.pos[c]), 1.0 / 3.0)
            reg = pick(shape.tag[t], centroid) if callable(pick) else pick
            if reg is None:
                continue
            remap = maps.setdefault(reg.name, {})
            out = []
            for i in (a, b, c):
                if i not in remap:
                    remap[i] = len(reg.pos)
                    reg.pos.append(shape.pos[i])
                    reg.nrm.append(shape.nrm[i])
                    reg.wts.append(weigh(shape.pos[i]))
                out.append(remap[i])
            reg.tris.append(tuple(out))

    def triangles(self):
        return sum(len(r.tris) for r in self.regions.values())

    def transformed(self, m):
        out = Model(self.joints)
        for r in self.regions.values():
            nr = out.region(r.name, r.material, r.colour)
            nr.pos = [transform_point(m, p) for p in r.pos]
            nr.nrm = [transform_normal(m, n) for n in r.nrm]
            nr.wts = list(r.wts)
            nr.tris = list(r.tris)
        return out


def rigid(joint):
    return lambda p: {joint: 1.0}


# ---------------------------------------------------------------------------------------------
# The .glb writer


def _f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def _snap(x):
    # A grid of 10 micrometres keeps the bytes the same wherever the maths rounds a last bit.
    v = round(x * 1e5) / 1e5
    return 0.0 if v == 0 else v


def four_weights(joints, weights):
    """The four largest weights as (indices, float32 weights summing to 1)."""
    items = sorted(((w, joints.index(j)) for j, w in weights.items() if w > 1e-4),
                   key=lambda e: (-e[0], e[1]))[:4]
    total = sum(w for w, _ in items)
    items = [(round(w / total, 4), j) for w, j in items]
    # The largest takes the rounding, so the four sum to exactly 1 in single precision.
    rest = sum(_f32(w) for w, _ in items[1:])
    items[0] = (_f32(1.0 - rest), items[0][1])
    while len(items) < 4:
        items.append((0.0, 0))
    return [j for _, j in items], [w for w, _ in items]


class GlbWriter:
    def __init__(self):
        self.blob = bytearray()
        self.views, self.accessors = [], []

    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.blob += data
        self.views.append(view)
        return len(self.views) - 1

    def accessor(self, fmt, comp, kind, rows, target, bounds=False):
        data = b"".join(struct.pack("<" + fmt, *row) for row in rows)
        acc = {"bufferView": self._view(data, target), "componentType": comp, "count": len(rows),
               "type": kind}
        if bounds:
            acc["min"] = [min(r[k] for r in rows) for k in range(3)]
            acc["max"] = [max(r[k] for r in rows) for k in range(3)]
            acc["min"] = [_f32(v) for v in acc["min"]]
            acc["max"] = [_f32(v) for v in acc["max"]]
        self.accessors.append(acc)
        return len(self.accessors) - 1


def write_glb(path, levels, joints, inverse_binds, joint_matrices, names=None):
    """levels: list of (node name, Model); joints: joint names; matrices row-major.

    `names` renames joints in the file only (to make damaged files for the checks)."""
    w = GlbWriter()
    materials, meshes, nodes = [], [], []
    material_index = {}
    for name, model in levels:
        prims = []
        for reg in model.regions.values():
            if not reg.tris:
                continue
            key = (reg.name, reg.material, reg.colour)
            if key not in material_index:
                material_index[key] = len(materials)
                shiny = reg.material in ("metal", "eye")
                materials.append({"name": reg.material,
                                  "pbrMetallicRoughness": {
                                      "baseColorFactor": [round(c, 4) for c in reg.colour] + [1.0],
                                      "metallicFactor": 1.0 if reg.material == "metal" else 0.0,
                                      "roughnessFactor": 0.4 if shiny else 0.9},
                                  "extras": {"region": reg.name}})
            pos = [tuple(_snap(c) for c in p) for p in reg.pos]
            nrm = [tuple(_snap(c) for c in normalized(n)) for n in reg.nrm]
            jw = [four_weights(joints, wt) for wt in reg.wts]
            big = len(pos) > 65535
            # Outward right-handed triangles wind clockwise in the game's left-handed view.
            idx = [(a, c, b) for a, b, c in reg.tris]
            attrs = {
                "POSITION": w.accessor("3f", 5126, "VEC3", pos, 34962, bounds=True),
                "NORMAL": w.accessor("3f", 5126, "VEC3", nrm, 34962),
                "JOINTS_0": w.accessor("4B", 5121, "VEC4", [j for j, _ in jw], 34962),
                "WEIGHTS_0": w.accessor("4f", 5126, "VEC4", [x for _, x in jw], 34962),
            }
            indices = w.accessor("3I" if big else "3H", 5125 if big else 5123, "SCALAR", idx, 34963)
            w.accessors[indices]["count"] = len(idx) * 3
            prims.append({"attributes": attrs, "indices": indices,
                          "material": material_index[key], "mode": 4})
        meshes.append({"name": name, "primitives": prims})
        nodes.append({"name": name, "mesh": len(meshes) - 1, "skin": 0})
    first_joint = len(nodes)
    for jname, m in zip(joints, joint_matrices):
        node = {"name": (names or {}).get(jname, jname)}
        if any(abs(a - b) > 1e-9 for a, b in zip(m, IDENTITY)):
            node["matrix"] = column_major(m)
        nodes.append(node)
    ibm = w.accessor("16f", 5126, "MAT4", [column_major(m) for m in inverse_binds], None)
    doc = {
        "asset": {"version": "2.0", "generator": "velmor tools/models"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "skins": [{"joints": list(range(first_joint, len(nodes))), "inverseBindMatrices": ibm}],
        "accessors": w.accessors,
        "bufferViews": w.views,
        "buffers": [{"byteLength": len(w.blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    while len(text) % 4:
        text += b" "
    blob = bytes(w.blob)
    while len(blob) % 4:
        blob += b"\0"
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(blob), 0x004E4942) + blob
    with open(path, "wb") as f:
        f.write(out)
    return out


def column_major(m):
    return [_f32(_snap(m[r * 4 + c]) if r < 3 and c == 3 else m[r * 4 + c])
            for c in range(4) for r in range(4)]
