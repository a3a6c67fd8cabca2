#!/usr/bin/env python3
"""Scaling benchmark: grows each kind of ordinary work by 10x steps and prints
how its time grows, on this engine's host and on Debian's duk side by side.

usage: bench/run-scale.py [--host build/64-d/zorvy-host] [--sizes 10000,100000,1000000]
                          [--runs 3] [--timeout 120] [--only NAME,...]

Every row is one script run per size N.  The script times its own phases with
Date.now () and prints them; the runner times the whole process as well, so
start-up and teardown (the heap given back at exit) are counted too.  For each
phase the growth exponent is log10 (t(10N) / t(N)) over the two largest sizes
that both ran: 1.0 is linear, 2.0 quadratic.  Times under MIN_MS are too short
to judge and their exponent is shown in brackets.  A size that does not fit
the engine's fixed heap ends with the out-of-memory status and shows "heap"."""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIN_MS = 20.0

# Each row: name, set-up code (untimed), then (phase, code) pairs.  N is the size.
# The code is ES5.1 and runs unchanged on every engine compared.
ROWS = [
    ("array-index", "var a = [], s = 0;", [
        ("fill", "for (var i = 0; i < N; i++) a[i] = i;"),
        ("read", "for (var i = 0; i < N; i++) s += a[i];")]),
    ("array-push-pop", "var a = [];", [
        ("push", "for (var i = 0; i < N; i++) a.push(i);"),
        ("pop", "while (a.length) a.pop();")]),
    ("object-keys", "var o = {}, s = 0;", [
        ("set", "for (var i = 0; i < N; i++) o['k' + i] = i;"),
        ("get", "for (var i = 0; i < N; i++) s += o['k' + i];"),
        ("for-in", "for (var k in o) s++;"),
        ("keys", "s += Object.keys(o).length;"),
        ("delete", "for (var i = 0; i < N; i++) delete o['k' + i];")]),
    ("json", "var a = []; for (var i = 0; i < N; i++) a.push(i * 1.5); var t;", [
        ("stringify", "t = JSON.stringify(a);"),
        ("parse", "a = JSON.parse(t);")]),
    ("regexp-global", "var s = new Array(N + 1).join('ab');", [
        ("replace", "s.replace(/a/g, 'c');"),
        ("match", "s.match(/b/g);"),
        ("split", "s.split(/a/);")]),
    ("regexp-non-ascii", "var s = new Array(N + 1).join('a\\u00e9');", [
        ("replace", "s.replace(/a/g, 'c');"),
        ("exec-loop", "var r = /\\u00e9/g, m = 0; while (r.exec(s)) m++;")]),
    ("string-split-join", "var s = new Array(N + 1).join('x,'), p;", [
        ("split", "p = s.split(',');"),
        ("join", "s = p.join(';');")]),
    ("sort-numbers", "var a = [], x = 1; for (var i = 0; i < N; i++) { x = (x * 69069 + 1) % 4294967296; a.push(x); }", [
        ("sort", "a.sort(function (p, q) { return p - q; });")]),
    ("linked-list", "var h = null;", [
        ("build", "for (var i = 0; i < N; i++) h = { next: h, v: i };"),
        ("walk", "var s = 0; for (var p = h; p; p = p.next) s += p.v;")]),
    ("nested-closures", "var f = function () { return 0; };", [
        ("create", "for (var i = 0; i < N; i++) f = (function (g) { return function () { return g(); }; })(f);")]),
    ("char-code-non-ascii", "var s = new Array(N + 1).join('\\u00e9'), c = 0;", [
        ("forward", "for (var i = 0; i < N; i++) c += s.charCodeAt(i);"),
        ("backward", "for (var i = N - 1; i >= 0; i--) c += s.charCodeAt(i);"),
        ("index", "for (var i = 0; i < N; i++) c += s[i].length;")]),
    ("string-append", "var s = '';", [
        ("append", "for (var i = 0; i < N; i++) s += 'x';"),
        ("append-shared", "var t = ''; for (var i = 0; i < N; i++) { t += 'y'; if (i % 1000 == 0) s = t; }")]),
    ("primitive-reads", "var live = []; for (var i = 0; i < N / 5; i++) live.push({ i: i }); var c = 0;", [
        ("length", "for (var i = 0; i < N; i++) c += 'abc'.length;"),
        ("method", "for (var i = 0; i < N; i++) c += (5).toFixed(1).length;")]),
    ("garbage-with-live-set", "var live = []; for (var i = 0; i < N / 2; i++) live.push({ i: i });", [
        ("churn", "for (var i = 0; i < N; i++) { var o = { a: i, b: [i] }; }")]),
]


def script(n, setup, phases):
    lines = [f"var N = {n};", setup, "var T = Date.now (), P = [];"]
    for name, code in phases:
        lines.append(code)
        lines.append(f"P.push('{name} ' + (Date.now () - T)); T = Date.now ();")
    lines.append("print('PHASES ' + P.join(' '));")
    return "\n".join(lines) + "\n"


def run(cmd, path, timeout):
    start = time.perf_counter()
    try:
        proc = subprocess.run(cmd + [path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", None
    whole = (time.perf_counter() - start) * 1000
    out = proc.stdout.decode("utf-8", "replace")
    if proc.returncode != 0:
        return ("heap" if proc.returncode == 10 else f"exit {proc.returncode}"), None
    for line in out.splitlines():
        if line.startswith("PHASES "):
            words = line.split()[1:]
            times = {words[i]: float(words[i + 1]) for i in range(0, len(words), 2)}
            times["whole"] = whole
            return None, times
    return "no output", None


def exponent(series):
    """Growth exponent over the two largest sizes with a result: (value, trusted)."""
    done = [(n, t) for n, t in series if t is not None]
    if len(done) < 2:
        return None, False
    (n0, t0), (n1, t1) = done[-2], done[-1]
    trusted = t0 >= MIN_MS
    t0, t1 = max(t0, 1.0), max(t1, 1.0)
    return math.log(t1 / t0) / math.log(n1 / n0), trusted


def fmt_ms(t):
    return f"{t:.0f}" if isinstance(t, float) else t


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "64-d", "zorvy-host"))
    parser.add_argument("--sizes", default="10000,100000,1000000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--only", default="")
    parser.add_argument("--no-duk", action="store_true")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    rows = [r for r in ROWS if not args.only or r[0] in args.only.split(",")]

    engines = [("zorvy", [args.host])]
    if not args.no_duk:
        if shutil.which("duk"):
            engines.append(("duk", ["duk"]))
        else:
            print("note: duk not found (apt-get install duktape)", file=sys.stderr)

    tmp = tempfile.mkdtemp(prefix="zorvy-scale-")
    worst = {}
    failures = 0
    print(f"{'row / phase':34}" + "".join(f"{e + ' ' + str(n):>14}" for e, _ in engines for n in sizes)
          + "".join(f"{'exp ' + e:>10}" for e, _ in engines) + f"{'/duk':>8}")
    for name, setup, phases in rows:
        # results[engine][n] = dict of phase -> ms, or a failure word
        results = {e: {} for e, _ in engines}
        for n in sizes:
            path = os.path.join(tmp, f"{name}-{n}.js")
            with open(path, "w") as f:
                f.write(script(n, setup, phases))
            for e, cmd in engines:
                if any(isinstance(v, str) for v in results[e].values()):
                    results[e][n] = "skipped"  # a smaller size already failed or timed out
                    continue
                samples = []
                for _ in range(args.runs):
                    err, times = run(cmd, path, args.timeout)
                    if err:
                        samples = err
                        break
                    samples.append(times)
                if isinstance(samples, str):
                    results[e][n] = samples
                else:
                    results[e][n] = {k: statistics.median(s[k] for s in samples) for k in samples[0]}
        for phase in [p for p, _ in phases] + ["whole"]:
            line = f"{(name + ' / ' + phase)[:33]:34}"
            exps = {}
            for e, _ in engines:
                series = []
                for n in sizes:
                    r = results[e][n]
                    t = r[phase] if isinstance(r, dict) else None
                    series.append((n, t))
                    line += f"{fmt_ms(t) if t is not None else r:>14}"
                exps[e] = exponent(series)
            for e, _ in engines:
                x, trusted = exps[e]
                line += f"{'-':>10}" if x is None else (f"{x:10.2f}" if trusted else f"{'(%.2f)' % x:>10}")
            ratio = "-"
            if len(engines) > 1:
                pairs = [(results["zorvy"][n], results["duk"][n]) for n in sizes]
                pairs = [(z[phase], d[phase]) for z, d in pairs if isinstance(z, dict) and isinstance(d, dict)]
                if pairs and pairs[-1][1] > 0:
                    ratio = f"{pairs[-1][0] / max(pairs[-1][1], 1.0):.2f}"
            line += f"{ratio:>8}"
            print(line, flush=True)
            x, trusted = exps["zorvy"]
            if x is not None and trusted:
                worst[f"{name} / {phase}"] = x
        if any(isinstance(results["zorvy"][n], str) and results["zorvy"][n] not in ("heap", "skipped") for n in sizes):
            failures += 1
    if worst:
        key = max(worst, key=worst.get)
        print(f"largest zorvy exponent: {worst[key]:.2f} ({key}); phases over 1.15: "
              + (", ".join(k for k, v in worst.items() if v > 1.15) or "none"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
