#!/usr/bin/env python3
"""Times the window's start-up from outside: from starting the program to its grid first
drawn ("window usable" in its trace), beside a plain Qt window of the same shape linked
with Qt alone (plain_window); the two start alternately, medians of R rounds, so that the
ratio compares runs on the same machine at the same time.

window_start_bench.py [BIN_DIR] [--rounds R] [--data DIR] [--before OLD_BIN_DIR]

With --before, the zelmora of another build (the same program before a change) starts in
each round too, so that before and after are measured side by side.

Runs under Xvfb (xvfb-run) when no display is set. The window starts on a dictionary made
from the published data, in a program folder of its own.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def started_until_usable(argv, env):
    """Milliseconds from starting argv to its "window usable" line on standard error."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    elapsed = None
    try:
        for line in p.stderr:
            if "window usable" in line:
                elapsed = (time.perf_counter() - start) * 1000
                break
    finally:
        if p.poll() is None:
            p.terminate()
        p.stderr.close()
        p.wait(timeout=60)
    if elapsed is None:
        sys.exit(f"{argv[0]} never said its window was usable (exit status {p.returncode})")
    return elapsed


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bin", nargs="?", default=os.path.join(HERE, "..", "build", "bin"))
    p.add_argument("--rounds", type=int, default=15)
    p.add_argument("--data", default=os.path.join(HERE, "..", "..", "shared", "data"))
    p.add_argument("--before", help="bin folder of another build whose zelmora runs beside")
    a = p.parse_args()
    if not os.environ.get("DISPLAY"):
        before = ["--before", os.path.abspath(a.before)] if a.before else []
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                               sys.executable, os.path.abspath(__file__), a.bin,
                               "--rounds", str(a.rounds), "--data", a.data] + before)
    window, plain = os.path.join(a.bin, "zelmora"), os.path.join(a.bin, "plain_window")
    old = os.path.join(a.before, "zelmora") if a.before else None
    work = tempfile.mkdtemp(prefix="zelmora-start-bench-")
    try:
        prog = os.path.join(work, "prog")
        os.makedirs(prog)
        subprocess.run([os.path.join(a.bin, "zelmora-cli"), "build",
                        os.path.join(a.data, "ken_all.zip"), "--dir", prog],
                       stdout=subprocess.DEVNULL, check=True)
        env = dict(os.environ, ZELMORA_PROGRAM_FOLDER=prog, ZELMORA_TRACE="1",
                   ZELMORA_FIRST_FETCH="off", XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=os.path.join(work, "run"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        # One start each first: the files are in the page cache for every measured run.
        started_until_usable([window], env)
        started_until_usable([plain], env)
        if old:
            started_until_usable([old], env)
        times = {"window": [], "plain": [], "before": []}
        for _ in range(a.rounds):
            times["window"].append(started_until_usable([window], env))
            times["plain"].append(started_until_usable([plain], env))
            if old:
                times["before"].append(started_until_usable([old], env))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    w, q = statistics.median(times["window"]), statistics.median(times["plain"])
    load = os.getloadavg()[0]
    print(f"start to usable, {a.rounds} rounds alternated (medians; load average {load:.1f}):")
    print(f"  zelmora       {w:7.1f} ms   (min {min(times['window']):.1f})")
    print(f"  plain window  {q:7.1f} ms   (min {min(times['plain']):.1f})")
    if old:
        b = statistics.median(times["before"])
        print(f"  zelmora before{b:7.1f} ms   (min {min(times['before']):.1f}; {old})")
        print(f"  before / plain window {b / q:.2f}")
    print(f"  window / plain window {w / q:.2f}   goal <= 1.15")


if __name__ == "__main__":
    main()
