#!/usr/bin/env python3
"""Times zelmora-cli on whole lists, as users run it, and reports wall time, CPU time and
peak memory (RSS) of each run.

cli_lists_bench.py CLI [--before CLI] [--count N] [--codes N] [--rounds R] [--data DIR]
                  [--only address|code]

- `address --codes` on COUNT written addresses in the data's order and in shuffled order
  (make_address_list.py, fixed seed), with one job and with two;
- `code` with CODES postal codes on a pipe and as arguments.
With --before, the two programs run alternately on the same lists (the machine is shared:
only figures of one run compare); medians of R rounds. The outputs of one and two jobs
are compared byte for byte. Needs GNU time (/usr/bin/time, Debian package time).
--only runs one of the two groups. Each CPU figure comes with the spread of its rounds: on
a shared virtual machine the cost of the memory a run touches first (the kernel zeroing
and the host backing fresh pages) changes from run to run while the work stays the same.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_address_list  # noqa: E402


def timed(argv, stdin_path=None, pipe_from=None, out_path=os.devnull):
    """Runs argv; returns (wall s, CPU s, peak RSS MiB) of the program itself. GNU time
    measures it: a child forked from this script would count the script's memory."""
    with tempfile.NamedTemporaryFile("r") as figures, open(out_path, "wb") as out:
        timed_argv = ["/usr/bin/time", "-f", "%e %U %S %M", "-o", figures.name] + argv
        if pipe_from:
            feeder = subprocess.Popen(["cat", pipe_from], stdout=subprocess.PIPE)
            status = subprocess.run(timed_argv, stdin=feeder.stdout, stdout=out).returncode
            feeder.stdout.close()
            feeder.wait()
        else:
            stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
            status = subprocess.run(timed_argv, stdin=stdin, stdout=out).returncode
        if status != 0:
            sys.exit(f"{' '.join(argv[:3])}: exit status {status}")
        wall, user, system, rss_kib = figures.read().split()[-4:]
    return float(wall), float(user) + float(system), int(rss_kib) / 1024


def main():
    p = argparse.ArgumentParser()
    p.add_argument("cli")
    p.add_argument("--before")
    p.add_argument("--count", type=int, default=100000)
    p.add_argument("--codes", type=int, default=60000)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--data", default=os.path.join(HERE, "..", "..", "shared", "data"))
    p.add_argument("--only", choices=("address", "code"))
    a = p.parse_args()
    programs = [("after", a.cli)] + ([("before", a.before)] if a.before else [])
    work = tempfile.mkdtemp(prefix="zelmora-cli-bench-")
    try:
        run(a, programs, work)
    finally:
        subprocess.run(["rm", "-rf", work])


def make_lists(a, work):
    ken_all = os.path.join(a.data, "ken_all.zip")
    lines = make_address_list.lines(make_address_list.entries(ken_all))
    ordered = (lines * (a.count // len(lines) + 1))[: a.count]
    random.Random(1).shuffle(lines)
    shuffled = (lines * (a.count // len(lines) + 1))[: a.count]
    codes = sorted({r[2] for r in make_address_list.entries(ken_all)})
    random.Random(3).shuffle(codes)
    codes = (codes * (a.codes // len(codes) + 1))[: a.codes]
    paths = {}
    for name, content in (("ordered", ordered), ("shuffled", shuffled), ("codes", codes)):
        paths[name] = os.path.join(work, name + ".txt")
        with open(paths[name], "w", encoding="utf-8") as f:
            f.write("\n".join(content) + "\n")
    return paths, codes


def run(a, programs, work):
    folder = os.path.join(work, "dict")
    os.mkdir(folder)
    cli = programs[0][1]
    for zip_name in ("ken_all.zip", "jigyosyo.zip"):
        subprocess.run([cli, "build", os.path.join(a.data, zip_name), "--dir", folder],
                       stdout=subprocess.DEVNULL, check=True)
    paths, codes = make_lists(a, work)
    subprocess.run([cli, "address", "--dir", folder, "--code", "x"], stdout=subprocess.DEVNULL)
    cases = []
    if a.only != "code":
        for order in ("ordered", "shuffled"):
            for jobs in ("1", "2"):
                cases.append((f"address --codes, {order}, --jobs {jobs}",
                              ["address", "--dir", folder, "--codes", "--jobs", jobs],
                              {"stdin_path": paths[order]}, f"{order}-{jobs}"))
    if a.only != "address":
        cases.append(("code, pipe", ["code", "--dir", folder], {"pipe_from": paths["codes"]}, None))
        cases.append(("code, arguments", ["code", "--dir", folder] + codes, {}, None))
    figures = {}
    for _ in range(a.rounds):
        for title, argv, kw, keep in cases:
            for who, program in programs:
                out = os.path.join(work, f"{who}-{keep}.out") if keep else os.devnull
                figures.setdefault((who, title), []).append(timed([program] + argv, out_path=out, **kw))
    report(a, programs, cases, figures, work)


def report(a, programs, cases, figures, work):
    print(f"{a.count} addresses, {a.codes} codes, {a.rounds} rounds (medians, CPU spread in "
          f"brackets; RSS the largest)")
    med = {}
    for title, *_ in cases:
        for who, _ in programs:
            runs = figures[(who, title)]
            wall = statistics.median(r[0] for r in runs)
            cpu = statistics.median(r[1] for r in runs)
            rss = max(r[2] for r in runs)
            med[(who, title)] = (wall, cpu)
            n = a.codes if title.startswith("code") else a.count
            spread = f"[{min(r[1] for r in runs):.2f}-{max(r[1] for r in runs):.2f}]"
            print(f"  {who:6} {title:36} {wall:7.2f} s wall {n / wall:9,.0f}/s  "
                  f"{cpu:7.2f} s CPU {spread:11} {n / cpu:9,.0f}/s  RSS {rss:6.1f} MiB")
    addresses = a.only != "code"
    for who, _ in programs:
        w = lambda t: med[(who, t)][0]
        c = lambda t: med[(who, t)][1]
        if addresses:
            print(f"  {who}: shuffled / ordered CPU {c(S1) / c(O1):.2f}; "
                  f"shuffled one job / two jobs wall {w(S1) / w(S2):.2f}")
            for order in ("ordered", "shuffled"):
                one, two = (open(os.path.join(work, f"{who}-{order}-{j}.out"), "rb").read()
                            for j in "12")
                print(f"  {who}: {order} output of one and two jobs " +
                      ("identical" if one == two else "DIFFERS"))
        if a.only != "address":
            print(f"  {who}: code pipe / arguments wall {w(CP) / w(CA):.2f}")
    if len(programs) == 2 and addresses:
        print(f"  shuffled one job, after vs before: {med[('before', S1)][0] / med[('after', S1)][0]:.2f}x wall, "
              f"{med[('before', S1)][1] / med[('after', S1)][1]:.2f}x CPU")
    goals(a, programs, med, figures)


S1, S2 = "address --codes, shuffled, --jobs 1", "address --codes, shuffled, --jobs 2"
O1 = "address --codes, ordered, --jobs 1"
CP, CA = "code, pipe", "code, arguments"


def goals(a, programs, med, figures):
    """The issue's ratios, each beside its goal, for the program measured (after)."""
    load = os.getloadavg()
    w = lambda t: med[("after", t)][0]
    c = lambda t: med[("after", t)][1]
    rss = lambda t: max(r[2] for r in figures[("after", t)])
    rows = []
    if a.only != "code":
        if len(programs) == 2:
            rows.append(("shuffled one job, before / after, CPU", med[("before", S1)][1] / c(S1),
                         ">= 2.5 (before = the main of the issue)"))
        rows += [("shuffled / data-ordered, CPU", c(S1) / c(O1), "<= 1.3"),
                 ("shuffled one job / two jobs, wall", w(S1) / w(S2), ">= 1.6 (quiet machine)")]
    if a.only != "address":
        rows.append(("code pipe / arguments, wall", w(CP) / w(CA), "<= 1.25"))
    if a.only != "code":
        rows += [(f"RSS shuffled {a.count} lines, one job, MiB", rss(S1), "<= 100 at 1M lines"),
                 (f"RSS shuffled {a.count} lines, two jobs, MiB", rss(S2), "<= 130 at 1M lines")]
    print(f"Goals (load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}; under load CPU "
          f"ratios are the ones to read):")
    for what, value, goal in rows:
        print(f"  {what:44} {value:8.2f}   goal {goal}")


if __name__ == "__main__":
    main()
