"""The rifle (fighters' and the player's) and the player's arms holding it.

The rifle is built in its own space: +z toward the muzzle, +y up, the bore a little above the
receiver's middle; `fit` stretches it onto the parts the prefab places."""

import math

from kit import (Model, along_z, box, cross, ellipsoid, mat_trs, normalized, sub, superellipse, sweep,
                 transform_point, tube_between)

DARK_METAL = (0.16, 0.16, 0.17)
BLUED = (0.24, 0.24, 0.26)


def rifle_shapes(fit, level):
    """The rifle's parts as (part name, shape): part names say which joint moves them."""
    seg = [12, 8, 5][level]
    small = [8, 5, 4][level]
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
    steps = 4 if level == 0 else 2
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

    Hands are shaped in the rifle's space round its grip and handguard; sleeves in each arm's
    own space along its length."""
    right, left = "Kick/RightArm", "Kick/LeftArm"
    sleeve = m.region("sleeves", "cloth", sleeve_colour)
    cuff = m.region("cuffs", "cloth", tuple(c * 0.8 for c in sleeve_colour))
    glove = m.region("gloves", "leather", glove_colour)
    skin = m.region("skin", "skin", skin_colour)
    knuckles = m.region("knuckle_pads", "rubber", tuple(c * 0.7 for c in glove_colour))

    # Sleeves run back from the wrist along each arm's -z (toward the shoulder, off screen).
    for joint, wrist, back in ((right, (0.0, 0.0, 0.0), -0.34), (left, (-0.02, -0.01, -0.01), -0.36)):
        arm = rig.rest(joint)
        rows = [(wrist[2] - 0.01, 0.036, 0.038), (wrist[2] - 0.05, 0.041, 0.043),
                (wrist[2] - 0.16, 0.047, 0.05), (back, 0.056, 0.058)]
        tube = sweep([along_z((wrist[0], wrist[1], z), rx, ry) for z, rx, ry in rows], 14,
                     cap_start=True, cap_end=False)
        m.add(tube.transformed(arm), lambda t, c: cuff if t < 28 else sleeve, fixed(joint))
        wrist_skin = sweep([along_z((wrist[0], wrist[1], z), rx, ry) for z, rx, ry in
                            ((wrist[2] - 0.02, 0.031, 0.033), (wrist[2] + 0.035, 0.028, 0.03))], 10)
        m.add(wrist_skin.transformed(arm), skin, fixed(joint))

    # Right hand round the pistol grip: palm on the right, fingers round the front, thumb left.
    g = PLAYER_FIT["grip"]
    gy, gz = g[1] - 0.02, g[2] - 0.006
    hand = []
    hand.append(ellipsoid((0.027, gy + 0.005, gz - 0.01), (0.016, 0.045, 0.04), 10, 6))
    for k, dy in enumerate((0.02, 0.0, -0.02, -0.038)):
        hand.append(finger_wrap((0.0, gy + dy, gz), 0.028, 0.026, 0.0085 - 0.0007 * k,
                                math.radians(-40), math.radians(200), 6, 6, tilt=-18))
    hand.append(tube_between((0.02, gy + 0.035, gz + 0.015), (-0.024, gy + 0.045, gz + 0.03), 0.011,
                             0.009, 8))
    # Trigger finger along the guard.
    hand.append(tube_between((0.022, -0.044, gz + 0.035), (0.008, -0.046, gz + 0.085), 0.0085,
                             0.0075, 6))
    for s in hand:
        m.add(s.transformed(place_rifle), glove, fixed(right))
    m.add(box((0.04, gy + 0.0, gz - 0.032), (0.006, 0.035, 0.018)).transformed(place_rifle),
          knuckles, fixed(right))

    # Left hand under the handguard: palm beneath, thumb up the left side, fingers up the right.
    h_lo, h_hi = PLAYER_FIT["handguard"]
    hz = (h_lo + h_hi) / 2 + 0.02
    palm = ellipsoid((-0.006, -0.044, hz - 0.005), (0.03, 0.016, 0.045), 10, 6)
    m.add(palm.transformed(place_rifle), glove, fixed(left))
    thumb = tube_between((-0.03, -0.035, hz - 0.03), (-0.034, 0.005, hz + 0.03), 0.011, 0.009, 8)
    m.add(thumb.transformed(place_rifle), glove, fixed(left))
    fingers = [("Kick/LeftArm/IndexFinger", hz + 0.03), ("Kick/LeftArm/MiddleFinger", hz + 0.008),
               (left, hz - 0.014), (left, hz - 0.034)]
    for k, (joint, z) in enumerate(fingers):
        f = finger_wrap((0.0, -0.004, z), 0.034, 0.035, 0.0088 - 0.0006 * k, math.radians(-110),
                        math.radians(40), 6, 6, axis_z=True)
        m.add(f.transformed(place_rifle), glove, fixed(joint))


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
