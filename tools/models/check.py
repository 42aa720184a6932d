#!/usr/bin/env python3
"""Checks content/models/ against the generator and the model file rules.

    python3 tools/models/check.py            # regenerate, compare bytes, check every file
    python3 tools/models/check.py --tampered # show that damaged files are caught

Exit status 0 when every file holds; otherwise one line per fault."""

import argparse
import math
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
import glb  # noqa: E402
from kit import Rig, cross, dot, mat_inverse, mat_mul, sub, write_glb  # noqa: E402

MODELS = os.path.join(generate.ROOT, "content", "models")
MATERIALS = {"plain", "plaster", "stone", "concrete", "brick", "earth", "asphalt", "metal", "wood",
             "grass", "cloth", "skin", "leather", "rubber", "hair", "eye"}
FIGHTER_BUDGET = (3000, 600)
ARMS_BUDGET = 6000
# Objects the model binds to that the prefab gains with the motion work; until then the
# renderer cannot resolve them, so the check names them instead of failing.
PENDING = {"Kick/AK47/Bolt"}


class File:
    """What a model file binds to: its prefab, the carrier's path in it and the joints it has."""

    def __init__(self, prefab, carrier, joints):
        self.prefab, self.carrier, self.joints = prefab, carrier, joints


def expected_files():
    out = {}
    for name, desc in generate.FIGHTERS.items():
        out[name + ".glb"] = File(desc["prefab"], ".", generate.people.JOINTS)
    out["fighter_rifle.glb"] = File("enemy_standing.json", "Rifle", [".", "Magazine"])
    out["arms_rifle.glb"] = File("hands_rifle.json", ".", generate.ARM_JOINTS)
    return out


def check_file(path, wanted, faults, notes):
    name = os.path.basename(path)
    try:
        model = glb.read(path)
        names, ibm = model.joints()
        levels = model.levels()
    except (glb.GlbError, KeyError, IndexError, ValueError, struct.error) as e:
        faults.append(f"{name}: cannot be read ({e})")
        return None
    order = [n for n in ("LOD0", "LOD1", "LOD2") if n in levels]
    if "LOD0" not in levels or len(levels) != len(order) or order != ["LOD0", "LOD1", "LOD2"][:len(order)]:
        faults.append(f"{name}: mesh nodes {sorted(levels)}, expected LOD0 then LOD1, LOD2")
    if names != wanted.joints:
        faults.append(f"{name}: joints {names}, expected {wanted.joints}")
    rig = Rig(os.path.join(generate.PREFABS, wanted.prefab))
    carrier = rig.rest(wanted.carrier) if wanted.carrier != "." else None
    for joint, inv in zip(names, ibm):
        path_in_prefab = joint if wanted.carrier == "." else (
            wanted.carrier if joint == "." else wanted.carrier + "/" + joint)
        if not rig.has(path_in_prefab):
            if joint in PENDING:
                notes.append(f"{name}: joint '{joint}' waits for its object in {wanted.prefab}")
                continue
            faults.append(f"{name}: joint '{joint}' names no object under the carrier in {wanted.prefab}")
            continue
        rest = rig.rest(path_in_prefab)
        if carrier:
            rest = mat_mul(mat_inverse(carrier), rest)
        product = mat_mul(rest, inv)
        if max(abs(a - (1.0 if i % 5 == 0 else 0.0)) for i, a in enumerate(product)) > 1e-4:
            faults.append(f"{name}: inverse bind of '{joint}' is not the prefab's rest pose")
    counts = {}
    for level, prims in levels.items():
        counts[level] = glb.triangle_count(prims)
        # The coarsest level may bend a whole joint across one band of triangles.
        blended = level != order[-1] or len(order) == 1
        for k, prim in enumerate(prims):
            check_primitive(f"{name} {level} primitive {k} ({prim['region']})", prim, len(names),
                            blended, faults)
    return counts


def check_primitive(where, prim, joint_count, blended, faults):
    a = prim["attributes"]
    for attr in ("POSITION", "NORMAL", "JOINTS_0", "WEIGHTS_0"):
        if attr not in a:
            faults.append(f"{where}: no {attr}")
            return
    if prim["material"] not in MATERIALS:
        faults.append(f"{where}: material '{prim['material']}' is not a surface the renderer knows")
    colour = prim["colour"]
    if len(colour) != 4 or any(not 0.0 <= c <= 1.0 for c in colour):
        faults.append(f"{where}: base colour {colour} is not four values in 0..1")
    pos, nrm, js, ws = a["POSITION"], a["NORMAL"], a["JOINTS_0"], a["WEIGHTS_0"]
    for v, (j, w) in enumerate(zip(js, ws)):
        if abs(sum(w) - 1.0) > 1e-5 or min(w) < 0:
            faults.append(f"{where}: vertex {v} weights {w} do not sum to 1")
            return
        if any(ji >= joint_count for ji, wi in zip(j, w) if wi > 0):
            faults.append(f"{where}: vertex {v} weighs a joint past the skin's {joint_count}")
            return
    idx = prim["indices"]
    if len(idx) % 3 or (idx and max(idx) >= len(pos)):
        faults.append(f"{where}: indices out of range or not whole triangles")
        return
    for t in range(0, len(idx), 3):
        ia, ib, ic = idx[t], idx[t + 1], idx[t + 2]
        if blended and (torn(js[ia], ws[ia], js[ib], ws[ib]) or torn(js[ib], ws[ib], js[ic], ws[ic])
                        or torn(js[ia], ws[ia], js[ic], ws[ic])):
            faults.append(f"{where}: triangle {t // 3} joins vertices that share no joint "
                          "(a hard seam: it folds when the joint bends)")
            return
        face = cross(sub(pos[ib], pos[ia]), sub(pos[ic], pos[ia]))
        area = math.sqrt(dot(face, face))
        n = tuple(nrm[ia][k] + nrm[ib][k] + nrm[ic][k] for k in range(3))
        # The game's meshes wind so that the face's right-hand normal points inward.
        if area > 1e-7 and dot(face, n) > 0.2 * area * math.sqrt(dot(n, n)):
            faults.append(f"{where}: triangle {t // 3} winds against its normals")
            return


def torn(ja, wa, jb, wb):
    share = {}
    for j, w in zip(ja, wa):
        share[j] = share.get(j, 0.0) + w
    return sum(min(share.get(j, 0.0), w) for j, w in zip(jb, wb)) < 0.02


def check_budgets(counts, faults):
    rifle = counts.get("fighter_rifle.glb", {})
    for name, desc in generate.FIGHTERS.items():
        c = counts.get(name + ".glb")
        if not c:
            continue
        holds_rifle = Rig(os.path.join(generate.PREFABS, desc["prefab"])).has("Rifle")
        levels = sorted(c)
        finest = c[levels[0]] + (rifle.get("LOD0", 0) if holds_rifle else 0)
        coarsest = c[levels[-1]] + (rifle.get(sorted(rifle)[-1], 0) if holds_rifle and rifle else 0)
        if finest > FIGHTER_BUDGET[0] or coarsest > FIGHTER_BUDGET[1]:
            faults.append(f"{name}: {finest} triangles at the finest level and {coarsest} at the "
                          f"coarsest, budget {FIGHTER_BUDGET[0]} and {FIGHTER_BUDGET[1]}")
        if "LOD1" in c and not 0.35 <= c["LOD1"] / c["LOD0"] <= 0.7:
            faults.append(f"{name}: LOD1 has {c['LOD1']} triangles, not about half of LOD0's {c['LOD0']}")
    arms = counts.get("arms_rifle.glb", {})
    if sum(arms.values()) > ARMS_BUDGET:
        faults.append(f"arms_rifle.glb: {sum(arms.values())} triangles, budget {ARMS_BUDGET}")


def check_folder(folder, compare_with=None):
    faults, notes, counts = [], [], {}
    wanted_files = expected_files()
    present = sorted(f for f in os.listdir(folder) if f.endswith(".glb"))
    for f in sorted(set(wanted_files) - set(present)):
        faults.append(f"{f}: missing from {folder}")
    for f in sorted(set(present) - set(wanted_files)):
        faults.append(f"{f}: not a model the generator makes")
    for f in sorted(set(wanted_files) & set(present)):
        got = check_file(os.path.join(folder, f), wanted_files[f], faults, notes)
        if got:
            counts[f] = got
        if compare_with:
            with open(os.path.join(folder, f), "rb") as a:
                committed = a.read()
            with open(os.path.join(compare_with, f), "rb") as b:
                if committed != b.read():
                    faults.append(f"{f}: differs from what tools/models/generate.py makes now "
                                  "(run it and commit the result)")
    check_budgets(counts, faults)
    return faults, notes, counts


def regenerate(out):
    for fname, (levels, joints, rests) in sorted(generate.all_files().items()):
        write_glb(os.path.join(out, fname), levels, joints, [mat_inverse(r) for r in rests], rests)


# ---------------------------------------------------------------------------------------------
# Damaged files the checks must catch


def tampered_cases():
    """(what is damaged, how to damage a generated model's (levels, joints, rests))."""
    def weights_off(files):
        files.patched["fighter_standing_a.glb"] = halve_first_weight
        return "do not sum to 1"

    def unknown_material(files):
        levels, _, _ = files["fighter_bomber_a.glb"]
        next(iter(levels[0][1].regions.values())).material = "velvet"
        return "is not a surface the renderer knows"

    def wrong_joint(files):
        levels, joints, rests = files["fighter_lying_a.glb"]
        files.renamed["fighter_lying_a.glb"] = {joints[2]: "Body/Pelvis/Torso/Skull"}
        return "names no object"

    def hard_seam(files):
        levels, joints, _ = files["fighter_standing_b.glb"]
        reg = levels[0][1].regions["shirt"]
        a = reg.tris[0][0]
        reg.wts[a] = {joints[10]: 1.0}
        return "hard seam"

    def over_budget(files):
        levels, _, _ = files["fighter_standing_c.glb"]
        m = levels[0][1]
        reg = m.regions["shirt"]
        reg.tris = reg.tris * 4
        return "budget"

    def shifted_bind(files):
        _, _, rests = files["arms_rifle.glb"]
        rests[3] = mat_mul(rests[3], [1.0, 0, 0, 0.05, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0])
        return "is not the prefab's rest pose"

    def inside_out(files):
        levels, _, _ = files["fighter_rifle.glb"]
        reg = levels[0][1].regions["wood"]
        reg.tris = [(a, c, b) for a, b, c in reg.tris]
        return "winds against its normals"

    return [weights_off, unknown_material, wrong_joint, hard_seam, over_budget, shifted_bind,
            inside_out]


class Files(dict):
    def __init__(self, files):
        super().__init__(files)
        self.renamed, self.patched = {}, {}


def halve_first_weight(data):
    """The file with its first vertex's first weight halved, as a damaged writer might leave it."""
    model = glb.parse(data)
    prim = model.doc["meshes"][0]["primitives"][0]
    accessor = model.doc["accessors"][prim["attributes"]["WEIGHTS_0"]]
    view = model.doc["bufferViews"][accessor["bufferView"]]
    at = 20 + struct.unpack_from("<I", data, 12)[0] + 8 + view["byteOffset"]
    first = struct.unpack_from("<f", data, at)[0]
    return data[:at] + struct.pack("<f", first * 0.5) + data[at + 4:]


def run_tampered():
    failures = []
    for case in tampered_cases():
        files = Files(generate.all_files())
        expect = case(files)
        with tempfile.TemporaryDirectory() as out:
            for fname, (levels, joints, rests) in files.items():
                target = os.path.join(out, fname)
                data = write_glb(target, levels, joints, [mat_inverse(r) for r in rests], rests,
                                 names=files.renamed.get(fname))
                if fname in files.patched:
                    with open(target, "wb") as f:
                        f.write(files.patched[fname](data))
            faults, _, _ = check_folder(out)
        if not any(expect in f for f in faults):
            failures.append(f"{case.__name__}: not caught (faults: {faults[:3]})")
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tampered", action="store_true")
    args = ap.parse_args()
    if args.tampered:
        failures = run_tampered()
        for f in failures:
            print(f)
        return 1 if failures else 0
    with tempfile.TemporaryDirectory() as out:
        regenerate(out)
        faults, notes, counts = check_folder(MODELS, compare_with=out)
    for n in notes:
        print("note:", n)
    for name in sorted(counts):
        print(f"{name}: " + " ".join(f"{k}={v}" for k, v in sorted(counts[name].items())))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
