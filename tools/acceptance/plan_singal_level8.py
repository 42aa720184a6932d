#!/usr/bin/env python3
"""Plans the acceptance run of Şingal level 8, the bomb level, by closed-loop headless runs.

The player has reached level 8 (the prefs file starts with "level8" = 1, as after winning
level 7). From the level-select click it replays the script written so far headless, reads the
dumped state and appends the next 0.2 s of input, as plan_level1.py does for Sere Kanî (its
fighting, aiming and walking are reused): fight whoever is fighting, and while the bomb is
armed and nobody is in sight, walk to the bomb; press the defuse button as soon as it shows;
then finish the kills, watch the victory gesture and the success panel.

    python3 tools/acceptance/plan_singal_level8.py --seed 1
    python3 tools/acceptance/plan_singal_level8.py --seeds 1-20
"""

import argparse
import os
import sqlite3
import sys

import plan_level1 as base
from plan_level1 import DT, CHUNK, PlanError, fmt, flat_distance, slot, yaw_toward

LEVEL = 8
LEVEL_BUTTON = "Canvas/Level8"
START_YAW = 0.0            # level 8 starts facing +z, up the market street
KILLS = 7
BOMB = "Enemies/Enemies3/Bomb"
DEFUSE_BUTTON = "HUD/DefuseButton"
NOTICE = "HUD/FindAndDefuse"
LEVEL_OBJECT = "Level"


def unlocked_prefs(path):
    """A prefs file of a player who has won level 7: level 8 is open on the level-select screen."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('level8', 1)")
    db.commit()
    db.close()


class Game(base.Game):
    """plan_level1's runner, on a prefs file with level 8 unlocked."""

    def prepare_prefs(self, prefs):
        unlocked_prefs(prefs)

    def state(self, dump):
        return State(dump)


class State(base.State):
    """plan_level1's state, with the bomb: while it is armed the level is not won by kills."""

    def __init__(self, dump):
        super().__init__(dump)
        level = self.objects.get(LEVEL_OBJECT)
        self.armed = bool(level and level["components"]["mission"]["bombDefused"] == 0)
        bomb = self.objects.get(BOMB)
        self.bomb = bomb["position"] if bomb else None
        self.button = self.active(DEFUSE_BUTTON)
        if self.in_level:
            self.kills_needed = 10 ** 6 if self.armed else KILLS


class Planner(base.Planner):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.events = [(slot(base.CLICK_FRAME), "click %s" % LEVEL_BUTTON)]
        self.yaw = START_YAW
        self.defuse_frame = None
        self.notice_shot = False

    def shot(self, frame, name):
        # The base planner names its start screenshot after Sere Kanî.
        super().shot(frame, "level8_start.png" if name == "level1_start.png" else name)

    def decide(self, s):
        if s.in_level and not self.notice_shot:
            self.shot(self.frame + int(0.6 / DT), "level8_notice.png")
            self.notice_shot = True
        if s.armed and s.button and self.defuse_frame is None:
            self.set_walking(False)
            self.hold_fire(False, self.frame + 1)
            # A look at the bomb and its button before pressing, as a person would.
            self.turn_toward(s, lambda k: base.add(s.bomb, [0, 0.3, 0]), None)
            self.shot(self.frame + CHUNK, "bomb_defuse_button.png")
            self.defuse_frame = self.frame + CHUNK + 6
            self.emit(self.defuse_frame, "click %s" % DEFUSE_BUTTON)
            self.log("%.2f s: the defuse button shows at %s; pressed" % (self.now(), fmt(s.body)))
            return
        super().decide(s)

    def walk(self, s, living, fighting):
        if not (s.armed and s.bomb and self.defuse_frame is None):
            return super().walk(s, living, fighting)
        if not self.walking:
            self.log("%.2f s: walk toward the bomb at %s (%.1f m)" % (
                self.now(), fmt(s.bomb), flat_distance(s.bomb, s.body)))
        heading = yaw_toward(s.body, s.bomb)
        ahead = [s.camera[0] + base.math.sin(base.math.radians(heading)) * 10, s.camera[1],
                 s.camera[2] + base.math.cos(base.math.radians(heading)) * 10]
        self.turn_toward(s, lambda k: ahead, None, pitch_goal=0.0)
        self.set_walking(True)
        self.walk_from = list(s.body)

    def street_fight_frame(self):
        """A moment the crosshair was red over a fighter shortly before a kill, the latest such:
        the fights up the market street."""
        for kill_frame, name in reversed(self.kills):
            red = [k for k in self.red_log if kill_frame - int(1.5 / DT) <= k <= kill_frame - int(0.2 / DT)]
            if red:
                return max(red)
        return super().street_fight_frame()

    def finish(self, s):
        kill_frame, last = self.kills[-1]
        win_frame = max(kill_frame, self.defuse_frame or 0)
        s = self.follow_last_down(s, win_frame, last)
        self.shot(win_frame + int(0.5 / DT), "victory_gesture.png")
        panel_frame = win_frame + int(2.0 / DT)
        self.shot(panel_frame, "level8_success_panel.png")
        self.frame = panel_frame + int(0.3 / DT)
        s = self.step()
        if not s.active(base.SUCCESS_MENU):
            raise PlanError("the success panel is not showing 2 s after the win")
        self.log("%.2f s: success panel: %r; prefs %s" % (self.now(), s.text(base.SUCCESS_KILLS), s.prefs))
        self.shot(self.street_fight_frame(), "market_fight.png")
        self.shot(self.level_frame + int(3.5 / DT), "level8_town.png")
        return s


def verify(path, args, seed):
    """Replays the written file headless as it stands; returns what is wrong, or None."""
    s, problem = base.replay_written(path, Game(args.velmor, seed, args.content))
    if problem:
        return problem
    problem = base.wrong_prefs(s, {"levelFinished8": 1, "level9": 1, "DefusedBomb1": 1, "BestScore": 7 * 75 + 250})
    if problem:
        return problem
    if not s.active(base.SUCCESS_MENU) or s.text(base.SUCCESS_KILLS) != "Rats killed: 7":
        return "no success panel with 7 kills at the end (%r)" % s.text(base.SUCCESS_KILLS)
    return None


def write_script(path, planner, seed, args):
    base.write_planned(path, [
        "Şingal level 8, the acceptance run: level select, the bomb defused, seven kills, the success panel.",
        "Written by tools/acceptance/plan_singal_level8.py; replay with the same seed and frame time on",
        "a prefs file where level 8 is open (plan_singal_level8.py --unlocked-prefs FRESH.db):",
        "  velmor --seed %d --dt %s --prefs FRESH.db --scene levelMenu --input THIS_FILE" % (seed, DT),
        "Screenshots go to %s (make it first)." % args.shots_dir,
    ], planner, planner.frame + int(0.5 / DT))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seeds", help="seeds to try in turn until one wins, e.g. 1-20")
    ap.add_argument("--velmor", default=os.path.join(root, "build", "release", "velmor"))
    ap.add_argument("--content", help="content folder (default: the program's own)")
    ap.add_argument("--out", default=os.path.join(here, "singal_level8.input"))
    ap.add_argument("--shots-dir", default="/tmp/velmor_acceptance")
    ap.add_argument("--budget", type=float, default=600, help="seconds of planning at most")
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--trace", action="store_true")
    ap.add_argument("--unlocked-prefs", metavar="FILE",
                    help="only write a fresh prefs file with level 8 open, for a windowed replay")
    args = ap.parse_args()
    if args.unlocked_prefs:
        unlocked_prefs(args.unlocked_prefs)
        return 0

    base.START_YAW = START_YAW
    return base.plan_seeds(args, Game, Planner, write_script, verify, lambda planner: "defused at %.2f s, %d kills at %s" % (
        slot(planner.defuse_frame), len(planner.kills), base.kill_times(planner)))


if __name__ == "__main__":
    sys.exit(main())
