#!/usr/bin/env python3
"""Plans the acceptance run of Kobanî level 15 by closed-loop headless runs.

The run a new player makes: on the level-select screen click Level 15 (unlocked in the store
beforehand, as winning level 14 would leave it), fight the hill's eleven from the height in
waves (the north slope, the east flank, the west flank, then down the slope into the town),
watch the success panel, click "Next level" and see the city-completed screen.

It drives the same closed loop as plan_level1.py (each run replays the script so far, the dumped
state decides the next 0.2 s of input) with a walk of its own: along the crest of the hill from
one look-out to the next, then down the north slope, instead of straight at the nearest fighter.
From each look-out the player watches for that look-out's wave and fights the ones in sight
range before they notice, as a player on a height would; one that shots do not reach is left
alone until the player has walked on.

    python3 tools/acceptance/plan_kobani15.py --seed 1
    python3 tools/acceptance/plan_kobani15.py --seeds 1-20     # first seed whose plan wins
"""

import argparse
import math
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plan_level1 as base  # noqa: E402  (the shared closed-loop machinery)
from plan_level1 import DT, CHUNK, PlanError, flat_distance, fmt, yaw_toward  # noqa: E402

LEVEL = 15
base.LEVEL_BUTTON = "Canvas/Level15"
base.START_YAW = -15.0
CITY_COMPLETE_TITLE = "Canvas/Title"
SIGHT_RANGE = 40.0       # metres within which a fighter on the slopes is seen and fought
REACHED = 1.5            # metres from a look-out that count as there
LOOK_AROUND_SECONDS = 1.0
GIVE_UP_SECONDS = 240.0
STUCK_SECONDS = 1.0      # a walk that gets less than STUCK_METRES this long is blocked
STUCK_METRES = 0.5
JUMP_METRES = 4.0
FACING_DEGREES = 20.0    # the view within this of the way to the look-out before walking        # farther than a walk takes the body in one chunk
COVER_STEPS = 8.0        # metres walked before a fighter the shots did not reach is tried again

# The look-outs along the crest and the way down (x, z), as the level's test walks them.
ROUTE = [(-27, -28), (-15, -33), (-15, -38), (-46, -34), (-48, -40), (-36, -28),
         (-30, -16), (-30, -4), (-31, 8), (-31, 24), (-22, 27)]
# What the player stops to look at on reaching a look-out (its number from 1): from the north
# crest, the garage at the foot of the hill whose upper floor came down into the street.
LOOK_AT = {6: (-20, 2, 10)}


# The waves and where they are watched from: walking toward look-out i, the player looks out
# for the wave of the first entry whose bound is above i (None: every fighter in range).
WAVES = [(2, {"Fighter1", "Fighter2", "Fighter3"}),    # the north slope, from the crest
         (4, {"Fighter4", "Fighter5", "Fighter6"}),    # the east flank
         (6, {"Fighter7", "Fighter8", "Fighter9"}),    # the west flank
         (len(ROUTE) + 1, None)]                       # the town below, on the way down


def wave_watched_from(route_index):
    return next(names for bound, names in WAVES if route_index < bound)


def unlocked_store(program, path):
    """A fresh store with level 15 open, made by the program itself so its tables are its own."""
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    subprocess.run([program, "--headless", "--prefs", path, "--frames", "1"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    db = sqlite3.connect(path)
    db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES ('level15', 1)")
    db.commit()
    db.close()  # the last connection folds the write-ahead log into the file that is copied


class Game(base.Game):
    """Every run starts from a copy of a store where level 15 is open."""

    def prepare_prefs(self, prefs):
        template = os.path.join(self.work, "unlocked.db")
        if not os.path.exists(template):
            unlocked_store(self.program, template)
        for name in (prefs + "-wal", prefs + "-shm"):
            if os.path.exists(name):
                os.remove(name)
        shutil.copyfile(template, prefs)

    def state(self, dump):
        return State(dump)


class State(base.State):
    def __init__(self, dump):
        super().__init__(dump)
        level = self.objects.get("Level")
        if self.in_level and level and "mission" in level["components"]:
            self.kills_needed = level["components"]["mission"]["isisInLevel"]





class Planner(base.Planner):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.route_index = 0
        self.look_until = 0.0
        self.walk_started = None
        self.rubble_at = None

    def decide(self, s):
        # Fighters of the wave watched for, in sight range, are fought before they notice: the
        # shared decision sees them as engaged.
        p = self.previous
        if p is not None and flat_distance(p.body, s.body) > JUMP_METRES:
            self.log("%.2f s: the body jumped from %s to %s" % (self.now(), fmt(p.body), fmt(s.body)))
        watched = wave_watched_from(self.route_index)
        for f in s.fighters.values():
            if f.dead or f.engaged or f.health < 40:
                continue
            if (watched is None or f.name in watched) and math.dist(f.position, s.camera) <= SIGHT_RANGE:
                f.engaged = True
                # Shots that do not reach an unaware fighter mean the hill is in between: it
                # stays hidden until the player has walked on.
                if f.name in self.cover_from:
                    self.cover_until[f.name] = float("inf")
        super().decide(s)

    def walk(self, s, living, fighting):
        """Along the route's look-outs; past the last one, toward the nearest fighter."""
        now = self.now()
        while self.route_index < len(ROUTE) and flat_distance(
                [ROUTE[self.route_index][0], 0, ROUTE[self.route_index][1]], s.body) < REACHED:
            self.route_index += 1
            self.look_until = now + LOOK_AROUND_SECONDS
            self.log("%.2f s: at look-out %d of %d, %s" % (now, self.route_index, len(ROUTE), fmt(s.body)))
        if now < self.look_until:
            self.set_walking(False)
            sight = LOOK_AT.get(self.route_index)
            if sight:
                self.turn_toward(s, lambda k: list(sight), None)
                if self.rubble_at is None:
                    self.rubble_at = self.frame + CHUNK
            return
        if self.route_index >= len(ROUTE):
            return super().walk(s, living, fighting)
        x, z = ROUTE[self.route_index]
        if not self.walking:
            self.log("%.2f s: walk to look-out (%d, %d)" % (now, x, z))
            self.walk_started = None
        elif self.walk_started and now - self.walk_started[0] >= STUCK_SECONDS:
            # Something stands in the way: this look-out is given up for the next.
            if flat_distance(self.walk_started[1], s.body) < STUCK_METRES:
                self.log("%.2f s: blocked at %s on the way to (%d, %d); on to the next look-out" % (
                    now, fmt(s.body), x, z))
                self.route_index += 1
                self.set_walking(False)
                return
            self.walk_started = (now, list(s.body))
        heading = yaw_toward(s.body, [x, 0, z])
        ahead = [s.camera[0] + math.sin(math.radians(heading)) * 10, s.camera[1],
                 s.camera[2] + math.cos(math.radians(heading)) * 10]
        # Turn first, then walk: a walk begun while the view still swings goes off the crest.
        facing = abs(base.wrap(heading - self.yaw)) < FACING_DEGREES
        self.turn_toward(s, lambda k: ahead, None, pitch_goal=0.0)
        if not facing:
            self.set_walking(False)
            self.walk_started = None
            return
        if self.walk_started is None:
            self.walk_started = (now, list(s.body))
        self.set_walking(True)
        self.walk_from = list(s.body)

    def plan(self):
        base.GIVE_UP_SECONDS = GIVE_UP_SECONDS
        base.COVER_STEPS = COVER_STEPS
        return super().plan()

    def shot(self, frame, name):
        # The level-1 start picture of the shared loop; this run takes its own.
        if name != "level1_start.png":
            super().shot(frame, name)

    def finish(self, s):
        kill_frame, last = self.kills[-1]
        s = self.follow_last_down(s, kill_frame, last)
        click_frame = self.click_next_level(kill_frame, "kobani15_success_panel.png")
        done_frame = click_frame + int(1.5 / DT)
        self.shot(done_frame, "kobani15_city_completed.png")
        self.frame = done_frame + int(0.3 / DT)
        s = self.step()
        self.log("%.2f s: after next level: scene %r, title %r, levelCityKobane %s" % (
            self.now(), s.scene, s.text(CITY_COMPLETE_TITLE), s.prefs.get("levelCityKobane")))
        if s.scene != "cityComplete" or s.prefs.get("levelCityKobane") != 1:
            raise PlanError("next level did not open the city-completed scene (scene %r, prefs %s)"
                            % (s.scene, s.prefs))
        # Screenshots change nothing in the game, so they go in after the fact.
        # The first view of the level, before the first turn.
        self.shot(self.level_frame + 3, "kobani15_start_on_the_hill.png")
        self.shot(self.street_fight_frame(), "kobani15_fight.png")
        self.shot(self.rubble_frame(), "kobani15_rubble.png")
        return s

    def rubble_frame(self):
        """The look from the north crest at the fallen floor below, else a second before the
        last kill."""
        return self.rubble_at or (self.kills[-1][0] - int(1.0 / DT))


def verify(path, args, seed):
    """Replays the written file headless as it stands; returns what is wrong, or None."""
    s, problem = base.replay_written(path, Game(args.velmor, seed, args.content))
    if problem:
        return problem
    problem = base.wrong_prefs(s, {"levelFinished15": 1, "levelCityKobane": 1, "levelClick": 15})
    if problem:
        return problem
    if s.scene != "cityComplete":
        return "scene at the end %r" % s.scene
    return None


def write_script(path, planner, seed, args):
    base.write_planned(path, [
        "Kobanî level 15, the acceptance run: level select, eleven kills from the hill in waves,",
        "the success panel, \"Next level\", the city-completed screen.",
        "Written by tools/acceptance/plan_kobani15.py; replay with the same seed and frame time on a",
        "store where level 15 is open (tools/acceptance/README.md):",
        "  velmor --seed %d --dt %s --prefs UNLOCKED.db --scene levelMenu --input THIS_FILE" % (seed, DT),
        "Screenshots go to %s (make it first)." % args.shots_dir,
    ], planner, planner.frame)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1, help="seed of the run (default 1)")
    ap.add_argument("--seeds", help="seeds to try in turn until one wins, e.g. 1-20")
    ap.add_argument("--velmor", default=os.path.join(root, "build", "release", "velmor"))
    ap.add_argument("--content", help="content folder (default: the program's own)")
    ap.add_argument("--out", default=os.path.join(here, "kobani_level15.input"))
    ap.add_argument("--shots-dir", default="/tmp/velmor_acceptance",
                    help="where the windowed replay saves its screenshots")
    ap.add_argument("--budget", type=float, default=900, help="seconds of planning at most")
    ap.add_argument("--quiet", action="store_true", help="print only the outcome")
    ap.add_argument("--trace", action="store_true", help="print every aimed chunk")
    args = ap.parse_args()

    return base.plan_seeds(args, Game, Planner, write_script, verify,
                           lambda planner: "%d kills at %s" % (len(planner.kills), base.kill_times(planner)))


if __name__ == "__main__":
    sys.exit(main())
