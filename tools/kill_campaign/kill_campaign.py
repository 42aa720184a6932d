#!/usr/bin/env python3
"""Ends velmor at seeded random moments, by SIGKILL and by the signals a desktop sends (SIGTERM,
SIGINT, SIGHUP), and checks after each end that the files it writes are whole and that the
progress the store holds makes sense.

Each round starts velmor on the same folder (store, services file, settings, log), lets it run
for a drawn time, ends it, then reads the store itself (never the game's log) and checks:
  - PRAGMA integrity_check of the store and of the services file says "ok";
  - no progress key went backwards since the previous round: the flags ("levelFinished" + N,
    "level" + N, the cities' completion keys, "DefusedBomb1") and the totals ("Tkilled",
    "BestScore") only ever grow within one campaign;
  - a win's keys agree with each other: every finished level N has "level" + (N + 1) unlocked,
    "Tkilled" is at least the kills of the finished levels and "BestScore" at least 75 points
    each (content/levels.json), and a city's completion key is set exactly when its last level
    is finished;
  - the settings file still parses as TOML;
  - and, as a second opinion, every write the game's debug log reported committed is there.
Some rounds also, while velmor runs:
  - start a second velmor on the same store, with the first one stopped (SIGSTOP) so that the
    files stay still: it must exit 2 naming the store and the first one's process, and leave
    the store, its log and the services file byte for byte as they were;
  - hold the store's write lock from another connection for a few seconds (BEGIN IMMEDIATE), so
    that a win meets a busy store: the win must not be lost half-way (the checks above).
Every few rounds is a settings round instead: velmor opens the settings screen from the level
select and flips a toggle, is asked to stop (SIGTERM, which saves the settings as closing the
window does) and is killed a moment later, often inside that save. The settings file must then
hold the toggle's old or new value and still keep the campaign's own keys.
Rounds go on until `--kills` runs were ended by a signal. With --fresh-when-done, a run that ends
by itself with status 0 (a finished campaign) has its files set aside after the checks, so that
the next run starts a new campaign. Prints one line a round that found a fault, and a total
line; exits 1 on any fault."""

import argparse
import json
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import threading
import time
import tomllib

POINTS_PER_KILL = 75
# How often a signal other than SIGKILL ends a round, and each kind of company a run has.
SIGNALS = [signal.SIGKILL] * 4 + [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
SECOND_GAME_EVERY = 7
# Runs in a row that end before their kill after which the campaign gives up: the game no
# longer plays long enough to be killed.
MOST_EARLY_ENDS = 25
LOCK_HOLDER_EVERY = 9
LOCK_HELD_SECONDS = 2.5
SETTINGS_SAVE_EVERY = 5
# Opens the settings screen from the level select and flips invert_look; the screen stays up.
SETTINGS_SCRIPT = "0.5 click Canvas/Settings\n1.0 click Settings/Panel/InvertLook/Control\n"


class Levels:
    """What content/levels.json says a win writes."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        self.kills = {}
        self.cities = []  # (completion key, last level)
        for city in table["cities"]:
            numbers = [level["level"] for level in city["levels"]]
            for level in city["levels"]:
                self.kills[level["level"]] = level["kills"]
            self.cities.append((city["completedKey"], max(numbers)))
        self.flags = {key for key, _ in self.cities} | {"DefusedBomb1"}


GROWING = re.compile(r"^(levelFinished\d+|level\d+|Tkilled|BestScore)$")
COMMITTED = re.compile(r'store: committed "(.*)" = (-?\d+)$')
DELETED = "store: committed the deletion of every key"


def integrity(path):
    if not os.path.exists(path):
        return "ok"
    try:
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        verdict = con.execute("PRAGMA integrity_check").fetchone()[0]
        con.close()
        return verdict
    except sqlite3.Error as e:
        return f"error: {e}"


def stored(path):
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    rows = dict(con.execute("SELECT key, value FROM prefs").fetchall())
    con.close()
    return rows


def reported(log_path):
    """key -> values the game's log reported committed, oldest first, since the last deletion."""
    history = {}
    if not os.path.exists(log_path):
        return history
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            if line.endswith(DELETED):
                history = {}
                continue
            m = COMMITTED.search(line)
            if m:
                history.setdefault(m.group(1), []).append(int(m.group(2)))
    return history


def lost_writes(history, rows):
    """The game's own word against the store: a reported commit must be there, no older."""
    lost = []
    for key, values in history.items():
        if key not in rows:
            lost.append(f"{key} missing (last reported {values[-1]})")
            continue
        now = rows[key]
        # A value never reported is a write made after the last report: newer, not lost.
        if now != values[-1] and now in values[:-1]:
            lost.append(f"{key} = {now}, older than the reported {values[-1]}")
    return lost


def went_backwards(before, now, levels):
    faults = []
    for key, old in before.items():
        if not (GROWING.match(key) or key in levels.flags):
            continue
        new = now.get(key, 0)
        if new < old:
            faults.append(f"{key} went back from {old} to {new}")
    return faults


def disagreeing(rows, levels):
    faults = []
    finished = [n for n in levels.kills if rows.get(f"levelFinished{n}", 0) == 1]
    for n in finished:
        if rows.get(f"level{n + 1}", 0) != 1:
            faults.append(f"levelFinished{n} without level{n + 1}")
    kills = sum(levels.kills[n] for n in finished)
    if rows.get("Tkilled", 0) < kills:
        faults.append(f"Tkilled {rows.get('Tkilled', 0)} below the {kills} kills of finished levels")
    if rows.get("BestScore", 0) < POINTS_PER_KILL * kills:
        faults.append(f"BestScore {rows.get('BestScore', 0)} below {POINTS_PER_KILL * kills} "
                      "for the finished levels")
    for key, last in levels.cities:
        done = rows.get(f"levelFinished{last}", 0) == 1
        if (rows.get(key, 0) == 1) != done:
            faults.append(f"{key} {rows.get(key, 0)} but levelFinished{last} {int(done)}")
    return faults


def snapshot(paths):
    files = {}
    for path in paths:
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                with open(path + suffix, "rb") as f:
                    files[path + suffix] = f.read()
    return files


def second_game(cmd, proc, watched):
    """Starts another velmor (a few frames of the first scene) on the stopped first one's
    store; its faults, if any."""
    proc.send_signal(signal.SIGSTOP)
    try:
        before = snapshot(watched)
        second = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        after = snapshot(watched)
    finally:
        proc.send_signal(signal.SIGCONT)
    faults = []
    err = second.stderr.decode(errors="replace")
    wanted = f"in use by another velmor (process {proc.pid})"
    if second.returncode != 2 or wanted not in err or err.count("\n") != 1:
        said = err.strip()
        said = said if len(said) <= 160 else said[:160] + "..."
        faults.append(f"second game: status {second.returncode}, said {said!r}")
    if before != after:
        changed = sorted(os.path.basename(p) for p in set(before) | set(after)
                         if before.get(p) != after.get(p))
        faults.append("second game changed " + ", ".join(changed))
    return faults


def settings_round(velmor, store, settings, script, schedule):
    """Kills a settings save in the middle; the faults it left, if any."""
    cmd = [velmor, "--headless", "--prefs", store, "--settings", settings, "--scene", "levelMenu",
           "--input", script]
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(schedule.uniform(0.2, 0.6))
    if proc.poll() is not None:
        return [f"settings round: velmor ended by itself, status {proc.returncode}"]
    proc.send_signal(signal.SIGTERM)
    time.sleep(schedule.uniform(0.0, 0.03))
    proc.kill()
    proc.wait(timeout=10)
    try:
        with open(settings, "rb") as f:
            values = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as e:
        return [f"settings round: settings.toml: {e}"]
    faults = []
    if values.get("log", {}).get("level") != "debug":
        faults.append("settings round: the campaign's own key log.level is gone")
    if not isinstance(values.get("input", {}).get("invert_look", False), bool):
        faults.append("settings round: input.invert_look is not a boolean")
    return faults


class LockHolder(threading.Thread):
    """Another connection holding the store's write lock for a while."""

    def __init__(self, store, seconds):
        super().__init__(daemon=True)
        self.store, self.seconds, self.held, self.begun = store, seconds, False, False

    def run(self):
        if not os.path.exists(self.store):
            return
        con = sqlite3.connect(self.store, isolation_level=None, timeout=5)
        try:
            con.execute("BEGIN IMMEDIATE")
            self.held = True
            time.sleep(self.seconds)
            con.execute("ROLLBACK")
        except sqlite3.Error:
            pass
        finally:
            con.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--velmor", required=True)
    ap.add_argument("--folder", required=True, help="where the store, log and settings live")
    ap.add_argument("--levels", default="content/levels.json", help="the level table")
    ap.add_argument("--kills", type=int, default=200, help="runs ended by a signal")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--longest", type=float, default=4.0, help="longest run before a kill, seconds")
    ap.add_argument("--fresh-when-done", action="store_true",
                    help="start a new campaign on new files when a run finishes it")
    ap.add_argument("args", nargs=argparse.REMAINDER, help="velmor's options after --")
    a = ap.parse_args()
    extra = a.args[1:] if a.args[:1] == ["--"] else a.args
    levels = Levels(a.levels)

    os.makedirs(a.folder, exist_ok=True)
    store = os.path.join(a.folder, "prefs.db")
    services = os.path.join(a.folder, "prefs-services.db")
    settings = os.path.join(a.folder, "settings.toml")
    log_path = os.path.join(a.folder, "velmor.log")
    if not os.path.exists(settings):
        with open(settings, "w") as f:
            f.write("# the kill campaign's settings: the log says what the store committed\n[log]\nlevel = \"debug\"\n")

    schedule = random.Random(a.seed)
    counts = {"corrupt": 0, "backwards": 0, "disagreeing": 0, "second": 0, "lost": 0, "settings": 0}
    script = os.path.join(a.folder, "settings_round.input")
    with open(script, "w") as f:
        f.write(SETTINGS_SCRIPT)
    settings_rounds = 0
    by_signal = {s.name: 0 for s in set(SIGNALS)}
    finished = kills = campaigns = round_number = seconds_games = lock_rounds = locks_held = 0
    previous = {}
    early_ends = 0
    while kills < a.kills:
        round_number += 1
        if round_number % SETTINGS_SAVE_EVERY == 0:
            settings_rounds += 1
            found = settings_round(a.velmor, store, settings, script, schedule)
            counts["settings"] += len(found)
            for fault in found:
                print(f"round {round_number}: {fault}")
            continue
        wait = schedule.uniform(0.01, a.longest)
        sig = schedule.choice(SIGNALS)
        with_second = round_number % SECOND_GAME_EVERY == 0
        with_lock = round_number % LOCK_HOLDER_EVERY == 0
        cmd = [a.velmor, "--headless", "--prefs", store, "--settings", settings] + extra
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        faults = []
        holder = None
        # The lock comes once the game runs (a store busy at start-up is refused at once), and
        # the run goes on past it so that what waited can be written.
        lock_at = wait
        if with_lock:
            lock_rounds += 1
            holder = LockHolder(store, LOCK_HELD_SECONDS)
            wait += LOCK_HELD_SECONDS + schedule.uniform(0.01, a.longest)
        started = time.monotonic()
        deadline = started + wait
        second_done = not with_second
        while proc.poll() is None and time.monotonic() < deadline:
            if holder and not holder.is_alive() and not holder.begun and \
                    time.monotonic() - started > lock_at:
                holder.begun = True
                holder.start()
            if not second_done and time.monotonic() - started > wait / 2:
                second_done = True
                seconds_games += 1
                found = second_game(cmd[:6] + ["--frames", "30"], proc, (store, services, log_path))
                counts["second"] += len(found)
                faults += found
            time.sleep(0.005)
        killed = proc.poll() is None
        if killed:
            proc.send_signal(sig)
            kills += 1
            by_signal[sig.name] += 1
            early_ends = 0
        else:
            finished += 1
            early_ends += 1
        try:
            status = proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            faults.append(f"still running 10 s after {sig.name}")
            proc.kill()
            status = proc.wait()
        if holder and holder.begun:
            holder.join()
            locks_held += holder.held

        for path in (store, services):
            verdict = integrity(path)
            if verdict != "ok":
                faults.append(f"{os.path.basename(path)}: {verdict}")
                counts["corrupt"] += 1
        try:
            with open(settings, "rb") as f:
                tomllib.load(f)
        except (OSError, tomllib.TOMLDecodeError) as e:
            faults.append(f"settings.toml: {e}")
            counts["corrupt"] += 1
        if os.path.exists(store):
            rows = stored(store)
            back = went_backwards(previous, rows, levels)
            odd = disagreeing(rows, levels)
            missing = lost_writes(reported(log_path), rows)
            counts["lost"] += len(missing)
            faults += missing
            counts["backwards"] += len(back)
            counts["disagreeing"] += len(odd)
            faults += back + odd
            previous = rows
        if faults:
            how = f"{sig.name} after {wait:.2f} s" if killed else f"ended by itself, status {status}"
            print(f"round {round_number} ({how}): " + "; ".join(faults))
        if not killed and status == 0 and a.fresh_when_done:
            campaigns += 1
            previous = {}
            for path in (store, services, log_path):
                for suffix in ("", "-wal", "-shm"):
                    if os.path.exists(path + suffix):
                        os.replace(path + suffix, f"{path}{suffix}.campaign{campaigns}")

        if early_ends >= MOST_EARLY_ENDS:
            print(f"round {round_number}: {early_ends} runs in a row ended by themselves "
                  f"(last status {status}); stopped")
            counts["early"] = 1
            break

    signals = ", ".join(f"{name} {n}" for name, n in sorted(by_signal.items()))
    print(f"kills {kills} ({signals}), runs that ended before their kill {finished}, "
          f"campaigns finished {campaigns}, second games {seconds_games}, rounds with a lock holder "
          f"{lock_rounds} (lock taken {locks_held}); corrupt files {counts['corrupt']}, values gone backwards "
          f"{counts['backwards']}, disagreeing win keys {counts['disagreeing']}, second-game faults "
          f"{counts['second']}, lost writes {counts['lost']}; settings saves killed {settings_rounds}, "
          f"settings faults {counts['settings']}")
    return 1 if any(counts.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
