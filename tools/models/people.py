"""Fighters: a body, a face, clothes and headgear built from a description.

Everything is built standing in the fighter's Body space (feet at y=0, facing +z, arms hanging)
and then placed where the prefab's Body rests (the lying kind lies prone)."""

import math

from kit import (Model, Shape, along_z, box, ellipsoid, slab, smoothstep, superellipse, sweep,
                 tube_between, vertical)

PELVIS = "Body/Pelvis"
TORSO = PELVIS + "/Torso"
HEAD = TORSO + "/Head"
ARM = {s: TORSO + "/UpperArm" + s for s in "LR"}
FOREARM = {s: ARM[s] + "/LowerArm" + s for s in "LR"}
THIGH = {s: PELVIS + "/UpperLeg" + s for s in "LR"}
SHIN = {s: THIGH[s] + "/LowerLeg" + s for s in "LR"}
JOINTS = [PELVIS, TORSO, HEAD, ARM["L"], FOREARM["L"], ARM["R"], FOREARM["R"], THIGH["L"],
          SHIN["L"], THIGH["R"], SHIN["R"]]

# Segments round a ring and rings along a limb, finest to coarsest level.
DETAIL = [
    {"level": 0, "trunk": 14, "limb": 9, "head": 16, "small": 6, "hand": 6, "face": 2,
     "coarse": False},
    {"level": 1, "trunk": 8, "limb": 6, "head": 12, "small": 4, "hand": 4, "face": 1,
     "coarse": False},
    {"level": 2, "trunk": 6, "limb": 4, "head": 6, "small": 3, "hand": 3, "face": 0,
     "coarse": True},
]


def pick_rows(rows, keep, coarse, mid=None, d=None):
    """The rows a level keeps: all at the finest, `mid` at the middle one, `keep` at the coarsest."""
    if coarse:
        return [rows[i] for i in keep]
    if mid and d and d["trunk"] < 14:
        return [rows[i] for i in mid]
    return rows

SKIN_TONES = {
    "light": (0.80, 0.62, 0.48),
    "olive": (0.66, 0.48, 0.34),
    "brown": (0.48, 0.33, 0.22),
}

# ---------------------------------------------------------------------------------------------
# Weights: one field over the standing body, so seams between clothes bend alike


def _blend(w, joint, share):
    if share <= 0:
        return w
    out = {j: v * (1 - share) for j, v in w.items()}
    out[joint] = out.get(joint, 0.0) + share
    return out


def trunk_weights(p):
    x, y, _ = p
    t = smoothstep(1.0, 1.22, y)
    w = {PELVIS: 1 - t, TORSO: t}
    side = "L" if x < 0 else "R"
    w = _blend(w, ARM[side], 0.5 * smoothstep(0.13, 0.23, abs(x)) * smoothstep(1.44, 1.6, y))
    return _blend(w, HEAD, smoothstep(1.64, 1.74, y))


def arm_weights(side):
    def f(p):
        y = p[1]
        elbow = 1 - smoothstep(1.24, 1.37, y)
        w = {ARM[side]: 1 - elbow, FOREARM[side]: elbow}
        return _blend(w, TORSO, 0.55 * smoothstep(1.5, 1.66, y))
    return f


def leg_weights(p):
    x, y, _ = p
    left = 1 - smoothstep(-0.035, 0.035, x)
    leg = 1 - smoothstep(0.80, 0.99, y)
    knee = 1 - smoothstep(0.39, 0.52, y)
    w = {PELVIS: 1 - leg}
    for side, share in (("L", left), ("R", 1 - left)):
        if share > 0:
            w[THIGH[side]] = w.get(THIGH[side], 0) + leg * share * (1 - knee)
            w[SHIN[side]] = w.get(SHIN[side], 0) + leg * share * knee
    return _blend(w, TORSO, smoothstep(1.02, 1.22, y))


def neck_weights(p):
    h = smoothstep(1.62, 1.73, p[1])
    return {TORSO: 1 - h, HEAD: h}


def only(joint):
    return lambda p: {joint: 1.0}


# ---------------------------------------------------------------------------------------------
# Body parts


class Body:
    """The proportions shared by every fighter; `build` scales girth (1 slim, 1.1 heavy)."""

    def __init__(self, girth=1.0):
        self.g = girth
        self.head_c = (0.0, 1.795, 0.012)
        self.head_r = (0.087, 0.121, 0.103)

    def torso_rings(self, grow=1.0, lo=1.0, hi=1.665, coarse=False, detail=None):
        g = self.g * grow
        rows = [(1.00, 0.165, 0.115, 0.0), (1.10, 0.158, 0.108, 0.0), (1.22, 0.164, 0.112, 0.006),
                (1.34, 0.180, 0.120, 0.012), (1.45, 0.198, 0.124, 0.012),
                (1.54, 0.206, 0.116, 0.0), (1.59, 0.206, 0.104, -0.006),
                (1.63, 0.15, 0.088, -0.01), (1.665, 0.078, 0.068, 0.0)]
        rows = pick_rows(rows, (0, 2, 4, 6, 7, 8), coarse, (0, 1, 3, 4, 5, 6, 7, 8), detail)
        return [vertical((0, y, z), rx * g, rz * g) for y, rx, rz, z in rows if lo <= y <= hi]

    def torso(self, d, grow=1.0):
        return sweep(self.torso_rings(grow, coarse=d["coarse"], detail=d), d["trunk"],
                     radius=superellipse(2.6))

    def front_z(self, y, grow=1.0):
        """How far forward the torso's front is at height y."""
        rings = self.torso_rings(grow)
        for a, b in zip(rings, rings[1:]):
            if a[0][1] <= y <= b[0][1]:
                t = (y - a[0][1]) / (b[0][1] - a[0][1])
                return a[0][2] + a[4] + (b[0][2] + b[4] - a[0][2] - a[4]) * t
        return rings[-1][4]

    def hips(self, d):
        g = self.g
        rows = [(1.09, 0.158, 0.108), (1.00, 0.168, 0.114), (0.92, 0.175, 0.116),
                (0.86, 0.165, 0.108)]
        rows = pick_rows(rows, (0, 2, 3), d["coarse"])
        rings = [vertical((0, y, 0), rx * g, rz * g) for y, rx, rz in rows]
        return sweep(rings, d["trunk"], cap_start=False, cap_end=(0, 0.82, 0.0),
                     radius=superellipse(2.4))

    def leg(self, side, d):
        segs = d["limb"]
        x = -0.1 if side == "L" else 0.1
        g = self.g
        rows = [(0.93, 0.082, 0.0), (0.85, 0.085, 0.0), (0.74, 0.075, 0.004), (0.62, 0.066, 0.006),
                (0.51, 0.057, 0.01), (0.45, 0.055, 0.014), (0.38, 0.056, 0.004),
                (0.30, 0.057, -0.006), (0.21, 0.048, -0.004), (0.14, 0.045, 0.0)]
        rows = pick_rows(rows, (0, 3, 5, 7, 9), d["coarse"], (0, 1, 3, 5, 7, 9), d)
        rings = [vertical((x, y, z), r * g, r * g) for y, r, z in rows]
        return sweep(rings, segs)

    def boot(self, side, d):
        x = -0.1 if side == "L" else 0.1
        segs = d["limb"]
        rows = [(-0.085, 0.045, 0.05, 0.05), (-0.04, 0.052, 0.056, 0.056),
                (0.05, 0.054, 0.046, 0.046), (0.13, 0.05, 0.034, 0.034), (0.18, 0.043, 0.026, 0.026)]
        if d["coarse"]:
            # One block: the shaft and the foot as a single wedge.
            return [sweep([along_z((x, 0.12, -0.085), 0.05, 0.12), along_z((x, 0.1, 0.03), 0.055, 0.1),
                           along_z((x, 0.035, 0.18), 0.045, 0.035)], 4, radius=superellipse(6.0))]
        rows = pick_rows(rows, (), False, (0, 2, 4), d)
        shaft = sweep([vertical((x, 0.07, -0.01), 0.06, 0.062),
                       vertical((x, 0.25, -0.004), 0.058, 0.058)], segs)
        foot = sweep([along_z((x, y, z), rx, ry) for z, rx, ry, y in rows], segs,
                     cap_end=(x, 0.026, 0.198), radius=superellipse(3.0))
        return [shaft, foot]

    def arm(self, side, d):
        x = -0.252 if side == "L" else 0.252
        g = self.g
        rows = [(1.60, 0.052, 0.056), (1.56, 0.06, 0.062), (1.48, 0.056, 0.057),
                (1.38, 0.05, 0.051), (1.30, 0.046, 0.047), (1.22, 0.046, 0.048),
                (1.12, 0.039, 0.041), (1.04, 0.033, 0.036)]
        rows = pick_rows(rows, (0, 1, 4, 7), d["coarse"], (0, 1, 3, 4, 5, 7), d)
        rings = [vertical((x, y, 0), rx * g, rz * g) for y, rx, rz in rows]
        return sweep(rings, d["limb"], cap_start=(x - 0.012 * (1 if x > 0 else -1), 1.632, 0),
                     cap_end=True)

    def hand(self, side, segs):
        """A fist closed round a grip whose axis runs forward: palm, grouped fingers, thumb."""
        s = -1.0 if side == "L" else 1.0
        x = 0.252 * s
        palm = sweep([vertical((x, 1.05, 0.0), 0.028, 0.036), vertical((x, 1.0, 0.002), 0.024, 0.043),
                      vertical((x, 0.955, 0.004), 0.022, 0.044)], segs, cap_start=False,
                     radius=superellipse(2.5))
        # The fingers curl from the knuckles inward (toward the body) and back up to the palm.
        rc, knuckle = 0.021, (x, 0.955, 0.004)
        centre = (x - s * rc, knuckle[1], knuckle[2])
        steps = 4 if segs > 4 else 2
        rings = []
        for k in range(steps + 1):
            phi = math.pi * 0.95 * k / steps
            u = (s * math.cos(phi), -math.sin(phi), 0.0)
            c = (centre[0] + u[0] * rc, centre[1] + u[1] * rc, centre[2])
            rings.append((c, u, (0.0, 0.0, 1.0), 0.012, 0.041 - 0.004 * k / steps))
        fingers = sweep(rings, segs, radius=superellipse(2.5))
        thumb = tube_between((x - s * 0.018, 1.005, 0.03), (x - s * 0.036, 0.955, 0.045), 0.012,
                             0.009, max(segs - 2, 3))
        return [palm, fingers, thumb]

    def neck(self, segs):
        rows = [(1.6, 0.058 * self.g, 0.055 * self.g, -0.004), (1.68, 0.055, 0.053, -0.002),
                (1.76, 0.054, 0.052, 0.0)]
        return sweep([vertical((0, y, z), rx, rz) for y, rx, rz, z in rows], segs, cap_start=False,
                     cap_end=False)

    # Ring heights of the head: chin, mouth, nose, the eyes' band, brow, crown. Headgear and
    # beards follow these rows, so their edges run straight.
    HEAD_ROWS = [(1.688, 1.71, 1.745, 1.77, 1.79, 1.812, 1.835, 1.86, 1.885, 1.905),
                 (1.70, 1.745, 1.79, 1.835, 1.87, 1.9), (1.72, 1.79, 1.86)]

    def head(self, d):
        cx, cy, cz = self.head_c
        rx, ry, rz = self.head_r
        rows = self.HEAD_ROWS[d["level"]]

        def jaw(a, i):
            y = (rows[i] - cy) / ry  # -1 at the chin, +1 at the crown
            front = math.sin(a)
            side = abs(math.cos(a))
            f = 1.0
            if y < 0.1:  # narrower jaw below the cheekbones, the chin a little forward
                low = min(1.0, (0.1 - y) / 0.9)
                f -= 0.16 * low * side
                f += 0.10 * low * max(front, 0.0) ** 3
            if front < 0:  # a fuller back of the skull
                f += 0.06 * (-front) * max(0.0, 1 - abs(y - 0.25))
            return f

        rings = []
        for y in rows:
            k = math.sqrt(max(0.0, 1 - ((y - cy) / ry) ** 2))
            rings.append(vertical((cx, y, cz), rx * k, rz * k))
        return sweep(rings, d["head"], cap_start=(cx, cy - ry, cz + 0.01), cap_end=(cx, cy + ry, cz),
                     radius=jaw)

    def facing(self, c):
        """Degrees round the head from its right (0) through the front (90) to its left (180)."""
        return math.degrees(math.atan2(c[2] - self.head_c[2], c[0] - self.head_c[0]))

    def face_parts(self, fine=True):
        """Nose, eyes, irises, brows, mouth and ears at the head's front and sides."""
        cx, cy, cz = self.head_c
        fz = cz + self.head_r[2]
        parts = {}
        parts["nose"] = [nose_wedge((0.0, 1.802, fz - 0.012), (0.0, 1.762, fz + 0.018), 0.016)]
        segs = 6 if fine else 4
        parts["eyes"] = [ellipsoid((sx * 0.033, 1.81, fz - 0.012), (0.014, 0.008, 0.007), segs, 3)
                         for sx in (-1, 1)]
        if fine:
            parts["irises"] = [ellipsoid((sx * 0.033, 1.81, fz - 0.006), (0.006, 0.006, 0.003), 5, 3)
                               for sx in (-1, 1)]
        parts["brows"] = [box((sx * 0.034, 1.829, fz - 0.01), (0.017, 0.004, 0.006)) for sx in (-1, 1)]
        parts["mouth"] = [box((0, 1.733, fz - 0.012), (0.019, 0.0035, 0.005))]
        parts["ears"] = [ellipsoid((sx * self.head_r[0], 1.795, cz - 0.008), (0.011, 0.028, 0.018),
                                   segs, 3) for sx in (-1, 1)]
        return parts


def nose_wedge(bridge, tip, width):
    """A nose: a ridge from the bridge to the tip, wings either side, closed underneath."""
    s = Shape()
    bz = bridge[2]
    ty, tz = tip[1], tip[2]
    base_y = ty - 0.006
    b = s.vertex(bridge)
    t = s.vertex(tip)
    left = s.vertex((-width * 0.6, base_y, bz + 0.004))
    right = s.vertex((width * 0.6, base_y, bz + 0.004))
    under = s.vertex((0.0, base_y - 0.002, tz - 0.006))
    s.tri(b, t, left, (-1, 0.2, 1))
    s.tri(b, right, t, (1, 0.2, 1))
    s.tri(t, under, left, (-0.5, -1, 0.5))
    s.tri(t, right, under, (0.5, -1, 0.5))
    s.tri(b, left, right, (0, 0, -1))
    return s.smooth_normals()


# ---------------------------------------------------------------------------------------------
# A fighter from its description


def build_fighter(desc, level, body_matrix):
    d = DETAIL[level]
    body = Body(desc.get("girth", 1.0))
    m = Model(JOINTS)
    col = desc["colours"]
    skin = m.region("skin", "skin", desc["skin"])
    shirt = m.region("shirt", "cloth", col["shirt"])
    trousers = m.region("trousers", "cloth", col["trousers"])
    belt = m.region("belt", "leather", col.get("belt", (0.12, 0.09, 0.07)))
    boots = m.region("boots", "leather", col["boots"])
    soles = m.region("soles", "rubber", (0.07, 0.06, 0.05))
    hands = m.region("gloves", "leather", col["gloves"]) if "gloves" in col else skin

    # Trunk and legs.
    m.add(body.torso(d), shirt, trunk_weights)
    m.add(body.hips(d), lambda t, c: belt if 0.975 < c[1] < 1.03 else trousers, leg_weights)
    for side in "LR":
        m.add(body.leg(side, d), trousers, leg_weights)
        for part in body.boot(side, d):
            m.add(part, lambda t, c: soles if c[1] < 0.014 else boots, only(SHIN[side]))
        sleeve_end = desc.get("sleeve_end", 0.0)
        m.add(body.arm(side, d),
              lambda t, c, e=sleeve_end: skin if c[1] < e else shirt, arm_weights(side))
        for part in body.hand(side, d["hand"]):
            m.add(part, hands, only(FOREARM[side]))

    if not d["coarse"]:
        trouser_extras(m, body, desc)
    headgear[desc["headgear"]](m, body, d, desc)
    gear[desc["gear"]](m, body, d, desc)
    return m.transformed(body_matrix) if body_matrix else m


def trouser_extras(m, body, desc):
    """Cargo pockets on the outer thighs and knee pads, as the outfit has them."""
    col = desc["colours"]["trousers"]
    g = body.g
    if desc.get("pockets"):
        pockets = m.region("pockets", "cloth", tuple(c * 0.88 for c in col))
        for sx in (-1, 1):
            m.add(box((sx * (0.1 + 0.074 * g), 0.66, 0.01), (0.012, 0.06, 0.045)), pockets,
                  leg_weights)
    if desc.get("knee_pads"):
        pads = m.region("knee_pads", "rubber", (0.09, 0.09, 0.09))
        for sx in (-1, 1):
            m.add(box((sx * 0.1, 0.46, 0.014 + 0.056 * g), (0.045, 0.045, 0.012)), pads,
                  leg_weights)


def _face(m, body, d, desc, skin, cover=None):
    """The face features; `cover` paints those a headgear hides in its own cloth."""
    if not d["face"]:
        return
    parts = body.face_parts(d["face"] > 1)
    eyes = m.region("eyes", "eye", (0.86, 0.84, 0.8))
    irises = m.region("irises", "eye", desc.get("eye_colour", (0.2, 0.13, 0.08)))
    brows = m.region("brows", "hair", desc["hair"])
    lips = m.region("lips", "skin", tuple(c * 0.72 for c in desc["skin"]))
    covered = set(desc.get("covered", ()))
    for name, shapes in parts.items():
        reg = {"nose": skin, "eyes": eyes, "irises": irises, "brows": brows, "mouth": lips,
               "ears": skin}[name]
        if cover is not None and name in covered:
            reg = cover
        for s in shapes:
            m.add(s, reg, only(HEAD))


def bearded(body, c):
    """Jaw and chin below the mouth's row, sideburns up to the eyes at the sides."""
    a = body.facing(c)
    if -155 < a < -25:  # the back of the neck
        return False
    return c[1] < 1.745 or (c[1] < 1.79 and not 44 < a < 136)


def balaclava(m, body, d, desc):
    skin = m.region("skin", "skin", desc["skin"])
    cloth = m.region("balaclava", "cloth", desc["colours"]["headgear"])

    def pick(t, c):
        slit = 1.79 < c[1] < 1.835 and 44 < body.facing(c) < 136
        return skin if slit else cloth
    m.add(body.head(d), pick, only(HEAD))
    m.add(body.neck(d["small"] + 2), cloth, neck_weights)
    desc = dict(desc, covered=("nose", "mouth", "ears"))
    _face(m, body, d, desc, skin, cover=cloth)


def keffiyeh(m, body, d, desc):
    skin = m.region("skin", "skin", desc["skin"])
    cloth = m.region("keffiyeh", "cloth", desc["colours"]["headgear"])
    check = m.region("keffiyeh_check", "cloth", desc["colours"]["check"])
    cord = m.region("agal", "cloth", (0.05, 0.05, 0.05))
    beard = m.region("beard", "hair", desc["hair"])
    cz = body.head_c[2]

    def pick(t, c):
        if c[1] < 1.86 and 44 < body.facing(c) < 136:
            return beard if desc.get("beard") and bearded(body, c) else skin
        # A sparse check round the sides; the crown stays plain (checks there would fan out).
        return check if t[0] % 2 == 0 and t[1] % 2 == 0 and 1.86 < c[1] < 1.89 else cloth
    m.add(body.head(d), pick, only(HEAD))
    m.add(body.neck(d["small"] + 2), skin, neck_weights)
    hx, hy, hz = body.head_r

    def cord_ring(y, grow):
        k = math.sqrt(1 - ((y - body.head_c[1]) / hy) ** 2)
        return vertical((0, y, cz), hx * k * 1.06 + grow, hz * k * 1.06 + grow)
    band = sweep([cord_ring(1.852, 0.006), cord_ring(1.874, 0.004)], d["head"], cap_start=False,
                 cap_end=False)
    m.add(band, cord, only(HEAD))
    # The cloth falls from the head over the neck and shoulders, open at the face.
    rows = [(1.80, 0.092, 0.106, -0.004), (1.72, 0.098, 0.1, -0.02), (1.64, 0.15, 0.12, -0.02),
            (1.56, 0.215, 0.135, -0.012)]
    if d["trunk"] < 8:
        rows = [rows[0], rows[2], rows[3]]
    drape = sweep([vertical((0, y, z), rx * body.g, rz * body.g) for y, rx, rz, z in rows],
                  d["trunk"], arc=(math.radians(120), math.radians(420)))
    last = len(rows) - 2
    m.add(drape, lambda t, c: check if t[0] == last or t[1] % 4 == 0 else cloth, neck_weights_draped)
    _face(m, body, d, desc, skin)


def neck_weights_draped(p):
    return trunk_weights(p) if p[1] < 1.62 else neck_weights(p)


def cap(m, body, d, desc):
    skin = m.region("skin", "skin", desc["skin"])
    cloth = m.region("cap", "cloth", desc["colours"]["headgear"])
    hair = m.region("hair", "hair", desc["hair"])

    def pick(t, c):
        a = body.facing(c)
        if c[1] > 1.835 or (c[1] > 1.745 and not 20 < a < 160):
            return hair
        return hair if desc.get("beard") and bearded(body, c) else skin
    m.add(body.head(d), pick, only(HEAD))
    m.add(body.neck(d["small"] + 2), skin, neck_weights)
    hx, hy, hz = body.head_r
    cy, cz = body.head_c[1], body.head_c[2]
    top = cy + hy * 1.06
    steps = 4 if d["head"] > 8 else 2
    rings = []
    for k in range(steps):
        y = 1.835 + (top - 1.835) * (k / steps) ** 0.7
        kk = math.sqrt(max(0.0, 1 - ((y - cy) / (hy * 1.06)) ** 2))
        rings.append(vertical((0, y, cz - 0.004), hx * 1.09 * kk + 0.003, hz * 1.08 * kk + 0.003))
    crown = sweep(rings, d["head"], cap_start=False, cap_end=(0, top, cz - 0.004))
    m.add(crown, cloth, only(HEAD))
    n = 9 if d["head"] > 8 else 5
    fz = cz + hz * 0.72
    outline = [(math.sin(math.radians(-90 + 180 * k / (n - 1))) * hx * 1.06,
                fz + math.cos(math.radians(-90 + 180 * k / (n - 1))) * 0.085) for k in range(n)]
    brim = slab(outline, 1.832, 1.842)
    m.add(brim, cloth, only(HEAD))
    _face(m, body, d, desc, skin)


headgear = {"balaclava": balaclava, "keffiyeh": keffiyeh, "cap": cap}


def chest_rig(m, body, d, desc):
    rig = m.region("chest_rig", "cloth", desc["colours"]["gear"])
    pouch = m.region("pouches", "cloth", tuple(c * 0.85 for c in desc["colours"]["gear"]))
    fz = body.front_z(1.38)
    m.add(box((0, 1.37, fz + 0.012), (0.15, 0.085, 0.022)), rig, trunk_weights)
    if d["coarse"]:
        m.add(box((0, 1.35, fz + 0.045), (0.125, 0.055, 0.02)), pouch, trunk_weights)
        return
    for x in (-0.085, 0.0, 0.085):
        m.add(box((x, 1.35, fz + 0.045), (0.038, 0.055, 0.02)), pouch, trunk_weights)
    _straps(m, body, rig)


def _straps(m, body, reg):
    for sx in (-1, 1):
        x = 0.12 * sx
        m.add(box((x, 1.52, body.front_z(1.52) - 0.004), (0.022, 0.075, 0.008)), reg, trunk_weights)
        m.add(box((x * 1.05, 1.612, -0.004), (0.024, 0.01, 0.1)), reg, trunk_weights)
        m.add(box((x, 1.47, -0.112 * body.g), (0.022, 0.13, 0.008)), reg, trunk_weights)


def explosive_vest(m, body, d, desc):
    vest = m.region("vest", "cloth", desc["colours"]["gear"])
    charge = m.region("charges", "plain", (0.75, 0.08, 0.05))
    wire = m.region("wires", "rubber", (0.9, 0.75, 0.1))
    rings = [r for r in body.torso_rings(1.12, 1.2, 1.56)]
    m.add(sweep(rings, d["trunk"], cap_start=False, cap_end=False, radius=superellipse(2.6)), vest,
          trunk_weights)
    segs = d["small"] + 2
    if d["coarse"]:
        for z in (body.front_z(1.38, 1.12) + 0.02, -0.15 * body.g):
            m.add(box((0, 1.38, z), (0.18, 0.13, 0.035)), charge, trunk_weights)
        return
    for face in (1, -1):
        for x in (-0.14, -0.047, 0.047, 0.14):
            if face < 0 and d["trunk"] < 8 and abs(x) < 0.1:
                continue
            z = face * (body.front_z(1.38, 1.12) + 0.022) if face > 0 else -0.16 * body.g
            m.add(tube_between((x, 1.25, z), (x, 1.51, z), 0.038, 0.038, segs), charge,
                  trunk_weights)
    for y in (1.525, 1.235):
        m.add(box((0, y, body.front_z(y, 1.12) + 0.048), (0.185, 0.008, 0.008)), wire, trunk_weights)
    _straps(m, body, vest)


gear = {"chest_rig": chest_rig, "explosive_vest": explosive_vest}
