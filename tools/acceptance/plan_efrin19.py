#!/usr/bin/env python3
"""Plans the acceptance run of Efrîn level 4 (level 19), the truck ride, by closed-loop
headless runs, with the player of plan_level1.py.

From the level-select click it walks north up the street, answers the fighters of the town,
walks into the truck's boarding volume, rides west to the stop line looking ahead and shooting
what shows up, gets off at the road's end and fights there until the level is won; then the
success panel, "Next level" and level 20. The street, the truck and the road's end are the
waypoints known in advance; everything else is read from the state dumps.

Level 19 must be unlocked in the preference store the run starts with: --make-prefs FILE
writes such a store (levels 16 to 19 open), and every planning run starts from one.

    python3 tools/acceptance/plan_efrin19.py --seed 1
    python3 tools/acceptance/plan_efrin19.py --make-prefs /tmp/efrin.db
"""

import argparse
import math
import os
import sqlite3
import sys
import time

import plan_level1 as base
from plan_level1 import DT, CHUNK, PlanError, flat_distance, fmt, yaw_toward

LEVEL = 19
ROUTE_TOWN = [(-12, 60), (-12, 72), (-12, 86), (-12, 98.5)]   # the last one is in the boarding volume
ROUTE_END = [(-178, 105), (-190, 103), (-198, 100)]   # first off the bed, to the side
LOOK_AHEAD = [-260.0, 2.5, 100.0]   # down the road, west
GROVE_X = -125.0                     # the ride passes the west groves here
BRIDGE_X = -94.0

base.LEVEL_BUTTON = "Canvas/Level%d" % LEVEL
base.START_YAW = 0.0
base.GIVE_UP_SECONDS = 170.0
base.RUN_TIMEOUT = 90


def make_prefs(path, upto=LEVEL):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
    for n in range(16, upto + 1):
        db.execute("INSERT OR REPLACE INTO prefs VALUES (?, 1)", ("level%d" % n,))
    db.commit()
    db.close()


class EfrinState(base.State):
    """The player may ride as a child of the truck: find it by its tag, not its path."""

    def __init__(self, dump):
        body = next((o["path"] for o in dump["objects"] if o.get("tag") == "Player"), "Player")
        base.BODY, base.CAMERA = body, body + "/Head/Camera"
        self.riding = "/Boarding/" in body + "/"
        base.State.__init__(self, dump)
        truck = self.objects.get("Props/Prop7/Truck")
        self.truck_x = truck["position"][0] if truck else None





class EfrinGame(base.Game):
    """Each run starts from a fresh store with level 19 open."""

    def prepare_prefs(self, prefs):
        make_prefs(prefs)

    def state(self, dump):
        return EfrinState(dump)


class RidePlanner(base.Planner):
    def __init__(self, *args, **kw):
        base.Planner.__init__(self, *args, **kw)
        self.boarded_frame = None
        self.arrived_frame = None
        self.grove_frame = None
        self.bridge_frame = None
        self.route = list(ROUTE_TOWN)

    def decide(self, s):
        if s.riding and self.boarded_frame is None:
            self.boarded_frame = self.frame
            self.log("%.2f s: on the truck at %s" % (self.now(), fmt(s.body)))
        if self.boarded_frame is not None and not s.riding and self.arrived_frame is None:
            self.arrived_frame = self.frame
            self.route = list(ROUTE_END)
            self.log("%.2f s: off the truck at %s (truck x %.1f)" % (self.now(), fmt(s.body), s.truck_x))
        if s.riding and s.truck_x is not None:
            if self.bridge_frame is None and s.truck_x <= BRIDGE_X:
                self.bridge_frame = self.frame
            if self.grove_frame is None and s.truck_x <= GROVE_X:
                self.grove_frame = self.frame
        if s.riding:
            # The truck does the walking; look down the road and answer who shows up.
            self.set_walking(False)
            living = [f for f in s.fighters.values() if not f.dead]
            fighting = [f for f in living if f.engaged and self.cover_until.get(f.name, 0) <= self.now()]
            target = min(fighting, key=lambda f: flat_distance(f.position, s.camera), default=None)
            if target and flat_distance(target.position, s.camera) < 45:
                self.fight(s, target)
                return
            self.target = None
            self.hold_fire(False, self.frame + 1)
            self.turn_toward(s, lambda k: LOOK_AHEAD, None, pitch_goal=0.0)
            return
        base.Planner.decide(self, s)

    def walk(self, s, living, fighting):
        while self.route and flat_distance([self.route[0][0], 0, self.route[0][1]], s.body) < 2.5:
            self.route.pop(0)
        if not self.route:
            return base.Planner.walk(self, s, living, fighting)
        goal = [self.route[0][0], s.body[1], self.route[0][1]]
        now = self.now()
        if self.walking and self.walk_from is not None:
            if flat_distance(self.walk_from, s.body) < 0.4 * CHUNK * DT * 8 and now >= self.detour_until:
                self.stuck_count += 1
                self.detour_side = -self.detour_side if self.stuck_count % 2 == 0 else self.detour_side
                self.detour_until = now + base.DETOUR_SECONDS * (1 + self.stuck_count // 2)
        if not self.walking:
            self.log("%.2f s: walk toward %s" % (now, fmt(goal)))
        heading = yaw_toward(s.body, goal)
        if now < self.detour_until:
            heading += 70 * self.detour_side
        ahead = [s.camera[0] + math.sin(math.radians(heading)) * 10, s.camera[1],
                 s.camera[2] + math.cos(math.radians(heading)) * 10]
        self.turn_toward(s, lambda k: ahead, None, pitch_goal=0.0)
        self.set_walking(True)
        self.walk_from = list(s.body)

    def plan(self):
        # Walk the street at once when nobody is in sight: the town is quiet at first.
        self.last_hit = -base.QUIET_SECONDS
        return base.Planner.plan(self)

    def finish(self, s):
        kill_frame, last = self.kills[-1]
        s = self.follow_last_down(s, kill_frame, last)
        click_frame = self.click_next_level(kill_frame, "efrin19_success_panel.png")
        next_frame = click_frame + int(3.5 / DT)
        self.shot(next_frame, "efrin20_start.png")
        self.frame = next_frame + int(0.3 / DT)
        s = self.step()
        if s.prefs.get("levelClick") != LEVEL + 1 or s.prefs.get("level%d" % (LEVEL + 1)) != 1:
            raise PlanError("next level did not open level %d (prefs %s)" % (LEVEL + 1, s.prefs))
        if self.boarded_frame is None or self.arrived_frame is None:
            raise PlanError("the level was won without the ride")
        # Screenshots change nothing in the game, so they go in after the fact (and the Sere
        # Kanî start shot of the base player goes out).
        self.events = [e for e in self.events if "level1_start.png" not in e[1]]
        self.shot(self.level_frame + int(3.5 / DT), "efrin19_start.png")
        self.shot(self.boarded_frame + int(0.3 / DT), "efrin19_boarding.png")
        if self.bridge_frame:
            self.shot(self.bridge_frame, "efrin19_ride_bridge.png")
        if self.grove_frame:
            self.shot(self.grove_frame, "efrin19_olive_groves.png")
        self.shot(self.arrived_frame + int(0.2 / DT), "efrin19_arrival.png")
        after = [k for k, _ in self.kills if k > self.arrived_frame]
        self.shot((after[0] if after else kill_frame) - int(0.8 / DT), "efrin19_fight.png")
        return s


def verify(path, args, seed):
    s, problem = base.replay_written(path, EfrinGame(args.velmor, seed, args.content))
    if problem:
        return problem
    problem = base.wrong_prefs(s, {"levelClick": LEVEL + 1, "level%d" % (LEVEL + 1): 1, "levelFinished%d" % LEVEL: 1})
    if problem:
        return problem
    if s.text("HUD/LevelLabel") != "Efrîn: 5":
        return "level label at the end %r" % s.text("HUD/LevelLabel")
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--velmor", default=os.path.join(root, "build", "release", "velmor"))
    ap.add_argument("--content")
    ap.add_argument("--out", default=os.path.join(here, "efrin_level19.input"))
    ap.add_argument("--shots-dir", default="/tmp/velmor_acceptance")
    ap.add_argument("--budget", type=float, default=900)
    ap.add_argument("--make-prefs", metavar="FILE", help="only write a store with levels 16 to 19 open")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    if args.make_prefs:
        make_prefs(args.make_prefs)
        return 0
    started = time.monotonic()
    game = EfrinGame(args.velmor, args.seed, args.content)
    log = (lambda msg: None) if args.quiet else (lambda msg: print("[seed %d] %s" % (args.seed, msg)))
    planner = RidePlanner(game, args.shots_dir, log, started + args.budget)
    try:
        planner.plan()
    except PlanError as e:
        print("lost after %d runs (%.1f s): %s" % (game.runs, game.seconds, e), file=sys.stderr)
        return 1
    finally:
        game.close()
    fresh = args.out + ".new"
    base.write_planned(fresh, [
        "Efrîn level 4 (19), the acceptance run: level select, the street, the truck ride west,",
        "the road's end, the success panel, level 20.",
        "Written by tools/acceptance/plan_efrin19.py; replay with the same seed and frame time on a",
        "store with level 19 open (plan_efrin19.py --make-prefs FRESH.db):",
        "  velmor --seed %d --dt %s --prefs FRESH.db --scene levelMenu --input THIS_FILE" % (args.seed, DT),
        "Screenshots go to %s (make it first)." % args.shots_dir,
    ], planner, planner.frame)
    problem = verify(fresh, args, args.seed)
    if problem:
        os.remove(fresh)
        print("the written script does not replay: %s" % problem, file=sys.stderr)
        return 1
    os.replace(fresh, args.out)
    print("won: %d kills; %d planning runs, %.1f s; wrote %s" % (
        len(planner.kills), game.runs, time.monotonic() - started, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
