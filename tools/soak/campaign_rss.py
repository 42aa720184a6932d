#!/usr/bin/env python3
"""Runs an autoplay campaign of velmor (two rounds by default) and samples its resident memory
as each level ends.

Reads velmor's standard output line by line; at each "level N: ..." line it reads VmRSS from
/proc/<pid>/status, and VmHWM (the peak) at the end. Prints, for the first round, the RSS after
its first and last level and the growth between them (the later cities' maps are larger than
the first's, and each city's map and scenes are read once); for later rounds, the growth of the
last level's RSS over the first round's, which is what a leak would show. Exits with velmor's
status, or 1 when a later round grew more than --most-growth percent over the first."""

import argparse
import re
import subprocess
import sys

LEVEL = re.compile(r"^level (\d+): (won|lost)")


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def mib(kb):
    return f"{kb / 1024:.1f} MiB"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--most-growth", type=float, default=5.0, help="percent allowed from round 1 to a later one")
    ap.add_argument("command", nargs=argparse.REMAINDER, help="velmor and its options, after --")
    a = ap.parse_args()
    command = a.command[1:] if a.command[:1] == ["--"] else a.command

    proc = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, bufsize=1)
    rounds = [[]]  # per round: (level, rss kB) in order
    peak = None
    total = ""
    for line in proc.stdout:
        m = LEVEL.match(line)
        if m:
            level = int(m.group(1))
            if rounds[-1] and level < rounds[-1][-1][0]:
                rounds.append([])
            rounds[-1].append((level, status_kb(proc.pid, "VmRSS")))
            peak = status_kb(proc.pid, "VmHWM") or peak
        elif line.startswith("total:"):
            total = line.strip()
            peak = status_kb(proc.pid, "VmHWM") or peak
    status = proc.wait()
    if not rounds[0]:
        print("no level finished", file=sys.stderr)
        return 1
    (first_level, first_rss), (last_level, last_rss) = rounds[0][0], rounds[0][-1]
    print(f"round 1: rss after level {first_level} {mib(first_rss)}, after level {last_level} {mib(last_rss)}, "
          f"growth {100.0 * (last_rss - first_rss) / first_rss:+.1f} %")
    worst = 0.0
    for n, r in enumerate(rounds[1:], start=2):
        growth = 100.0 * (r[-1][1] - last_rss) / last_rss
        worst = max(worst, growth)
        print(f"round {n}: rss after level {r[-1][0]} {mib(r[-1][1])}, {growth:+.1f} % over round 1")
    print(f"peak rss {mib(peak)}")
    print(total)
    if status != 0:
        return status
    return 1 if worst > a.most_growth else 0


if __name__ == "__main__":
    sys.exit(main())
