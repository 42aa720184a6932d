"""The rifle (fighters' and the player's) and the player's arms holding it.

The rifle is built in its own space: +z toward the muzzle, +y up, the bore a little above the
receiver's middle; `fit` stretches it onto the parts the prefab places."""

import math

from kit import (Model, along_z, box, cross, ellipsoid, mat_inverse, mat_trs, normalized, sub,
                 superellipse, sweep, transform_point, tube_between)

DARK_METAL = (0.16, 0.16, 0.17)
BLUED = (0.24, 0.24, 0.26)


def rifle_shapes(fit, level):
    """The rifle's parts as (part name, shape): part names say which joint moves them."""
    if level == 2:
        return coarse_rifle(fit)
    seg = [10, 6, 16][level if level >= 0 else 2]
    small = [6, 4, 10][level if level >= 0 else 2]
    f = fit
    out = []
    r_lo, r_hi = f["receiver"]
    by = f["bore_y"]
    # Receiver: a boxy body with a rounded top cover.
    out.append(("receiver", sweep([along_z((0, 0.0, z), 0.024, 0.034) for z in
                                   (r_lo, r_lo + 0.03, r_hi - 0.02, r_hi)], seg,
                                  radius=superellipse(4.0))))
    out.append(("cover", sweep([along_z((0, 0.03, z), 0.021, 0.012) for z in
                                (r_lo + 0.01, r_hi - 0.01)], seg, radius=superellipse(2.2))))
    # Handguard (wood) under a gas tube, then the bare barrel, front sight and muzzle brake.
    h_lo, h_hi = f["handguard"]
    out.append(("handguard", sweep([along_z((0, -0.004, z), rx, ry) for z, rx, ry in
                                    ((h_lo, 0.027, 0.03), (h_lo + 0.02, 0.029, 0.032),
                                     (h_hi - 0.015, 0.027, 0.029), (h_hi, 0.022, 0.024))], seg,
                                   radius=superellipse(2.6))))
    out.append(("gas_tube", tube_between((0, by + 0.026, h_lo - 0.01), (0, by + 0.026, h_hi + 0.03),
                                         0.012, 0.011, small)))
    muzzle = f["muzzle"]
    out.append(("barrel", tube_between((0, by, h_hi - 0.01), (0, by, muzzle - 0.035), 0.0095,
                                       0.0085, small)))
    out.append(("gas_block", box((0, by + 0.014, h_hi + 0.035), (0.012, 0.022, 0.012))))
    out.append(("front_sight", box((0, by + 0.03, muzzle - 0.075), (0.004, 0.02, 0.005))))
    out.append(("front_sight", sweep([along_z((0, by + 0.003, muzzle - 0.088), 0.013, 0.013),
                                      along_z((0, by + 0.003, muzzle - 0.062), 0.013, 0.013)], small)))
    out.append(("muzzle", tube_between((0, by, muzzle - 0.04), (0, by, muzzle), 0.013, 0.012, small)))
    # Rear sight block on the receiver's front.
    out.append(("rear_sight", box((0, 0.045, r_hi - 0.03), (0.012, 0.01, 0.022))))
    out.append(("rear_sight", box((0, 0.058, r_hi - 0.035), (0.006, 0.005, 0.018))))
    # Pistol grip leaning back, trigger guard and trigger.
    g = f["grip"]
    out.append(("grip", sweep([along_z_tilted((0, g[1] + 0.03, g[2] + 0.012), 0.016, 0.021, -18),
                               along_z_tilted((0, g[1] - 0.04, g[2] - 0.01), 0.017, 0.023, -18),
                               along_z_tilted((0, g[1] - 0.055, g[2] - 0.016), 0.016, 0.022, -18)],
                              small + 2, radius=superellipse(2.4))))
    out.append(("guard", box((0, -0.05, g[2] + 0.06), (0.006, 0.004, 0.04))))
    out.append(("guard", box((0, -0.041, g[2] + 0.022), (0.003, 0.012, 0.003))))
    # Stock: from the receiver's back, dropping toward a broad butt.
    s_lo = f["stock_end"]
    rows = [(r_lo + 0.01, 0.021, 0.026, -0.004), (r_lo - 0.06, 0.021, 0.03, -0.016),
            ((r_lo + s_lo) / 2, 0.021, 0.036, -0.03), (s_lo + 0.02, 0.022, 0.046, -0.045),
            (s_lo, 0.022, 0.047, -0.047)]
    out.append(("stock", sweep([along_z((0, y, z), rx, ry) for z, rx, ry, y in rows], seg,
                               radius=superellipse(3.0))))
    out.append(("butt", box((0, -0.047, s_lo - 0.004), (0.023, 0.048, 0.005))))
    # Magazine: a curved box bending forward as it drops.
    mg = f["magazine"]
    steps = 6 if level < 0 else 4 if level == 0 else 2
    rings = []
    for k in range(steps + 1):
        t = k / steps
        ang = math.radians(8 + 30 * t)
        c = (0, mg[1] - 0.16 * t + 0.025, mg[2] + 0.11 * t * t - 0.01)
        u = (1.0, 0.0, 0.0)
        v = (0.0, math.sin(ang), math.cos(ang))
        rings.append((c, u, v, 0.013, 0.032 - 0.002 * t))
    out.append(("magazine", sweep(rings, max(small, 4), radius=superellipse(4.0))))
    # Bolt carrier on the right and its handle sticking out.
    out.append(("bolt", box((0.024, 0.018, r_hi - 0.1), (0.003, 0.008, 0.045))))
    out.append(("bolt", tube_between((0.024, 0.018, r_hi - 0.075), (0.045, 0.02, r_hi - 0.075),
                                     0.005, 0.005, max(small - 2, 3))))
    out.append(("bolt", ellipsoid((0.047, 0.02, r_hi - 0.075), (0.007, 0.007, 0.007), small, 3)))
    out.append(("selector", box((0.026, 0.006, r_lo + 0.09), (0.002, 0.01, 0.045))))
    return out


def coarse_rifle(f):
    """A handful of blocks with the rifle's outline, for far away."""
    r_lo, r_hi = f["receiver"]
    h_lo, h_hi = f["handguard"]
    by, g, mg, s_lo = f["bore_y"], f["grip"], f["magazine"], f["stock_end"]
    tilt = mat_trs((0, 0, 0), (-18, 0, 0))
    return [
        ("receiver", box((0, 0.005, (r_lo + r_hi) / 2), (0.024, 0.038, (r_hi - r_lo) / 2))),
        ("handguard", box((0, 0.0, (h_lo + h_hi) / 2), (0.027, 0.03, (h_hi - h_lo) / 2))),
        ("barrel", box((0, by, (h_hi + f["muzzle"]) / 2), (0.011, 0.011, (f["muzzle"] - h_hi) / 2))),
        ("grip", box((0, g[1] - 0.01, g[2]), (0.016, 0.045, 0.021), tilt)),
        ("stock", sweep([along_z((0, -0.004, r_lo), 0.021, 0.026),
                         along_z((0, -0.047, s_lo), 0.022, 0.047)], 4, radius=superellipse(8.0))),
        ("magazine", box((0, mg[1] - 0.07, mg[2] + 0.02), (0.013, 0.075, 0.03),
                         mat_trs((0, 0, 0), (-20, 0, 0)))),
    ]


def along_z_tilted(c, rx, rz, degrees):
    """A ring across an axis leaning back from vertical (a grip)."""
    a = math.radians(degrees)
    axis = (0.0, math.cos(a), math.sin(a))
    v = normalized(cross((1.0, 0.0, 0.0), axis))
    return (c, (1.0, 0.0, 0.0), v, rx, rz)


FIGHTER_FIT = {"receiver": (-0.18, 0.16), "handguard": (0.16, 0.31), "bore_y": 0.014,
               "muzzle": 0.53, "grip": (0, -0.045, -0.105), "stock_end": -0.43,
               "magazine": (0, -0.05, 0.085)}

PLAYER_FIT = {"receiver": (-0.16, 0.15), "handguard": (0.15, 0.285), "bore_y": 0.015,
              "muzzle": 0.52, "grip": (0, -0.045, -0.085), "stock_end": -0.39,
              "magazine": (0, -0.05, 0.075)}


def fixed(joint):
    return lambda p: {joint: 1.0}


def rifle_model(joints, place, fit, level, colours, part_joint):
    m = Model(joints)
    metal = m.region("metal", "metal", colours.get("metal", DARK_METAL))
    wood = m.region("wood", "wood", colours["wood"])
    mag = m.region("magazine", colours.get("magazine_material", "metal"), colours["magazine"])
    bolt = m.region("bolt", "metal", BLUED)
    butt = m.region("butt", "rubber", (0.1, 0.09, 0.08))
    which = {"handguard": wood, "stock": wood, "grip": wood, "magazine": mag, "bolt": bolt,
             "butt": butt}
    for part, shape in rifle_shapes(fit, level):
        joint = part_joint(part)
        m.add(shape.transformed(place), which.get(part, metal), lambda p, j=joint: {j: 1.0})
    return m


# ---------------------------------------------------------------------------------------------
# The player's arms


def player_arms(m, rig, sleeve_colour, glove_colour, skin_colour, place_rifle):
    """Sleeves, wrists and gloved hands on the grip and under the handguard.

    Hands are shaped in the rifle's space round its grip and handguard; each sleeve runs back
    from just behind its hand along its arm's length (the arm's -z), off the screen's edge."""
    right, left = "Kick/RightArm", "Kick/LeftArm"
    sleeve = m.region("sleeves", "cloth", sleeve_colour)
    cuff = m.region("cuffs", "cloth", tuple(c * 0.8 for c in sleeve_colour))
    glove = m.region("gloves", "leather", glove_colour)
    skin = m.region("skin", "skin", skin_colour)
    pads = m.region("knuckle_pads", "rubber", tuple(c * 0.7 for c in glove_colour))

    g = PLAYER_FIT["grip"]
    gy, gz = g[1] - 0.02, g[2] - 0.006
    h_lo, h_hi = PLAYER_FIT["handguard"]
    hz = (h_lo + h_hi) / 2 + 0.02
    right_palm = (0.03, gy + 0.004, gz - 0.014)
    left_palm = (-0.01, -0.043, hz - 0.012)
    for joint, palm in ((right, right_palm), (left, left_palm)):
        arm_sleeve(m, rig.rest(joint), transform_point(place_rifle, palm), fixed(joint),
                   sleeve, cuff, skin, glove)

    # Right hand round the pistol grip: palm on the right, fingers round the front, thumb left.
    hand = [ellipsoid(right_palm, (0.017, 0.046, 0.042), 12, 7)]
    for k, dy in enumerate((0.018, -0.002, -0.021, -0.038)):
        hand.append(finger_wrap((0.0, gy + dy, gz), 0.029, 0.027, 0.0088 - 0.0007 * k,
                                math.radians(-40), math.radians(205), 7, 7, tilt=-18))
    hand.append(tube_between((0.024, gy + 0.036, gz + 0.012), (-0.022, gy + 0.047, gz + 0.028),
                             0.0115, 0.0095, 8))
    hand.append(tube_between((0.024, -0.043, gz + 0.032), (0.006, -0.046, gz + 0.083), 0.0088,
                             0.0078, 7))  # the trigger finger along the guard
    for s in hand:
        m.add(s.transformed(place_rifle), glove, fixed(right))
    m.add(box((0.045, gy + 0.002, gz - 0.03), (0.005, 0.034, 0.018)).transformed(place_rifle),
          pads, fixed(right))

    # Left hand under the handguard: palm beneath, thumb up the left side, fingers up the right.
    m.add(ellipsoid(left_palm, (0.031, 0.017, 0.047), 12, 7).transformed(place_rifle), glove,
          fixed(left))
    thumb = tube_between((-0.028, -0.04, hz - 0.035), (-0.034, 0.004, hz + 0.028), 0.0115, 0.0095, 8)
    m.add(thumb.transformed(place_rifle), glove, fixed(left))
    m.add(box((-0.006, -0.062, hz - 0.014), (0.024, 0.004, 0.034)).transformed(place_rifle), pads,
          fixed(left))
    fingers = [("Kick/LeftArm/IndexFinger", hz + 0.028), ("Kick/LeftArm/MiddleFinger", hz + 0.007),
               (left, hz - 0.014), (left, hz - 0.033)]
    for k, (joint, z) in enumerate(fingers):
        r = 0.009 - 0.0006 * k
        if joint == left:
            # Ring and little fingers close round the handguard's right side.
            f = finger_wrap((0.0, -0.004, z), 0.035, 0.036, r, math.radians(-125), math.radians(35),
                            7, 7, axis_z=True)
            m.add(f.transformed(place_rifle), glove, fixed(joint))
            continue
        # Index and middle fingers lie along the handguard's lower right, pointing forward, so
        # that the victory gesture can raise them straight.
        a1 = math.radians(-45)
        f = finger_wrap((0.0, -0.004, z), 0.035, 0.036, r, math.radians(-125), a1, 4, 7,
                        axis_z=True)
        tip_from = (0.035 * math.cos(a1), -0.004 + 0.036 * math.sin(a1), z)
        tip = tube_between(tip_from, (tip_from[0] + 0.004, tip_from[1] + 0.004, z + 0.05), r,
                           r * 0.85, 7)
        for s in (f, tip):
            m.add(s.transformed(place_rifle), glove, fixed(joint))


def arm_sleeve(m, arm, palm, weigh, sleeve, cuff, skin, glove, drop=0.9):
    """A glove's cuff, a band of wrist and the sleeve behind a palm, running back along the
    arm's length and down by `drop` (the elbow hangs below the hands)."""
    local = transform_point(mat_inverse(arm), palm)
    back = normalized((0.0, -drop, -1.0))
    u = (1.0, 0.0, 0.0)
    v = normalized(cross(back, u))
    start = (local[0], local[1], local[2] - 0.05)

    def ring(t, rx, ry):
        # t > 0 runs back toward the elbow; t < 0 forward into the hand.
        c = (start[0] + back[0] * t, start[1] + back[1] * t, start[2] + back[2] * t)
        return (c, u, v, rx, ry)
    wrist = sweep([ring(0.012, 0.029, 0.031), ring(-0.03, 0.027, 0.029)], 12, False, False)
    m.add(wrist.transformed(arm), skin, weigh)
    glove_cuff = sweep([ring(0.0, 0.032, 0.034), ring(-0.045, 0.03, 0.031)], 12, False, False)
    m.add(glove_cuff.transformed(arm), glove, weigh)
    rows = [(0.008, 0.037, 0.039), (0.035, 0.042, 0.044), (0.15, 0.048, 0.051), (0.36, 0.057, 0.059)]
    tube = sweep([ring(t, rx, ry) for t, rx, ry in rows], 16, cap_start=False, cap_end=True)
    m.add(tube.transformed(arm), lambda t, c: cuff if t[0] == 0 else sleeve, weigh)


def finger_wrap(centre, rx, ry, r, a0, a1, steps, segs, tilt=0.0, axis_z=False):
    """A finger as a tube curling round an axis through `centre` from angle a0 to a1.

    The axis is the grip's (up, leaning back by `tilt` degrees) or, with axis_z, the barrel's."""
    rings = []
    for k in range(steps + 1):
        a = a0 + (a1 - a0) * k / steps
        if axis_z:
            off = (rx * math.cos(a), ry * math.sin(a), 0.0)
            tangent = (-rx * math.sin(a), ry * math.cos(a), 0.0)
            u = (0.0, 0.0, 1.0)
        else:
            # Round a vertical axis, seen from above: x right, z forward.
            off = (rx * math.cos(a), 0.0, ry * math.sin(a))
            tangent = (-rx * math.sin(a), 0.0, ry * math.cos(a))
            u = (0.0, 1.0, 0.0)
        c = (centre[0] + off[0], centre[1] + off[1], centre[2] + off[2])
        if tilt and not axis_z:
            m = mat_trs((0, 0, 0), (tilt, 0, 0))
            rel = sub(c, centre)
            rel = transform_point(m, rel)
            c = (centre[0] + rel[0], centre[1] + rel[1], centre[2] + rel[2])
        v = normalized(cross(normalized(tangent), u))
        rings.append((c, u, v, r, r))
    return sweep(rings, segs)
