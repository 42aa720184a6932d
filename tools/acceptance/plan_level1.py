#!/usr/bin/env python3
"""Plans the acceptance run of Sere Kanî level 1 by closed-loop headless runs.

Starting from the level-select click, it replays the script written so far headless up to
the present moment, reads the dumped state (fighters, the player, the weapon) and appends the
next 0.2 s of input a player would give: turn toward the nearest fighting fighter, hold the fire
control while aimed, reload, walk toward the fighters when the street has gone quiet. After
the last kill it waits for the victory gesture and the success panel, clicks "next level" and
screenshots level 2. The result is an input script for a windowed replay with the same seed.

Only the start yaw (90) and the control paths are known in advance; everything else is read
from the state dumps, so moved fighters or walls are found again on the next planning run.

    python3 tools/acceptance/plan_level1.py --seed 1
    python3 tools/acceptance/plan_level1.py --seeds 1-20     # first seed whose plan wins
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

DT = 0.0166667           # seconds per frame, as passed to --dt
CHUNK = 12               # frames planned per step (0.2 s)
START_YAW = 90.0         # degrees; level 1 starts facing +x
MAX_TURN = 30.0          # degrees of look per chunk, yaw and pitch together
LEVEL_BUTTON = "Canvas/Level1"
FIRE = "HUD/Fire"
RELOAD = "HUD/Reload"
NEXT_LEVEL = "HUD/SuccessMenu/NextLevel"
SUCCESS_MENU = "HUD/SuccessMenu"
SUCCESS_KILLS = "HUD/SuccessMenu/Kills"
BODY = "Player"
CAMERA = "Player/Head/Camera"

CLICK_FRAME = 30         # the level-select click, ~0.5 s
LEVEL_WAIT_FRAMES = 60   # frames after the click before the level must be running
MISSES_BEFORE_COVER = 2  # shots at a fighter without a hit before it counts as behind cover
COVER_SECONDS = 2.5      # how long a fighter behind cover is left alone
COVER_STEPS = 3.0        # metres the player walks before a fighter behind cover is tried again
QUIET_SECONDS = 3.0      # no hit for this long (and nobody in sight): walk toward the fighters
CLOSING_METRES = 0.2     # a fighter this much nearer than a chunk ago is on its way: wait for it
DETOUR_SECONDS = 1.0     # a walk blocked by a wall turns aside this long
GIVE_UP_SECONDS = 150.0  # game time after which a plan is called lost
RUN_TIMEOUT = 60         # seconds a single planning run may take
MISSING_PROGRAM_WAIT = 10  # seconds between tries while the program is being rebuilt
MISSING_PROGRAM_TRIES = 30


def slot(frame):
    """The script time that lands in `frame`: half a frame past its start, so rounding and
    the float clock never move an event into a neighbouring frame."""
    return (frame + 0.5) * DT


def wrap(degrees):
    while degrees > 180:
        degrees -= 360
    while degrees < -180:
        degrees += 360
    return degrees


def yaw_toward(frm, to):
    return math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2]))


def pitch_toward(frm, to):
    """Positive looks down, as the look control's pitch."""
    flat = math.hypot(to[0] - frm[0], to[2] - frm[2])
    return -math.degrees(math.atan2(to[1] - frm[1], flat))


def add(a, b, s=1.0):
    return [a[i] + b[i] * s for i in range(3)]


def flat_distance(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


class PlanError(RuntimeError):
    pass


# --- Running the game -------------------------------------------------------------------------

class Game:
    """Runs velmor headless on a script and returns the dumped state."""

    def __init__(self, program, seed, content=None):
        self.program = program
        self.seed = seed
        self.content = content
        self.work = tempfile.mkdtemp(prefix="velmor_plan_")
        self.runs = 0
        self.seconds = 0.0

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def prepare_prefs(self, prefs):
        """The store a run starts from; a fresh one here, other planners open levels."""
        if os.path.exists(prefs):
            os.remove(prefs)

    def state(self, dump):
        return State(dump)

    def run(self, lines, quit_frame):
        script = os.path.join(self.work, "plan.input")
        with open(script, "w") as f:
            f.write("\n".join(lines + ["%.4f quit" % slot(quit_frame)]) + "\n")
        prefs = os.path.join(self.work, "prefs.db")
        dump = os.path.join(self.work, "state.json")
        if os.path.exists(dump):
            os.remove(dump)
        self.prepare_prefs(prefs)
        command = [self.program, "--headless", "--seed", str(self.seed), "--dt", str(DT),
                   "--prefs", prefs, "--scene", "levelMenu", "--input", script,
                   "--dump-state", dump]
        if self.content:
            command += ["--content", self.content]
        for attempt in range(MISSING_PROGRAM_TRIES):
            if not os.access(self.program, os.X_OK):
                print("waiting: %s is missing (being rebuilt?)" % self.program, file=sys.stderr)
                time.sleep(MISSING_PROGRAM_WAIT)
                continue
            started = time.monotonic()
            try:
                done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise PlanError("a planning run took more than %d s: %s" % (RUN_TIMEOUT, " ".join(command)))
            except OSError as e:  # replaced while we started it
                print("waiting: cannot start %s (%s)" % (self.program, e), file=sys.stderr)
                time.sleep(MISSING_PROGRAM_WAIT)
                continue
            self.runs += 1
            self.seconds += time.monotonic() - started
            if done.returncode == 0 and os.path.exists(dump):
                with open(dump) as f:
                    return self.state(json.load(f))
            tail = done.stdout.decode(errors="replace").strip().splitlines()[-5:]
            if attempt < 2:  # a half-written program fails once; a bad script fails every time
                time.sleep(MISSING_PROGRAM_WAIT)
                continue
            raise PlanError("velmor exited with %d:\n  %s" % (done.returncode, "\n  ".join(tail)))
        raise PlanError("%s did not come back after %d s" %
                        (self.program, MISSING_PROGRAM_WAIT * MISSING_PROGRAM_TRIES))


class Fighter:
    def __init__(self, obj, objects):
        self.path = obj["path"]
        self.name = self.path.rsplit("/", 1)[-1]
        e = obj["components"]["enemy"]
        self.position = obj["position"]
        self.health = e["health"]
        self.dead = e["dead"] != 0
        self.engaged = e["lookAtNow"] == 1
        self.shots_fired = e["shotsTaken"]
        pelvis = objects.get(self.path + "/Body/Pelvis")
        head = objects.get(self.path + "/Body/Pelvis/Torso/Head")
        self.pelvis = pelvis["position"] if pelvis else add(self.position, [0, 1.0, 0])
        # The head zone sits 0.15 m above the head joint.
        self.head = add(head["position"], [0, 0.15, 0]) if head else add(self.position, [0, 1.75, 0])
        self.lying = self.pelvis[1] - self.position[1] < 0.6

    def body_point(self):
        """The middle of the hit box: chest height standing, the pelvis lying down."""
        if self.lying:
            return list(self.pelvis)
        return [self.pelvis[0], self.position[1] + 1.05, self.pelvis[2]]


class State:
    def __init__(self, dump):
        self.scene = dump["scene"]["name"]
        self.prefs = dump.get("prefs", {})
        self.objects = {o["path"]: o for o in dump["objects"]}
        body = self.objects.get(BODY)
        camera = self.objects.get(CAMERA)
        self.in_level = bool(body and camera and "fire" in camera["components"])
        self.fighters = {}
        if not self.in_level:
            return
        self.body = body["position"]
        self.camera = camera["position"]
        self.pitch = body["components"]["PlayerLook"]["pitch"]
        w = camera["components"]["fire"]
        self.health = w["healthAmount"]
        self.ammo = w["ammoAmount"]
        self.cartridges = w["cartridges"]
        self.kills = w["enemyKilledAmount"]
        self.kills_needed = w.get("ratsInLevel") or 4
        self.dead = w["isDead"] != 0 or self.health <= 0
        # The crosshair turns red over a fighter: what a player sees, so we may use it.
        self.crosshair_red = w["crosshairColor"][1] < 0.5
        # The rifle lies along the view: stock to barrel gives the yaw the game really has.
        stock = self.objects.get(CAMERA + "/Hands/Kick/AK47/Stock")
        barrel = self.objects.get(CAMERA + "/Hands/Kick/AK47/Barrel")
        self.rifle_yaw = (yaw_toward(stock["position"], barrel["position"])
                          if stock and barrel else None)
        for o in dump["objects"]:
            if "enemy" in o["components"] and o.get("activeInHierarchy", o["active"]):
                f = Fighter(o, self.objects)
                self.fighters[f.name] = f

    def text(self, path):
        o = self.objects.get(path)
        return o.get("text") if o else None

    def active(self, path):
        o = self.objects.get(path)
        return bool(o and o.get("activeInHierarchy", o["active"]))


# --- The player -------------------------------------------------------------------------------

class Planner:
    def __init__(self, game, shots_dir, log, deadline, trace=False):
        self.game = game
        self.shots_dir = shots_dir
        self.log = log
        self.events = [(slot(CLICK_FRAME), "click %s" % LEVEL_BUTTON)]
        self.frame = CLICK_FRAME
        self.yaw = START_YAW
        self.level_frame = None
        self.firing = False
        self.walking = False
        self.was_walking = False
        self.previous = None          # the state one chunk ago
        self.misses = {}              # fighter -> shots since its last wound
        self.cover_until = {}         # fighter -> game time it is left alone until
        self.cover_from = {}          # fighter -> where the player stood when it went behind cover
        self.aim_head = {}            # fighter -> aim at the head on the next try
        self.last_hit = 0.0
        self.target = None
        self.aim_log = []             # (frame, fighter) from which the sights are on it
        self.red_log = []             # frames whose dump had the crosshair red (a fighter in it)
        self.watching = None          # the fighter behind cover the view was kept on
        self.kills = []               # (frame, fighter)
        self.health_log = []          # (time, health lost, fighters that fired, positions)
        self.walk_from = None
        self.detour_until = 0.0
        self.detour_side = 1
        self.stuck_count = 0
        self.ammo_after_reload = None  # the magazine as the last chunk began
        self.deadline = deadline
        self.trace = trace

    # Script lines --------------------------------------------------------------------------

    def emit(self, frame, text):
        self.events.append((slot(frame), text))

    def lines(self):
        ordered = sorted(self.events, key=lambda e: e[0])  # stable: same-frame order is kept
        return ["%.4f %s" % (t, text) for t, text in ordered]

    def shot(self, frame, name):
        self.emit(frame, "screenshot %s" % os.path.join(self.shots_dir, name))

    def now(self):
        return slot(self.frame)

    def step(self):
        return self.game.run(self.lines(), self.frame)

    # The loop ------------------------------------------------------------------------------

    def plan(self):
        self.frame = CLICK_FRAME + CHUNK
        while True:
            s = self.step()
            if not s.in_level:
                if self.frame > CLICK_FRAME + LEVEL_WAIT_FRAMES:
                    raise PlanError("level 1 did not start after clicking %s (scene %r)"
                                    % (LEVEL_BUTTON, s.scene))
                self.frame += CHUNK
                continue
            if self.level_frame is None:
                self.level_frame = self.frame
                self.log("level 1 running at %.2f s; player at %s, pitch %.1f"
                         % (self.now(), fmt(s.body), s.pitch))
                for f in sorted(s.fighters.values(), key=lambda f: flat_distance(f.position, s.body)):
                    self.log("  %s at %s, %.1f m, health %d, %s" % (
                        f.name, fmt(f.position), flat_distance(f.position, s.body), f.health,
                        "lying" if f.lying else "standing"))
                self.shot(self.frame + int(3.5 / DT), "level1_start.png")
            self.account(s)
            if s.dead:
                raise PlanError(self.death_report(s))
            if s.kills >= s.kills_needed:
                return self.finish(s)
            if time.monotonic() > self.deadline:
                raise PlanError("planning budget spent at %.2f s of play" % self.now())
            if self.now() > GIVE_UP_SECONDS:
                raise PlanError("no win after %.0f s (%d of %d kills)" % (self.now(), s.kills, s.kills_needed))
            self.was_walking = self.walking
            self.decide(s)
            self.previous = s
            self.frame += CHUNK

    def account(self, s):
        """Reads what the last chunk did: wounds, misses, kills, damage taken."""
        p = self.previous
        if p is None:
            return
        if s.health < p.health:
            shooters = [f for f in s.fighters.values()
                        if f.name in p.fighters and f.shots_fired != p.fighters[f.name].shots_fired]
            self.health_log.append((self.now(), p.health - s.health, [
                "%s at %s (%.1f m)" % (f.name, fmt(f.position), flat_distance(f.position, s.body))
                for f in shooters]))
        for name, f in s.fighters.items():
            before = p.fighters.get(name)
            if before and f.health < before.health:
                self.last_hit = self.now()
                self.misses[name] = 0
                self.cover_until.pop(name, None)
            if before and f.dead and not before.dead:
                frame = self.find_frame(lambda st: st.kills >= p.kills + 1, self.frame - CHUNK, self.frame)
                self.kills.append((frame, name))
                self.log("%.2f s: %s down (%d), player health %d, ammo %d+%d" % (
                    slot(frame), name, len(self.kills), s.health, s.ammo, s.cartridges))
        shots = (self.ammo_after_reload - s.ammo) if self.ammo_after_reload is not None else 0
        t = self.target
        if shots > 0 and t and t in s.fighters and t in p.fighters:
            if s.fighters[t].health >= p.fighters[t].health and not s.fighters[t].dead:
                self.misses[t] = self.misses.get(t, 0) + shots
                if self.misses[t] >= MISSES_BEFORE_COVER:
                    self.cover_until[t] = self.now() + COVER_SECONDS
                    self.cover_from[t] = list(s.body)
                    self.aim_head[t] = not self.aim_head.get(t, False)
                    self.misses[t] = 0
                    self.log("%.2f s: %s not hit by %d shots: behind cover for now" % (
                        self.now(), t, MISSES_BEFORE_COVER))

    def find_frame(self, condition, lo, hi):
        """The first frame in (lo, hi] whose state meets `condition` (it holds at hi)."""
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if condition(self.game.run(self.lines(), mid)):
                hi = mid
            else:
                lo = mid
        return hi

    # One chunk of input -------------------------------------------------------------------

    def decide(self, s):
        now = self.now()
        if s.crosshair_red:
            self.red_log.append(self.frame)
            # The fighter we kept the view on has stepped out.
            if self.watching and self.cover_until.pop(self.watching, None) is not None:
                self.cover_from.pop(self.watching, None)
                self.log("%.2f s: %s in the sights again" % (now, self.watching))
        self.watching = None
        # Cover hides a fighter from where the player stood; a few steps on, look again.
        for name, where in list(self.cover_from.items()):
            if flat_distance(where, s.body) > COVER_STEPS:
                self.cover_until.pop(name, None)
                del self.cover_from[name]
        living = [f for f in s.fighters.values() if not f.dead]
        fighting = [f for f in living if f.engaged or f.health < 40]
        in_sight = [f for f in fighting if self.cover_until.get(f.name, 0) <= now]
        target = min(in_sight, key=lambda f: flat_distance(f.position, s.camera), default=None)

        reload_now = s.cartridges > 0 and (s.ammo <= 2 or (target is None and s.ammo < 15))
        if reload_now:
            self.emit(self.frame + 1, "click %s" % RELOAD)
            self.log("%.2f s: reload (%d left in the magazine)" % (now, s.ammo))
        self.ammo_after_reload = 30 if reload_now else s.ammo

        if target:
            self.set_walking(False)
            self.fight(s, target)
            return
        self.target = None
        self.hold_fire(False, self.frame + 1)
        quiet = now - max(self.last_hit, slot(self.level_frame))
        closing = [f for f in fighting if self.closing_in(f, s)]
        if quiet >= QUIET_SECONDS and living and not closing:
            self.walk(s, living, fighting)
        else:
            self.set_walking(False)
            # Face the fighter we expect round the corner, so it is answered at once.
            expected = min(fighting or living, key=lambda f: flat_distance(f.position, s.camera), default=None)
            if expected:
                self.watching = expected.name
                self.turn_toward(s, lambda k: expected.body_point(), None)

    def closing_in(self, f, s):
        """True when the fighter came nearer over the last chunk: better wait for it here."""
        p = self.previous
        before = p.fighters.get(f.name) if p else None
        if not before:
            return False
        return flat_distance(before.position, p.body) - flat_distance(f.position, s.body) > CLOSING_METRES

    def eye(self, s, k):
        """Where the camera will be k frames from the dump. A walk we stop ends at once; a body
        pushed by a fighter it stands against keeps drifting."""
        p = self.previous
        if self.walking or self.was_walking or p is None:
            return s.camera
        return add(s.camera, [(s.body[i] - p.body[i]) / (CHUNK * DT) for i in range(3)], k * DT)

    def velocity(self, name, s):
        p = self.previous
        if not p or name not in p.fighters:
            return [0, 0, 0]
        a, b = p.fighters[name].position, s.fighters[name].position
        return [(b[i] - a[i]) / (CHUNK * DT) for i in range(3)]

    def fight(self, s, f):
        if self.target != f.name:
            self.target = f.name
            self.log("%.2f s: engage %s at %.1f m (health %d)" % (
                self.now(), f.name, flat_distance(f.position, s.camera), f.health))
        v = self.velocity(f.name, s)
        v[1] = 0
        point = f.head if self.aim_head.get(f.name) else f.body_point()

        def aim(k):  # where the aim point will be k frames from the dump
            return add(point, v, k * DT)
        distance = max(1.0, math.dist(point, s.camera))
        half = 0.08 if self.aim_head.get(f.name) else (0.12 if f.lying else 0.2)
        tolerance = max(0.3, math.degrees(math.atan2(half, distance)))
        aimed_frame = self.turn_toward(s, aim, tolerance)
        if s.ammo <= 0 and s.cartridges <= 0:
            aimed_frame = None
        self.hold_fire(aimed_frame is not None, aimed_frame or self.frame + 1)
        if self.trace:
            self.log("   %.2f %s d=%.1f hp=%d yaw=%.1f (rifle %.1f) pitch=%.1f aimed=%s ammo=%d v=%s me=%s" % (
                self.now(), f.name, distance, f.health, self.yaw, s.rifle_yaw or 0, s.pitch, aimed_frame,
                s.ammo, fmt(v), fmt(s.body)))
        if aimed_frame is not None:
            self.aim_log.append((aimed_frame, f.name))

    def turn_toward(self, s, aim, tolerance, pitch_goal=None):
        """Turns the view toward aim(k) over the chunk: most of it in the first four frames,
        then small corrections that follow the target. Returns the frame from which the view
        is within `tolerance` degrees of the aim, or None."""
        budget = MAX_TURN
        yaw, pitch = self.yaw, s.pitch
        aimed = None
        plan = [(1, 0.25), (2, 0.5), (3, 0.75), (4, 1.0), (6, 1.0), (8, 1.0), (10, 1.0), (12, 1.0)]
        for k, share in plan:
            goal = aim(4 if k <= 4 else k)
            eye = self.eye(s, 4 if k <= 4 else k)
            want_yaw = wrap(yaw_toward(eye, goal) - self.yaw)
            want_pitch = (pitch_toward(eye, goal) if pitch_goal is None else pitch_goal) - s.pitch
            dy = wrap(self.yaw + want_yaw * share - yaw)
            dp = (s.pitch + want_pitch * share) - pitch
            size = math.hypot(dy, dp)
            if size > budget:
                dy, dp = dy * budget / size, dp * budget / size
                size = budget
            budget -= size
            if size > 0.01:
                self.emit(self.frame + k, "look %.3f %.3f" % (dy, dp))
                yaw, pitch = yaw + dy, pitch + dp
            if tolerance is not None and aimed is None and k >= 4:
                err_yaw = wrap(yaw_toward(eye, goal) - yaw)
                err_pitch = pitch_toward(eye, goal) - pitch
                if abs(err_yaw) <= tolerance and abs(err_pitch) <= 2 * tolerance:
                    aimed = self.frame + k
        self.yaw = wrap(yaw)
        return aimed

    def hold_fire(self, on, frame):
        if on and not self.firing:
            self.emit(frame, "press %s" % FIRE)
        elif not on and self.firing:
            self.emit(frame, "release %s" % FIRE)
        self.firing = on

    def set_walking(self, on):
        if on != self.walking:
            self.emit(self.frame + 1, "axis Vertical %d" % (1 if on else 0))
            self.walking = on
            self.walk_from = None

    def walk(self, s, living, fighting):
        """Walks toward the nearest fighter; a wall in the way turns the walk aside a while."""
        now = self.now()
        goal_fighter = min(fighting or living, key=lambda f: flat_distance(f.position, s.body))
        if self.walking and self.walk_from is not None:
            moved = flat_distance(self.walk_from, s.body)
            if moved < 0.4 * CHUNK * DT * 8 and now >= self.detour_until:
                self.stuck_count += 1
                self.detour_side = -self.detour_side if self.stuck_count % 2 == 0 else self.detour_side
                self.detour_until = now + DETOUR_SECONDS * (1 + self.stuck_count // 2)
                self.log("%.2f s: walk blocked at %s, turning aside (%+d)" % (
                    now, fmt(s.body), self.detour_side))
        if not self.walking:
            self.log("%.2f s: walk toward %s at %s (%.1f m)" % (
                now, goal_fighter.name, fmt(goal_fighter.position),
                flat_distance(goal_fighter.position, s.body)))
        heading = yaw_toward(s.body, goal_fighter.position)
        if now < self.detour_until:
            heading += 70 * self.detour_side
        ahead = [s.camera[0] + math.sin(math.radians(heading)) * 10, s.camera[1],
                 s.camera[2] + math.cos(math.radians(heading)) * 10]
        self.turn_toward(s, lambda k: ahead, None, pitch_goal=0.0)
        self.set_walking(True)
        self.walk_from = list(s.body)

    # After the last kill ------------------------------------------------------------------

    def follow_last_down(self, s, win_frame, last):
        """Lets go of fire and stick and keeps the view on the last fighter as the ragdoll
        falls, 1.2 s from the win; returns the state then."""
        self.hold_fire(False, self.frame + 1)
        self.set_walking(False)
        while self.frame < win_frame + int(1.2 / DT):
            f = s.fighters.get(last)
            if f:
                self.turn_toward(s, lambda k: list(f.pelvis), None)
            self.frame += CHUNK
            s = self.step()
        return s

    def click_next_level(self, kill_frame, panel_shot):
        """The success panel 2 s after the last kill (its screenshot `panel_shot`), then the tap
        on "Next level" half a second later; returns the frame of the tap."""
        panel_frame = kill_frame + int(2.0 / DT)
        self.shot(panel_frame, panel_shot)
        self.frame = panel_frame
        s = self.step()
        if not s.active(SUCCESS_MENU):
            raise PlanError("the success panel is not showing 2 s after the last kill")
        self.log("%.2f s: success panel: %r" % (self.now(), s.text(SUCCESS_KILLS)))
        click_frame = panel_frame + int(0.5 / DT)
        self.emit(click_frame, "click %s" % NEXT_LEVEL)
        return click_frame

    def finish(self, s):
        kill_frame, last = self.kills[-1]
        first_frame, first = self.kills[0]
        # Follow the last fighter down as the ragdoll falls, then watch the gesture.
        s = self.follow_last_down(s, kill_frame, last)
        self.shot(kill_frame + int(0.6 / DT), "ragdoll.png")
        self.shot(kill_frame + int(0.3 / DT), "victory_gesture_0.3s.png")
        self.shot(kill_frame + int(1.0 / DT), "victory_gesture_1.0s.png")
        click_frame = self.click_next_level(kill_frame, "success_panel.png")
        level2_frame = click_frame + int(3.5 / DT)  # the kill counter shows 3 s in
        self.shot(level2_frame, "level2.png")
        self.frame = level2_frame + int(0.3 / DT)
        s = self.step()
        label = s.text("HUD/LevelLabel")
        self.log("%.2f s: after next level: scene %r, label %r, levelClick %s, level2 %s" % (
            self.now(), s.scene, label, s.prefs.get("levelClick"), s.prefs.get("level2")))
        if s.prefs.get("levelClick") != 2 or s.prefs.get("level2") != 1:
            raise PlanError("next level did not open level 2 (prefs %s)" % s.prefs)
        # Screenshots change nothing in the game, so they can go in after the fact.
        self.shot(self.street_fight_frame(), "street_fight.png")
        for n, (frame, name) in enumerate(self.kills, 1):
            self.shot(frame - int(1.0 / DT), "before_kill%d.png" % n)
        return s

    def street_fight_frame(self):
        """About a second before the first kill, a moment the crosshair was red over a fighter,
        else one its fighter was in the sights; failing both, a second before the first kill."""
        for kill_frame, name in self.kills:
            wanted = kill_frame - int(1.0 / DT)
            red = [k for k in self.red_log if kill_frame - int(1.6 / DT) <= k <= kill_frame - int(0.5 / DT)]
            if red:
                return min(red, key=lambda k: abs(k - wanted))
            aimed = [k for k, who in self.aim_log
                     if who == name and kill_frame - int(1.4 / DT) <= k <= kill_frame - int(0.6 / DT)]
            if aimed:
                return min(aimed, key=lambda k: abs(k - wanted))
        return self.kills[0][0] - int(1.0 / DT)

    def death_report(self, s):
        lines = ["the player died at %.2f s with %d of %d kills" % (self.now(), s.kills, s.kills_needed),
                 "damage taken (time, health lost, fighters that fired in that 0.2 s):"]
        for t, lost, who in self.health_log:
            lines.append("  %.2f s  -%d  %s" % (t, lost, ", ".join(who) or "?"))
        lines.append("player at %s" % fmt(s.body))
        return "\n".join(lines)


def fmt(p):
    return "(%.1f, %.1f, %.1f)" % tuple(p)


# --- Command line -----------------------------------------------------------------------------

def seed_list(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            seeds += list(range(int(a), int(b) + 1))
        else:
            seeds.append(int(part))
    return seeds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1, help="seed of the run (default 1)")
    ap.add_argument("--seeds", help="seeds to try in turn until one wins, e.g. 1-20")
    ap.add_argument("--velmor", default=os.path.join(root, "build", "release", "velmor"))
    ap.add_argument("--content", help="content folder (default: the program's own)")
    ap.add_argument("--out", default=os.path.join(here, "sere_kani_level1.input"))
    ap.add_argument("--shots-dir", default="/tmp/velmor_acceptance",
                    help="where the windowed replay saves its screenshots")
    ap.add_argument("--budget", type=float, default=170, help="seconds of planning at most")
    ap.add_argument("--quiet", action="store_true", help="print only the outcome")
    ap.add_argument("--trace", action="store_true", help="print every aimed chunk")
    args = ap.parse_args()

    return plan_seeds(args, Game, Planner, write_script, verify,
                      lambda planner: "%d kills at %s" % (len(planner.kills), kill_times(planner)))


def kill_times(planner):
    return ", ".join("%.2f s" % slot(k) for k, _ in planner.kills)


def plan_seeds(args, game_class, planner_class, write_script, verify, describe_win):
    """Plans with each seed of --seeds (or --seed) in turn until one wins within the budget; a
    plan that does not replay never replaces the script already there. Returns the exit status."""
    started = time.monotonic()
    seeds = seed_list(args.seeds) if args.seeds else [args.seed]
    failures = []
    for seed in seeds:
        if time.monotonic() - started > args.budget:
            failures.append("planning budget of %.0f s spent before seed %d" % (args.budget, seed))
            break
        game = game_class(args.velmor, seed, args.content)
        log = (lambda msg: None) if args.quiet else (lambda msg: print("[seed %d] %s" % (seed, msg), flush=True))
        planner = planner_class(game, args.shots_dir, log, started + args.budget, args.trace)
        try:
            planner.plan()
        except PlanError as e:
            failures.append("seed %d: %s" % (seed, e))
            print("seed %d lost after %d runs (%.1f s): %s" % (seed, game.runs, game.seconds, e), file=sys.stderr)
            continue
        finally:
            game.close()
        fresh = args.out + ".new"
        write_script(fresh, planner, seed, args)
        problem = verify(fresh, args, seed)
        if problem:
            os.remove(fresh)
            failures.append("seed %d: the written script does not replay: %s" % (seed, problem))
            print(failures[-1], file=sys.stderr)
            continue
        os.replace(fresh, args.out)
        print("seed %d won: %s; %d planning runs, %.1f s; wrote %s" % (
            seed, describe_win(planner), game.runs, time.monotonic() - started, args.out))
        return 0
    print("no plan won:\n" + "\n".join(failures), file=sys.stderr)
    return 1


def replay_written(path, game):
    """Replays a written script headless as it stands on `game`; returns (state, None), or
    (None, what went wrong)."""
    with open(path) as f:
        lines = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    quit_time = float(lines[-1].split()[0])
    try:
        return game.run(lines[:-1], int(round(quit_time / DT - 0.5))), None
    except PlanError as e:
        return None, str(e)
    finally:
        game.close()


def wrong_prefs(state, wanted):
    """What of `wanted` (key -> value) the store at the end does not hold, or None."""
    wrong = {k: state.prefs.get(k) for k, v in wanted.items() if state.prefs.get(k) != v}
    return "prefs at the end %s, expected %s" % (wrong, wanted) if wrong else None


def write_planned(path, header, planner, quit_frame):
    """The script file: `header` lines (comments), the planned events, and the quit."""
    with open(path, "w") as f:
        f.write("\n".join(["# " + h for h in header] + planner.lines() + ["%.4f quit" % slot(quit_frame)]) + "\n")


def verify(path, args, seed):
    """Replays the written file headless as it stands; returns what is wrong, or None."""
    s, problem = replay_written(path, Game(args.velmor, seed, args.content))
    if problem:
        return problem
    problem = wrong_prefs(s, {"levelClick": 2, "level2": 1, "levelFinished1": 1})
    if problem:
        return problem
    if s.text("HUD/LevelLabel") != "Sere Kanî: 2":
        return "level label at the end %r" % s.text("HUD/LevelLabel")
    return None


def write_script(path, planner, seed, args):
    write_planned(path, [
        "Sere Kanî level 1, the acceptance run: level select, four kills, the success panel, level 2.",
        "Written by tools/acceptance/plan_level1.py; replay with the same seed and frame time:",
        "  velmor --seed %d --dt %s --prefs FRESH.db --scene levelMenu --input THIS_FILE" % (seed, DT),
        "Screenshots go to %s (make it first)." % args.shots_dir,
    ], planner, planner.frame)


if __name__ == "__main__":
    sys.exit(main())
