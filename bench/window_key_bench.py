#!/usr/bin/env python3
"""Times the main window's answer to a key press: postal codes are typed into txtYubin
with real key presses (xdotool), and the window's trace says, for each prefix that showed
rows, how long after the key press the grid was drawn with them ("postal search P: N rows
shown M ms after the key press"). With two bin folders the windows of both start
alternately, round by round, so that the medians compare runs of the same machine at the
same time.

window_key_bench.py BIN_DIR [BIN_DIR2] [--rounds R] [--data DIR] [--codes C1,C2,...]

Each round starts the window once per bin folder, types every code (the field emptied
before each), and quits it. Runs under Xvfb (xvfb-run) when no display is set. Each bin
folder's window reads a dictionary built from the published data by its own zelmora-cli.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SHOWN = re.compile(r"postal search (\S+): (\d+) rows shown (\d+) ms after the key press")
DEFAULT_CODES = "0600042,1000001,5300001,9800811,1500002,8100001"


def wait_for(predicate, seconds, what):
    """Polls predicate until it holds; fails with what after seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    sys.exit(f"timed out waiting for {what}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


class Window:
    """One running zelmora with its trace in a file."""

    def __init__(self, bin_dir, env, log_path):
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen([os.path.join(bin_dir, "zelmora")], env=env,
                                     stdout=subprocess.DEVNULL, stderr=self.log)
        wait_for(lambda: "window usable" in self.text(), 60, "the window to be usable")
        self.id = wait_for(lambda: xdotool("search", "--onlyvisible", "--pid",
                                           str(self.proc.pid)).split("\n")[0], 20,
                           "the window to be mapped")
        xdotool("windowactivate", "--sync", self.id)
        xdotool("windowfocus", "--sync", self.id)

    def text(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def type_code(self, code):
        """Types code key by key into the emptied field; the times of its shown prefixes."""
        xdotool("key", "--delay", "60", "ctrl+a", "BackSpace")
        mark = len(self.text())
        xdotool("type", "--delay", "150", code)
        last = f"{code[:3]}-{code[3:]}" if len(code) > 3 else code

        def done():
            found = [m for m in SHOWN.finditer(self.text()[mark:])]
            return found if any(m.group(1) == last for m in found) else None

        return [int(m.group(3)) for m in wait_for(done, 30, f"the rows of {last}")]

    def quit(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def prepare(bin_dir, data, work, name):
    """A program folder with both dictionaries built by bin_dir's zelmora-cli; its env."""
    prog = os.path.join(work, name, "prog")
    os.makedirs(prog)
    for zip_name in ("ken_all.zip", "jigyosyo.zip"):
        subprocess.run([os.path.join(bin_dir, "zelmora-cli"), "build",
                        os.path.join(data, zip_name), "--dir", prog],
                       stdout=subprocess.DEVNULL, check=True)
    env = dict(os.environ, ZELMORA_PROGRAM_FOLDER=prog, ZELMORA_TRACE="1",
               ZELMORA_FIRST_FETCH="off", XDG_CONFIG_HOME=os.path.join(work, name, "config"),
               XDG_RUNTIME_DIR=os.path.join(work, name, "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return env


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bins", nargs="+")
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--data", default=os.path.join(HERE, "..", "..", "shared", "data"))
    p.add_argument("--codes", default=DEFAULT_CODES)
    a = p.parse_args()
    if len(a.bins) > 2:
        sys.exit("at most two bin folders")
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                               sys.executable, os.path.abspath(__file__), *a.bins,
                               "--rounds", str(a.rounds), "--data", a.data,
                               "--codes", a.codes])
    codes = [c for c in a.codes.split(",") if c]
    work = tempfile.mkdtemp(prefix="zelmora-key-bench-")
    times = {b: [] for b in a.bins}
    try:
        envs = {b: prepare(b, a.data, work, f"bin{i}") for i, b in enumerate(a.bins)}
        # The first client of a new X server pays for the server's own set-up.
        xdotool("getdisplaygeometry")
        for round_number in range(a.rounds + 1):  # round 0 warms the page cache up
            for i, b in enumerate(a.bins):
                window = Window(b, envs[b], os.path.join(work, f"bin{i}", "log"))
                try:
                    shown = [t for code in codes for t in window.type_code(code)]
                finally:
                    window.quit()
                if round_number > 0:
                    times[b] += shown
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load = os.getloadavg()
    print(f"key press to grid drawn, {a.rounds} rounds alternated, codes {','.join(codes)}")
    print(f"(load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}; medians of every prefix "
          "shown)")
    # The trace counts whole milliseconds: each count stands for the millisecond it began, so
    # the median is interpolated within it (a plain median jumps from one whole ms to the next).
    medians = []
    for b in a.bins:
        m = statistics.median_grouped([t + 0.5 for t in times[b]], interval=1)
        medians.append(m)
        print(f"  {b}: median {m:.2f} ms, mean {statistics.mean(times[b]) + 0.5:.2f} ms, "
              f"min {min(times[b])}, max {max(times[b])}, {len(times[b])} prefixes")
    if len(medians) == 2:
        means = [statistics.mean(times[b]) for b in a.bins]
        ratio = lambda x, y: f"{x / y:.2f}" if y else "n/a"  # noqa: E731
        print(f"  second / first: medians {ratio(medians[1], medians[0])}, "
              f"means {ratio(means[1], means[0])}")


if __name__ == "__main__":
    main()
