#!/usr/bin/env python3
"""Times the window's start-up from outside: from starting the program to its grid first
drawn ("window usable" in its trace), beside a plain Qt window of the same shape linked
with Qt alone (plain_window); the two start alternately, medians of R rounds, so that the
ratio compares runs on the same machine at the same time. The window reads its dictionary
right after that first drawing (input that comes sooner waits for it): the time to the end
of that reading ("dictionary read") is shown too.

window_start_bench.py [BIN_DIR] [--rounds R] [--data DIR] [--before OLD_BIN_DIR]

With --before, the zelmora of another build (the same program before a change) starts in
each round too, so that before and after are measured side by side.

Runs under Xvfb (xvfb-run) when no display is set. The window starts on a dictionary made
from the published data, in a program folder of its own.
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def started_until_usable(argv, env, read_too=False):
    """Milliseconds from starting argv to its "window usable" line on standard error; with
    read_too, also to its "dictionary read" line (a window that reads its dictionary after
    it is first drawn), or None when none comes within two seconds of the first."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    usable = read = None
    pending = b""
    try:
        while True:
            wait = None if usable is None else start + usable / 1000 + 2 - time.perf_counter()
            if wait is not None and wait <= 0:
                break
            if not select.select([p.stderr], [], [], wait)[0]:
                break
            chunk = os.read(p.stderr.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            now = (time.perf_counter() - start) * 1000
            for line in lines:
                if usable is None and b"window usable" in line:
                    usable = now
                elif read is None and b"dictionary read" in line:
                    read = now
            if usable is not None and (read is not None or not read_too):
                break
    finally:
        if p.poll() is None:
            p.terminate()
        p.stderr.close()
        p.wait(timeout=60)
    if usable is None:
        sys.exit(f"{argv[0]} never said its window was usable (exit status {p.returncode})")
    return (usable, read) if read_too else usable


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
        times = {"window": [], "plain": [], "before": [], "read": []}
        for _ in range(a.rounds):
            usable, read = started_until_usable([window], env, read_too=True)
            times["window"].append(usable)
            if read is not None:
                times["read"].append(read)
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
    if times["read"]:
        r = statistics.median(times["read"])
        print(f"  zelmora, its dictionary read after the first drawing {r:7.1f} ms "
              f"({len(times['read'])} of {a.rounds} starts; / plain window {r / q:.2f})")
    if old:
        b = statistics.median(times["before"])
        print(f"  zelmora before{b:7.1f} ms   (min {min(times['before']):.1f}; {old})")
        print(f"  before / plain window {b / q:.2f}")
    print(f"  window / plain window {w / q:.2f}   goal <= 1.15")


if __name__ == "__main__":
    main()
