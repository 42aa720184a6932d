#!/usr/bin/env python3
"""Kills velmor with SIGKILL at seeded random moments and checks, after each kill, that the
files it writes are whole and that no write it had reported committed is lost.

Each round starts velmor on the same folder (store, services file, settings, log), lets it run
for a drawn time, kills it, then checks:
  - PRAGMA integrity_check of the store and of the services file says "ok";
  - every key the log reported committed ("store: committed "KEY" = VALUE") is present, and
    holds the last reported value or one written after it (never an older reported one);
  - the settings file still parses as TOML.
Rounds go on until `--kills` runs were killed. With --fresh-when-done, a run that ends by itself
with status 0 (a finished campaign) has its store, services file and log set aside after the
checks, so that the next run starts a new campaign and every kill lands in one.
Prints one line a round that found a fault, and a total line; exits 1 on any fault."""

import argparse
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import time
import tomllib

COMMITTED = re.compile(r'store: committed "(.*)" = (-?\d+)$')
DELETED = "store: committed the deletion of every key"


def integrity(path):
    if not os.path.exists(path):
        return "ok"
    try:
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        verdict = con.execute("PRAGMA integrity_check").fetchone()[0]
        con.close()
        return verdict
    except sqlite3.Error as e:
        return f"error: {e}"


def stored(path):
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    rows = dict(con.execute("SELECT key, value FROM prefs").fetchall())
    con.close()
    return rows


def reported(log_path):
    """key -> values reported committed, oldest first, since the last deletion of every key."""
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


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--velmor", required=True)
    ap.add_argument("--folder", required=True, help="where the store, log and settings live")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--longest", type=float, default=4.0, help="longest run before a kill, seconds")
    ap.add_argument("--fresh-when-done", action="store_true",
                    help="start a new campaign on new files when a run finishes it")
    ap.add_argument("args", nargs=argparse.REMAINDER, help="velmor's options after --")
    a = ap.parse_args()
    extra = a.args[1:] if a.args[:1] == ["--"] else a.args

    os.makedirs(a.folder, exist_ok=True)
    store = os.path.join(a.folder, "prefs.db")
    services = os.path.join(a.folder, "prefs-services.db")
    settings = os.path.join(a.folder, "settings.toml")
    log_path = os.path.join(a.folder, "velmor.log")
    if not os.path.exists(settings):
        with open(settings, "w") as f:
            f.write("# the kill campaign's settings: the log says what the store committed\n[log]\nlevel = \"debug\"\n")

    schedule = random.Random(a.seed)
    corrupt = lost = finished = kills = campaigns = round_number = 0
    while kills < a.kills:
        round_number += 1
        wait = schedule.uniform(0.01, a.longest)
        cmd = [a.velmor, "--headless", "--prefs", store, "--settings", settings] + extra
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + wait
        while proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.005)
        killed = proc.poll() is None
        if killed:
            proc.send_signal(signal.SIGKILL)
            kills += 1
        else:
            finished += 1
        status = proc.wait()

        faults = []
        for path in (store, services):
            verdict = integrity(path)
            if verdict != "ok":
                faults.append(f"{os.path.basename(path)}: {verdict}")
                corrupt += 1
        try:
            with open(settings, "rb") as f:
                tomllib.load(f)
        except (OSError, tomllib.TOMLDecodeError) as e:
            faults.append(f"settings.toml: {e}")
            corrupt += 1
        if os.path.exists(store):
            missing = lost_writes(reported(log_path), stored(store))
            lost += len(missing)
            faults += missing
        if faults:
            print(f"round {round_number} (killed after {wait:.2f} s): " + "; ".join(faults))
        if not killed and status == 0 and a.fresh_when_done:
            campaigns += 1
            for path in (store, services, log_path):
                for suffix in ("", "-wal", "-shm"):
                    if os.path.exists(path + suffix):
                        os.replace(path + suffix, f"{path}{suffix}.campaign{campaigns}")

    print(f"kills {kills}, runs that ended before their kill {finished}, campaigns finished {campaigns}, "
          f"corrupt files {corrupt}, lost writes {lost}")
    return 1 if corrupt or lost else 0


if __name__ == "__main__":
    sys.exit(main())
