#!/usr/bin/env python3
"""Builds the fighters' and the player's models into content/models/ (or --out DIR).

    python3 tools/models/generate.py              # rewrite content/models/*.glb
    python3 tools/models/generate.py --out /tmp/m # somewhere else, to compare

The bind pose is read from the prefabs, so a limb moved there moves its skin with it:
regenerate after changing a prefab's rest pose."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from kit import IDENTITY, Rig, mat_inverse, mat_mul, mat_translation  # noqa: E402
import people  # noqa: E402
import rifle  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PREFABS = os.path.join(ROOT, "content", "prefabs")

DARK = (0.1, 0.09, 0.08)
HAIR = (0.07, 0.055, 0.045)

# Each kind reads apart at a distance: the standing kind a black balaclava over a tan chest rig,
# the lying kind a pale keffiyeh, the bomber a cap and a red-charged vest.
FIGHTERS = {
    "fighter_standing_a": {
        "prefab": "enemy_standing.json", "headgear": "balaclava", "gear": "chest_rig",
        "skin": people.SKIN_TONES["olive"], "hair": HAIR, "pockets": True,
        "colours": {"shirt": (0.33, 0.36, 0.2), "trousers": (0.5, 0.46, 0.33),
                    "gear": (0.62, 0.55, 0.38), "boots": (0.2, 0.15, 0.1),
                    "headgear": (0.08, 0.08, 0.08)}},
    "fighter_standing_b": {
        "prefab": "enemy_standing.json", "headgear": "balaclava", "gear": "chest_rig",
        "skin": people.SKIN_TONES["brown"], "hair": HAIR, "girth": 1.06, "knee_pads": True,
        "colours": {"shirt": (0.19, 0.19, 0.2), "trousers": (0.31, 0.33, 0.22),
                    "gear": (0.56, 0.5, 0.35), "boots": (0.1, 0.09, 0.08),
                    "headgear": (0.07, 0.07, 0.075), "gloves": (0.1, 0.1, 0.1)}},
    "fighter_standing_c": {
        "prefab": "enemy_standing.json", "headgear": "balaclava", "gear": "chest_rig",
        "skin": people.SKIN_TONES["light"], "hair": (0.2, 0.13, 0.08), "sleeve_end": 1.2,
        "girth": 0.96,
        "colours": {"shirt": (0.27, 0.29, 0.24), "trousers": (0.46, 0.42, 0.32),
                    "gear": (0.6, 0.52, 0.36), "boots": (0.24, 0.18, 0.12),
                    "headgear": (0.1, 0.105, 0.09)}},
    "fighter_lying_a": {
        "prefab": "enemy_lying.json", "headgear": "keffiyeh", "gear": "chest_rig", "beard": True,
        "skin": people.SKIN_TONES["olive"], "hair": HAIR, "pockets": True,
        "colours": {"shirt": (0.42, 0.38, 0.3), "trousers": (0.3, 0.3, 0.26),
                    "gear": (0.34, 0.35, 0.22), "boots": (0.2, 0.15, 0.1),
                    "headgear": (0.86, 0.84, 0.78), "check": (0.62, 0.1, 0.1)}},
    "fighter_lying_b": {
        "prefab": "enemy_lying.json", "headgear": "keffiyeh", "gear": "chest_rig", "beard": True,
        "skin": people.SKIN_TONES["brown"], "hair": HAIR, "sleeve_end": 1.18,
        "colours": {"shirt": (0.24, 0.28, 0.2), "trousers": (0.45, 0.4, 0.3),
                    "gear": (0.5, 0.44, 0.3), "boots": (0.12, 0.1, 0.08),
                    "headgear": (0.84, 0.83, 0.79), "check": (0.12, 0.12, 0.12)}},
    "fighter_bomber_a": {
        "prefab": "enemy_explosive.json", "headgear": "cap", "gear": "explosive_vest",
        "beard": True, "skin": people.SKIN_TONES["light"], "hair": HAIR,
        "colours": {"shirt": (0.62, 0.6, 0.54), "trousers": (0.22, 0.22, 0.24),
                    "gear": (0.4, 0.25, 0.12), "boots": (0.12, 0.1, 0.08),
                    "headgear": (0.09, 0.09, 0.1)}},
    "fighter_bomber_b": {
        "prefab": "enemy_explosive.json", "headgear": "cap", "gear": "explosive_vest",
        "skin": people.SKIN_TONES["brown"], "hair": HAIR, "girth": 1.08, "sleeve_end": 1.2,
        "pockets": True,
        "colours": {"shirt": (0.38, 0.42, 0.46), "trousers": (0.4, 0.38, 0.32),
                    "gear": (0.4, 0.25, 0.12), "boots": (0.2, 0.15, 0.1),
                    "headgear": (0.3, 0.33, 0.2)}},
}

FIGHTER_RIFLE = {"metal": rifle.DARK_METAL, "wood": (0.45, 0.28, 0.12), "magazine": (0.15, 0.15, 0.16)}
PLAYER_RIFLE = {"metal": (0.18, 0.18, 0.2), "wood": (0.45, 0.26, 0.12), "magazine": (0.55, 0.3, 0.12),
                "magazine_material": "wood"}

ARM_JOINTS = ["Kick/AK47", "Kick/AK47/Magazine", "Kick/AK47/Bolt", "Kick/RightArm", "Kick/LeftArm",
              "Kick/LeftArm/IndexFinger", "Kick/LeftArm/MiddleFinger"]
# Where the bolt sits on the receiver until the prefab carries an object of its own for it.
BOLT_REST = mat_translation((0.024, 0.018, 0.075))


def rest_of(rig, path):
    if rig.has(path):
        return rig.rest(path)
    if path == "Kick/AK47/Bolt":
        return mat_mul(rig.rest("Kick/AK47"), BOLT_REST)
    raise KeyError(f"{rig.path}: no object '{path}'")


def fighter_file(name, desc):
    rig = Rig(os.path.join(PREFABS, desc["prefab"]))
    body = rig.rest("Body")
    body = None if body == IDENTITY else body
    rests = [rig.rest(j) for j in people.JOINTS]
    levels = [(f"LOD{k}", people.build_fighter(desc, k, body)) for k in range(3)]
    return levels, people.JOINTS, rests


def fighter_rifle_file():
    rig = Rig(os.path.join(PREFABS, "enemy_standing.json"))
    carrier = mat_inverse(rig.rest("Rifle"))
    joints = [".", "Magazine"]
    rests = [IDENTITY, mat_mul(carrier, rig.rest("Rifle/Magazine"))]

    def joint_of(part):
        return "Magazine" if part == "magazine" else "."
    levels = [(f"LOD{k}", rifle.rifle_model(joints, IDENTITY, rifle.FIGHTER_FIT, k, FIGHTER_RIFLE,
                                            joint_of)) for k in range(3)]
    return levels, joints, rests


def arms_file():
    rig = Rig(os.path.join(PREFABS, "hands_rifle.json"))
    rests = [rest_of(rig, j) for j in ARM_JOINTS]
    place = rig.rest("Kick/AK47")

    def joint_of(part):
        return {"magazine": "Kick/AK47/Magazine", "bolt": "Kick/AK47/Bolt"}.get(part, "Kick/AK47")
    # Seen close up: the finest rifle there is (level -1).
    m = rifle.rifle_model(ARM_JOINTS, place, rifle.PLAYER_FIT, -1, PLAYER_RIFLE, joint_of)
    rifle.player_arms(m, rig, sleeve_colour=(0.28, 0.33, 0.2), glove_colour=(0.36, 0.33, 0.25),
                      skin_colour=people.SKIN_TONES["olive"], place_rifle=place)
    return [("LOD0", m)], ARM_JOINTS, rests


def all_files():
    """Every model as file name -> (levels, joint names, carrier-space rest matrices)."""
    out = {f"{name}.glb": fighter_file(name, desc) for name, desc in FIGHTERS.items()}
    out["fighter_rifle.glb"] = fighter_rifle_file()
    out["arms_rifle.glb"] = arms_file()
    return out


def main():
    from kit import write_glb
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "content", "models"))
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for fname, (levels, joints, rests) in sorted(all_files().items()):
        binds = [mat_inverse(r) for r in rests]
        write_glb(os.path.join(args.out, fname), levels, joints, binds, rests)
        if not args.quiet:
            counts = " ".join(f"{n}={m.triangles()}" for n, m in levels)
            print(f"{fname}: {counts}")


if __name__ == "__main__":
    main()
