#!/usr/bin/env python3
"""Benchmark runner: runs script programs on this engine's host and on Debian's
duk and mujs in one interleaved run, and prints medians, ratios and peak
resident size per program.

usage: bench/run-bench.py [--host build/64-d/zorvy-host] [--runs 5] [--icount] [PROGRAM.js ...]

Without programs it runs ../shared/bench/sunspider/*.js and bench/programs/*.js.
It also prints the text size of each engine (this engine's library; duk and
mujs carry their engines in their executables), and with --icount the
instructions each program takes under callgrind, which do not depend on what
else the machine is doing.
A program counts as passed on an engine when it exits with 0 and, for programs
that print "CHECK OK", when that line appears."""

import argparse
import concurrent.futures
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


RSS_FILE = os.path.join(tempfile.gettempdir(), f"zorvy-bench-rss-{os.getpid()}")


def run_once(cmd):
    """Runs one command; returns (seconds, peak RSS in KiB, exit status, output).
    GNU time reports the peak: a child forked from this interpreter would count
    the interpreter's own pages before its exec."""
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", RSS_FILE] + cmd,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    elapsed = time.perf_counter() - start
    with open(RSS_FILE) as f:
        lines = f.read().split()
    rss = int(lines[-1]) if lines and lines[-1].isdigit() else 0
    return elapsed, rss, proc.returncode, proc.stdout.decode("utf-8", "replace")


def icount(cmd):
    """Instructions the command executes, counted by callgrind (None if it fails)."""
    out = os.path.join(tempfile.gettempdir(), f"zorvy-bench-cg-{os.getpid()}")
    proc = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + cmd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if os.path.exists(out):
        os.remove(out)
    for line in proc.stderr.decode("utf-8", "replace").splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1].strip())
    return None


def text_size(cmd):
    """Text bytes of the engine: the zorvylite library the host loads, or the executable."""
    exe = shutil.which(cmd[0]) or cmd[0]
    target = exe
    ldd = subprocess.run(["ldd", exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    for line in ldd.splitlines():
        if "zorvylite" in line and "=>" in line:
            target = line.split("=>")[1].split("(")[0].strip()
    proc = subprocess.run(["size", target], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    lines = proc.stdout.decode().splitlines()
    return (int(lines[1].split()[0]), os.path.basename(target)) if len(lines) > 1 else (None, target)


def passed(program, status, output):
    if status != 0:
        return False
    with open(program, encoding="utf-8", errors="replace") as f:
        wants_check = "CHECK OK" in f.read()
    return not wants_check or "CHECK OK" in output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "64-d", "zorvy-host"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--icount", action="store_true", help="also count instructions under callgrind (slow)")
    parser.add_argument("programs", nargs="*")
    args = parser.parse_args()

    programs = args.programs or sorted(glob.glob(os.path.join(ROOT, "..", "shared", "bench", "sunspider", "*.js"))) + sorted(
        glob.glob(os.path.join(ROOT, "bench", "programs", "*.js")))
    engines = [("zorvy", [args.host])]
    for name in ("duk", "mujs"):
        if shutil.which(name):
            engines.append((name, [name]))
        else:
            print(f"note: {name} not found (apt-get install {'duktape' if name == 'duk' else 'mujs'})", file=sys.stderr)

    results = {}  # (program, engine) -> list of (seconds, rss) or None when failing
    for program in programs:
        for engine, _ in engines:
            results[(program, engine)] = []
    # Interleave: every round runs every program on every engine once.
    for _ in range(args.runs):
        for program in programs:
            for engine, cmd in engines:
                if results[(program, engine)] is None:
                    continue
                seconds, rss, status, output = run_once(cmd + [program])
                if not passed(program, status, output):
                    results[(program, engine)] = None
                    continue
                results[(program, engine)].append((seconds, rss))

    names = [e for e, _ in engines]
    header = f"{'program':34}" + "".join(f"{n + ' ms':>11}" for n in names)
    header += "".join(f"{'/' + n:>9}" for n in names[1:]) + "".join(f"{n + ' KiB':>12}" for n in names)
    print(header)
    totals = {n: [] for n in names}
    for program in programs:
        row = f"{os.path.basename(program)[:33]:34}"
        med = {}
        for n in names:
            r = results[(program, n)]
            if not r:
                row += f"{'n/a':>11}"
            else:
                med[n] = statistics.median(s for s, _ in r) * 1000
                row += f"{med[n]:11.1f}"
        for n in names[1:]:
            if "zorvy" in med and n in med and med[n] > 0:
                ratio = med["zorvy"] / med[n]
                row += f"{ratio:9.2f}"
                totals[n].append(ratio)
            else:
                row += f"{'-':>9}"
        for n in names:
            r = results[(program, n)]
            row += f"{max(k for _, k in r):12d}" if r else f"{'n/a':>12}"
        print(row)
    for n in names[1:]:
        if totals[n]:
            print(f"geometric mean zorvy/{n}: {statistics.geometric_mean(totals[n]):.2f} over {len(totals[n])} programs")
    for n, cmd in engines:
        size, what = text_size(cmd)
        print(f"text size {n}: {size if size is not None else 'n/a'} bytes ({what})")
    if args.icount:
        print()
        print(f"{'program':34}" + "".join(f"{n + ' Minstr':>14}" for n in names) + "".join(f"{'/' + n:>9}" for n in names[1:]))
        iratios = {n: [] for n in names}
        # Counts do not depend on load, so every run goes at once.
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            pending = {(program, n): pool.submit(icount, cmd + [program])
                       for program in programs for n, cmd in engines if results[(program, n)]}
        for program in programs:
            counts = {n: pending[(program, n)].result() for n in names if (program, n) in pending}
            row = f"{os.path.basename(program)[:33]:34}"
            row += "".join(f"{counts[n] / 1e6:14.1f}" if counts.get(n) else f"{'n/a':>14}" for n in names)
            for n in names[1:]:
                if counts.get("zorvy") and counts.get(n):
                    iratios[n].append(counts["zorvy"] / counts[n])
                    row += f"{counts['zorvy'] / counts[n]:9.2f}"
                else:
                    row += f"{'-':>9}"
            print(row, flush=True)
        for n in names[1:]:
            if iratios[n]:
                print(f"geometric mean of instruction counts zorvy/{n}: {statistics.geometric_mean(iratios[n]):.2f} over {len(iratios[n])} programs")
    not_runnable = [os.path.basename(p) for p in programs if not results[(p, 'zorvy')]]
    if not_runnable:
        print("not yet runnable on zorvy: " + ", ".join(not_runnable))


if __name__ == "__main__":
    main()
