#!/usr/bin/env python3
"""Writes the fighters' and the player's hands' clips (content/clips/*.json) from poses
described below.

A pose names where the rifle is and where each hand holds it; the arms are solved to reach
(two bones, the elbow bending as the ragdoll's hinge does), so hands stay on the rifle through
every key. Lengths, loop flags and key times are the game's; only the poses are chosen here.

    python3 tools/clips/pose_clips.py          # rewrites the clips in content/clips
    python3 tools/clips/pose_clips.py --check  # fails naming any committed clip it would change
"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CLIPS = os.path.join(HERE, "..", "..", "content", "clips")

# --- Rotations as the engine composes them: euler(x, y, z) = Ry * Rx * Rz, degrees. -----------


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def rot_x(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def rot_y(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def rot_z(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def euler(d):
    return mat_mul(mat_mul(rot_y(d[1]), rot_x(d[0])), rot_z(d[2]))


def to_euler(m):
    f = [m[0][2], m[1][2], m[2][2]]
    x = math.degrees(math.asin(max(-1.0, min(1.0, -f[1]))))
    y = math.degrees(math.atan2(f[0], f[2]))
    rz = mat_mul(transpose(euler([x, y, 0])), m)
    z = math.degrees(math.atan2(rz[1][0], rz[0][0]))
    return [x, y, z]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def scale(a, s):
    return [x * s for x in a]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    n = math.sqrt(dot(a, a))
    return scale(a, 1 / n) if n > 1e-9 else [0, 0, 0]


class Frame:
    """A placement: position and rotation matrix in the fighter's space."""

    def __init__(self, pos, rot):
        self.pos, self.rot = pos, rot

    def child(self, local_pos, local_rot):
        return Frame(add(self.pos, apply(self.rot, local_pos)), mat_mul(self.rot, local_rot))

    def point(self, local):
        return add(self.pos, apply(self.rot, local))


# --- The fighter, as its prefabs build it. --------------------------------------------------

TORSO_AT = [0, 0.1, 0]
SHOULDER = {"L": [-0.27, 0.5, 0], "R": [0.27, 0.5, 0]}
UPPER_ARM = 0.3
FOREARM = 0.27  # elbow to the middle of the grip
BODY = {  # Body under the fighter's root
    "standing": Frame([0, 0, 0], euler([0, 0, 0])),
    "lying": Frame([0, 0.14, -1.05], euler([84, 0, 0])),
}
# Where the hands hold the rifle, in the rifle's own frame.
GRIP = [0, -0.07, -0.1]
HANDGUARD = [0, -0.04, 0.2]
MAGAZINE_REST = [0, -0.1, 0.08]  # the magazine's place in the rifle (prefab)
MAGAZINE_TILT = [-15, 0, 0]
# Where an arm's elbow goes: down and out to its side.
POLE = {"L": [-0.6, -1, -0.2], "R": [0.7, -1, -0.3]}


def twist_of(m):
    """The turn about the limb's own axis (local -y) left after the shortest swing onto it."""
    d = apply(m, [0, -1, 0])
    axis = cross([0, -1, 0], d)
    s = math.sqrt(dot(axis, axis))
    if s < 1e-6:
        swing = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    else:
        k = scale(axis, 1 / s)
        th = math.atan2(s, dot([0, -1, 0], d))
        kx = [[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]]
        kx2 = mat_mul(kx, kx)
        swing = [[(i == j) + math.sin(th) * kx[i][j] + (1 - math.cos(th)) * kx2[i][j]
                  for j in range(3)] for i in range(3)]
    rest = mat_mul(transpose(swing), m)
    return math.degrees(math.atan2(rest[0][2], rest[0][0]))


# The chest as it is seen (the shirt, 0.12 m deep each side of the spine) and a forearm's
# sleeve (0.05 m): a forearm must pass in front of it, not through it.
CHEST = ([0, 0.1, 0], [0, 0.45, 0])
CLEAR = 0.12 + 0.05 + 0.01


def segment_gap(a0, a1, b0, b1, samples=12):
    best = 1e9
    for i in range(samples + 1):
        a = add(a0, scale(sub(a1, a0), i / samples))
        for j in range(samples + 1):
            b = add(b0, scale(sub(b1, b0), j / samples))
            g = sub(a, b)
            best = min(best, dot(g, g))
    return math.sqrt(best)


def arm_for(side, torso, shoulder, n, d, p):
    """The arm with its elbow toward p (a unit vector across the reach)."""
    cos_a = (UPPER_ARM**2 + d * d - FOREARM**2) / (2 * UPPER_ARM * d)
    sin_a = math.sqrt(max(0.0, 1 - cos_a * cos_a))
    elbow = add(shoulder, scale(add(scale(n, cos_a), scale(p, sin_a)), UPPER_ARM))
    wrist = add(shoulder, scale(n, d))
    upper = norm(sub(elbow, shoulder))
    lower = norm(sub(wrist, elbow))
    # The forearm bends toward the upper arm's own +z (the hinge turns about its x).
    side_z = sub(lower, scale(upper, dot(lower, upper)))
    z_axis = norm(side_z) if dot(side_z, side_z) > 1e-8 else norm(sub(p, scale(upper, dot(p, upper))))
    y_axis = scale(upper, -1)
    x_axis = cross(y_axis, z_axis)
    upper_world = [[x_axis[i], y_axis[i], z_axis[i]] for i in range(3)]
    upper_local = mat_mul(transpose(torso.rot), upper_world)
    bend = -math.degrees(math.acos(max(-1.0, min(1.0, dot(upper, lower)))))
    gap = segment_gap(elbow, wrist, torso.point(CHEST[0]), torso.point(CHEST[1]))
    return upper_local, bend, gap


def reach(side, torso, target):
    """Local rotations of the upper arm (in the torso) and forearm (in the upper arm).

    Of the elbow places that reach, the one that keeps the forearm out of the chest and whose
    upper arm twists least about itself and swings least past 62 degrees, near the side's
    natural elbow: the ragdoll's shoulder allows a swing of 70 degrees and a twist of 30. A hand
    on the grip in front of the chest needs more twist than that; past the twist limit the
    ragdoll turns the arm back gently over its first steps, past the swing limit it would jump."""
    shoulder = torso.point(SHOULDER[side])
    to = sub(target, shoulder)
    d = min(math.sqrt(dot(to, to)), UPPER_ARM + FOREARM - 1e-3)
    d = max(d, abs(UPPER_ARM - FOREARM) + 1e-3)
    n = norm(to)
    pole = apply(torso.rot, POLE[side])
    e1 = norm(sub(pole, scale(n, dot(n, pole))))
    e2 = cross(n, e1)
    best = None
    for step in range(-36, 37):
        phi = math.radians(step * 5)
        p = add(scale(e1, math.cos(phi)), scale(e2, math.sin(phi)))
        upper_local, bend, gap = arm_for(side, torso, shoulder, n, d, p)
        swing = math.degrees(math.acos(max(-1.0, min(1.0, -apply(upper_local, [0, -1, 0])[1]))))
        cost = (abs(twist_of(upper_local)) + 0.3 * abs(step * 5) + 4 * max(0.0, swing - 62) +
                2000 * max(0.0, CLEAR - gap))
        if best is None or cost < best[0]:
            best = (cost, upper_local, bend)
    return to_euler(best[1]), [best[2], 0, 0]


DEFAULTS = {"magazine": MAGAZINE_REST, "hips": [0, 0, 0]}


def lerp(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(len(a))]


def blend(a, b, t):
    """Control values between two keys: vectors move linearly, the rest is taken from a."""
    out = {}
    for k in list(a) + [k for k in b if k not in a]:
        v = a.get(k, DEFAULTS.get(k))
        w = b.get(k, DEFAULTS.get(k))
        if isinstance(v, list) and isinstance(w, list) and len(v) == len(w) and all(
                isinstance(x, (int, float)) for x in v + w):
            out[k] = lerp(v, w, t)
        elif isinstance(v, tuple) and isinstance(w, tuple):
            out[k] = tuple(lerp(list(x), list(y), t) for x, y in zip(v, w))
        else:
            out[k] = v
    return out


def sample(controls, step):
    """Control keys [(time, values)] sampled every `step` seconds, key times kept."""
    times = sorted(set([t for t, _ in controls] + [
        round(i * step, 4) for i in range(int(controls[-1][0] / step + 1e-6) + 1)]))
    out = []
    for t in times:
        for (t0, a), (t1, b) in zip(controls, controls[1:]):
            if t0 <= t <= t1:
                out.append((t, blend(a, b, (t - t0) / (t1 - t0) if t1 > t0 else 0)))
                break
    return out


def solve(kind, c):
    """One key of a clip from its control values: node -> (position or None, rotation).

    pelvis, hips, torso, head: as the clip sets them (hips: the pelvis's turn, which has no
    joint to keep within; the torso's joint allows a twist of 15 degrees). rifle: (position, rotation) in the fighter's
    space. right / left: a point of the rifle's frame the hand holds, or ("free", upper, lower)
    rotations for a hand off it. magazine: the magazine's place in the rifle's frame."""
    body = BODY[kind]
    hips = c.get("hips", [0, 0, 0])
    torso = body.child(c["pelvis"], euler(hips)).child(TORSO_AT, euler(c["torso"]))
    out = {
        "Body/Pelvis": (c["pelvis"], hips),
        "Body/Pelvis/Torso": (None, c["torso"]),
        "Body/Pelvis/Torso/Head": (None, c["head"]),
    }
    rifle = Frame(c["rifle"][0], euler(c["rifle"][1]))
    for side in ("R", "L"):
        hold = c["right" if side == "R" else "left"]
        if isinstance(hold, tuple):
            u, l = list(hold[0]), list(hold[1])
        else:
            target = rifle.point(hold)
            u, l = reach(side, torso, target)
            check_reach(side, torso, u, l, target)
        out[f"Body/Pelvis/Torso/UpperArm{side}"] = (None, u)
        out[f"Body/Pelvis/Torso/UpperArm{side}/LowerArm{side}"] = (None, l)
    out["Rifle"] = (c["rifle"][0], c["rifle"][1])
    out["Rifle/Magazine"] = (c.get("magazine", MAGAZINE_REST), MAGAZINE_TILT)
    return out


def check_reach(side, torso, upper, lower, target):
    elbow = torso.child(SHOULDER[side], euler(upper)).child([0, -UPPER_ARM, 0], euler(lower))
    wrist = elbow.point([0, -FOREARM, 0])
    miss = math.sqrt(dot(sub(wrist, target), sub(wrist, target)))
    if miss > 0.02:
        raise SystemExit(f"{CURRENT}: arm {side} misses its hold by {miss:.3f} m")


CURRENT = ""  # the clip being made, for errors


def keys_of(kind, controls, step, legs=None):
    keys = []
    for t, c in sample(controls, step):
        global CURRENT
        CURRENT = f"{kind} key at {t} s"
        k = solve(kind, c)
        if legs:
            k.update(legs)
        keys.append((t, k))
    return keys


LEGS_STILL = {
    "Body/Pelvis/UpperLegL": (None, [0, 0, 0]),
    "Body/Pelvis/UpperLegR": (None, [0, 0, 0]),
    "Body/Pelvis/UpperLegL/LowerLegL": (None, [0, 0, 0]),
    "Body/Pelvis/UpperLegR/LowerLegR": (None, [0, 0, 0]),
}


def stride(period):
    """The run's legs over one period (the game's own stride)."""
    q = period / 4
    return {
        "Body/Pelvis/UpperLegL": [(0, [-35, 0, 0]), (2 * q, [35, 0, 0]), (period, [-35, 0, 0])],
        "Body/Pelvis/UpperLegR": [(0, [35, 0, 0]), (2 * q, [-35, 0, 0]), (period, [35, 0, 0])],
        "Body/Pelvis/UpperLegL/LowerLegL": [(0, [10, 0, 0]), (q, [60, 0, 0]), (2 * q, [10, 0, 0]), (period, [10, 0, 0])],
        "Body/Pelvis/UpperLegR/LowerLegR": [(0, [10, 0, 0]), (2 * q, [10, 0, 0]), (3 * q, [60, 0, 0]), (period, [10, 0, 0])],
    }


# --- The clips. ------------------------------------------------------------------------------

# The rifle at the shoulder, its muzzle where the fighter's shots leave (Muzzle, 0.08 1.47 0.98);
# the standing prefab's Rifle rests there, and the lying one's where `laying_shot` holds it.
AIM = {"pelvis": [0, 1.0, 0], "hips": [0, 24, 0], "torso": [12, 8, 0], "head": [14, -28, -6],
       "rifle": ([0.1, 1.47, 0.41], [0, 0, 0]), "right": GRIP, "left": HANDGUARD}


def shifted(base, **changes):
    out = dict(base)
    out.update(changes)
    return out


def kicked(base, back, lift, lean):
    """The shot's kick: the rifle back into the shoulder and up, the shoulders with it."""
    pos, rot = base["rifle"]
    return shifted(base, rifle=(add(pos, [0, 0.01, -back]), [rot[0] - lift, rot[1], rot[2]]),
                   torso=[base["torso"][0] - lean, base["torso"][1] - lean * 0.5, base["torso"][2]])


def stand_shot():
    controls = [(0, AIM), (0.06, kicked(AIM, 0.045, 5, 4)), (0.3, AIM)]
    return {"length": 0.3, "loop": False}, keys_of("standing", controls, 0.06, LEGS_STILL)


def stand_reload():
    """3 s: the rifle stays where the fighter holds it to shoot (a lying fighter plays this clip
    too, and its rifle is elsewhere: the clip moves only the magazine within the rifle); the left
    hand takes the magazine out, stows it, brings a new one from the chest rig and seats it."""
    held = shifted(AIM, torso=[8, AIM["torso"][1], 0], head=[22, -14, 0])
    frame = Frame(held["rifle"][0], euler(held["rifle"][1]))

    def in_rifle(world):
        return apply(transpose(frame.rot), sub(world, frame.pos))

    below = add(MAGAZINE_REST, [0, -0.09, 0.01])
    pouch = in_rifle([-0.1, 1.12, 0.22])  # the chest rig's pouch
    on_magazine = shifted(held, left=MAGAZINE_REST)
    pulled = shifted(held, left=below, magazine=below)
    stowed = shifted(held, left=pouch, magazine=pouch)
    controls = [
        (0.0, held), (0.5, on_magazine), (0.9, pulled), (1.4, stowed), (1.9, pulled),
        (2.3, on_magazine), (2.6, held), (3.0, held),
    ]
    return {"length": 3.0, "loop": False}, keys_of("standing", controls, 0.1, LEGS_STILL)


def run():
    period = 0.5
    controls = []
    for i in range(9):
        t = period * i / 8
        phase = 2 * math.pi * i / 8
        y = 0.995 - 0.025 * math.cos(2 * phase)  # down at each footfall
        swing = 40 * math.cos(phase)  # the free arm against its leg
        controls.append((t, {
            "pelvis": [0, y, 0], "torso": [9, 8 * math.sin(phase), 0],
            "head": [-6, -4 * math.sin(phase), 0],
            "rifle": ([0.12, 1.2 + (y - 0.97), 0.34], [34, -24, 8 * math.sin(phase)]),
            "right": GRIP,
            "left": ([swing, 0, 8], [-35 - 20 * max(0.0, math.cos(phase)), 0, 0]),
        }))
    return {"length": period, "loop": True}, keys_of("standing", controls, period / 8), stride(period)


def run_shot():
    period = 0.6
    controls = []
    for i in range(9):
        t = period * i / 8
        phase = 2 * math.pi * i / 8
        y = 0.995 - 0.025 * math.cos(2 * phase)
        sway = 3 * math.sin(phase)
        pos, rot = AIM["rifle"]
        controls.append((t, shifted(
            AIM, pelvis=[0, y, 0], hips=[0, AIM["hips"][1] + sway, 0], torso=AIM["torso"],
            head=[AIM["head"][0], AIM["head"][1] - sway, AIM["head"][2]],
            rifle=(add(pos, [0, y - 0.985, 0]), [0, sway * 0.5, 0]))))
    return {"length": period, "loop": True}, keys_of("standing", controls, period / 8), stride(period)


def laying_shot():
    # The lying fighter's rifle where its prefab puts it, at the shoulder of a raised chest.
    # Up on the elbows, the chest turned toward the rifle, the left hand holding it short by the
    # magazine: arms the ragdoll's shoulder joints can hold, so a death here does not jump.
    prone = {"pelvis": [0, 1.2, 0], "torso": [-18, 0, -14], "head": [-30, 10, 14],
             "rifle": ([0.08, 0.28, 0.85], [0, 0, 0]), "right": GRIP, "left": [0, -0.04, 0]}
    legs = {
        "Body/Pelvis/UpperLegL": (None, [0, 0, -12]),
        "Body/Pelvis/UpperLegR": (None, [0, 0, 12]),
        "Body/Pelvis/UpperLegL/LowerLegL": (None, [0, 0, 0]),
        "Body/Pelvis/UpperLegR/LowerLegR": (None, [0, 0, 0]),
    }
    controls = [(0, prone), (0.06, kicked(prone, 0.035, 4, -4)), (0.3, prone)]
    return {"length": 0.3, "loop": False}, keys_of("lying", controls, 0.06, legs)


# --- Writing. --------------------------------------------------------------------------------

ORDER = [
    "Body/Pelvis", "Body/Pelvis/Torso", "Body/Pelvis/Torso/Head",
    "Body/Pelvis/Torso/UpperArmR", "Body/Pelvis/Torso/UpperArmR/LowerArmR",
    "Body/Pelvis/Torso/UpperArmL", "Body/Pelvis/Torso/UpperArmL/LowerArmL",
    "Body/Pelvis/UpperLegL", "Body/Pelvis/UpperLegR",
    "Body/Pelvis/UpperLegL/LowerLegL", "Body/Pelvis/UpperLegR/LowerLegR",
    "Rifle", "Rifle/Magazine",
]
OPTIONAL = {"Rifle", "Rifle/Magazine"}  # the bomber carries no rifle


def r(x, places):
    v = round(x, places)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def squeeze(keys):
    """One key for a track that holds still."""
    if len(keys) <= 2:
        return keys
    if all(k[1:] == keys[0][1:] for k in keys):
        return [keys[0]]
    return keys


def track_keys(samples, places):
    return squeeze([[r(t, 3)] + [r(v, places) for v in value] for t, value in samples])


def build(meta, keys, extra=None, still=()):
    """`still`: nodes the clip leaves where they are."""
    tracks = []
    for _, p in keys:
        for n in still:
            p.pop(n, None)
    nodes = [n for n in ORDER if any(n in p for _, p in keys) or (extra and n in extra)]
    if extra:  # legs given as keys of their own
        for _, p in keys:
            for n in extra:
                p.pop(n, None)
    for node in nodes:
        track = {"node": node}
        if node in OPTIONAL:
            track["optional"] = True
        present = [(t, p[node]) for t, p in keys if node in p]
        positions = [(t, v[0]) for t, v in present if v[0] is not None]
        rotations = [(t, v[1]) for t, v in present if v[1] is not None]
        if positions:
            track["position"] = track_keys(positions, 3)
        if extra and node in extra:
            rotations = extra[node]
        if rotations:
            track["rotation"] = track_keys(rotations, 1)
        tracks.append(track)
    return {"length": meta["length"], "loop": meta["loop"], "tracks": tracks}


OUT = {}  # file name -> text, written (or compared) at the end


def write(name, clip):
    OUT[name + ".json"] = compact(clip) + "\n"


def compact(clip):
    """One track a line keeps the files readable and their diffs small."""
    parts = ["{", f' "length": {clip["length"]},', f' "loop": {json.dumps(clip["loop"])},', ' "tracks": [']
    for i, t in enumerate(clip["tracks"]):
        fields = [f'"node": {json.dumps(t["node"])}']
        if t.get("optional"):
            fields.append('"optional": true')
        for key in ("position", "rotation"):
            if key in t:
                fields.append(f'"{key}": {json.dumps(t[key])}')
        parts.append("  {" + ", ".join(fields) + "}" + ("," if i + 1 < len(clip["tracks"]) else ""))
    parts += [" ]", "}"]
    return "\n".join(parts)


# --- The player's hands (content/prefabs/hands_rifle.json). ----------------------------------

LEFT_ARM_REST = ([-0.05, -0.07, 0.18], [0, 20, 0])
HAND_MAGAZINE_REST = [0, -0.09, 0.07]
BOLT_REST = [0.018, 0.04, 0.02]  # on top of the receiver, where the player sees it
FINGER = {"Index": ([0.009, 0.005, 0.1], -9), "Middle": ([0.031, 0.005, 0.1], 9)}
FINGER_HALF = 0.035  # a finger turns about its base, half its length behind its middle


def finger_key(t, name, bend, spread):
    """A finger bent down by `bend` and turned out by `spread` degrees about its base."""
    middle, rest_spread = FINGER[name]
    base = sub(middle, apply(euler([0, rest_spread, 0]), [0, 0, FINGER_HALF]))
    turn = euler([bend, rest_spread + spread, 0])
    return t, add(base, apply(turn, [0, 0, FINGER_HALF])), [bend, rest_spread + spread, 0]


def keyed(samples):
    return [[r(t, 3)] + [r(v, 4) for v in value] for t, value in samples]


def hands_reload():
    """1.6 s: the left hand takes the magazine out, brings a new one, seats it, pulls the bolt."""
    grab = [0.02, -0.13, 0.03]  # the left arm with its hand round the magazine
    low = -0.35
    arm = [(0, LEFT_ARM_REST[0]), (0.3, grab), (0.45, grab), (0.7, add(grab, [0, low + 0.09, 0])),
           (0.95, add(grab, [0, low + 0.09, 0])), (1.2, grab), (1.28, [0.04, -0.02, 0.03]),
           (1.45, LEFT_ARM_REST[0])]
    arm_turn = [(0, LEFT_ARM_REST[1]), (0.3, [25, 5, -10]), (1.2, [25, 5, -10]), (1.45, LEFT_ARM_REST[1])]
    magazine = [(0, HAND_MAGAZINE_REST), (0.45, HAND_MAGAZINE_REST), (0.7, [0, low, 0.07]),
                (0.95, [0, low, 0.07]), (1.2, HAND_MAGAZINE_REST)]
    magazine_turn = [(0, [-15, 0, 0]), (0.45, [-15, 0, 0]), (0.7, [-40, 0, 10]), (0.95, [-40, 0, 10]),
                     (1.2, [-15, 0, 0])]
    bolt = [(0, BOLT_REST), (1.28, BOLT_REST), (1.36, add(BOLT_REST, [0, 0, -0.06])), (1.42, BOLT_REST)]
    return {"length": 1.6, "tracks": [
        # Raised toward the middle of the view and rolled so the magazine well faces the player.
        {"node": "Kick", "position": [[0, 0, 0, 0], [0.3, -0.05, 0.03, 0], [1.3, -0.05, 0.03, 0], [1.6, 0, 0, 0]],
         "rotation": [[0, 0, 0, 0], [0.3, -6, 8, -32], [1.3, -6, 8, -32], [1.6, 0, 0, 0]]},
        {"node": "Kick/AK47/Magazine", "position": keyed(magazine), "rotation": keyed(magazine_turn)},
        {"node": "Kick/AK47/Bolt", "position": keyed(bolt)},
        {"node": "Kick/LeftArm", "position": keyed(arm), "rotation": keyed(arm_turn)},
    ]}


def hands_kick():
    """Played over each shot: the rifle back into the shoulder and up, the bolt back and home.
    Added to the pose below at a weight that rises and falls, so one key is the full kick."""
    return {"length": 0.1, "tracks": [
        {"node": "Kick", "position": [[0, 0, 0.006, -0.045]], "rotation": [[0, -5, 0.5, 0]]},
        {"node": "Kick/AK47/Bolt", "position": [[0, 0, 0, -0.055]]},
    ]}


def hands_peace():
    """2 s: the hand leaves the handguard and shows two raised fingers, then goes back."""
    old = json.load(open(os.path.join(CLIPS, "Hands.001|Peace.json")))
    tracks = [t for t in old["tracks"] if t["node"] in ("Kick", "Kick/LeftArm")]
    for name in ("Index", "Middle"):
        out = 1 if name == "Middle" else -1
        keys = [finger_key(0, name, 0, 0), finger_key(0.15, name, 75, 0), finger_key(0.25, name, 75, 0),
                finger_key(0.45, name, -12, 9 * out), finger_key(1.6, name, -12, 9 * out),
                finger_key(1.8, name, 75, 0), finger_key(2.0, name, 0, 0)]
        tracks.append({"node": f"Kick/LeftArm/{name}Finger",
                       "position": keyed([(t, p) for t, p, _ in keys]),
                       "rotation": keyed([(t, q) for t, _, q in keys])})
    return {"length": 2.0, "tracks": tracks}


def write_plain(name, clip):
    """Hands clips: no loop key, as they always had."""
    parts = ["{", f' "length": {clip["length"]},', ' "tracks": [']
    for i, t in enumerate(clip["tracks"]):
        fields = [f'"node": {json.dumps(t["node"])}']
        for key in ("position", "rotation"):
            if key in t:
                fields.append(f'"{key}": {json.dumps(t[key])}')
        parts.append("  {" + ", ".join(fields) + "}" + ("," if i + 1 < len(clip["tracks"]) else ""))
    parts += [" ]", "}"]
    OUT[name + ".json"] = "\n".join(parts) + "\n"


def main():
    write("Stand_Shot", build(*stand_shot()))
    write("Stand_Reload", build(*stand_reload(), still=("Rifle",)))
    write("Laying_Shot", build(*laying_shot()))
    for name, (meta, keys, legs) in (("Run", run()), ("Run_Shot", run_shot())):
        write(name, build(meta, keys, legs))
    write_plain("Hands.001|Reload1", hands_reload())
    write_plain("Hands_Kick", hands_kick())
    write_plain("Hands.001|Peace", hands_peace())
    check = "--check" in sys.argv[1:]
    stale = []
    for name, text in OUT.items():
        path = os.path.join(CLIPS, name)
        if check:
            with open(path) as f:
                if f.read() != text:
                    stale.append(name)
        else:
            with open(path, "w") as f:
                f.write(text)
    for name in stale:
        print(f"content/clips/{name}: differs from what tools/clips/pose_clips.py makes; run it")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
