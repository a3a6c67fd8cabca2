#!/usr/bin/env python3
"""Writes cmake/zorvylite-text-order.ld: the functions of the library that
script programs execute, most widely used first, as linker input-section
patterns for the head of .text (see cmake/text-order.cmake).

usage: tools/gen-text-order.py [--host build/64-d/zorvy-host] [-j 4] [PROGRAM.js ...]

Each program runs once under callgrind; without programs these are an empty
script, bench/programs/*.js and ../shared/bench/sunspider/*.js.  Run it on a
Release build after changes that add, rename or split hot functions; a
function missing from the list still works, it only lies among the cold
code."""

import argparse
import bisect
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "cmake", "zorvylite-text-order.ld")

# Suffixes the compiler adds to clones and local copies; the section of a
# copy is named after the copy, so patterns match the base name and any suffix.
CLONE_SUFFIX = re.compile(r"\.(lto_priv|localalias|constprop|part|isra|cold)(\.\d+)?$")
# A mangled name: _Z or _ZL, the length of the plain name, the plain name, the
# parameter types.  Patterns stop after the plain name, so a function keeps
# its place when its parameters change.
MANGLED = re.compile(r"^(_ZL?)(\d+)")


def section_pattern(name, prefix):
    """The input-section pattern of a function's section, prefix being .text. or .text.unlikely."""
    base = name
    while CLONE_SUFFIX.search(base):
        base = CLONE_SUFFIX.sub("", base)
    m = MANGLED.match(base)
    if m:
        return prefix + base[:m.end() + int(m.group(2))] + "*"
    return "%s%s %s%s.*" % (prefix, base, prefix, base)


def library_of(host):
    for line in subprocess.run(["ldd", host], capture_output=True, text=True).stdout.splitlines():
        if "zorvylite" in line and "=>" in line:
            return line.split("=>")[1].split("(")[0].strip()
    sys.exit("gen-text-order: %s does not load a zorvylite library" % host)


def functions_of(library):
    """Start addresses with their sizes and every name given to them (identical
    functions folded into one share an address)."""
    by_address = {}
    for line in subprocess.run(["nm", "-S", library], capture_output=True, text=True).stdout.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tT":
            start, size = int(fields[0], 16), int(fields[1], 16)
            entry = by_address.setdefault(start, [size, set()])
            entry[0] = max(entry[0], size)
            entry[1].add(fields[3])
    return sorted((start, size, names) for start, (size, names) in by_address.items())


def executed_addresses(host, program, library):
    """Instruction addresses of the library that the program executed."""
    handle, out = tempfile.mkstemp(prefix="zorvy-order-")
    os.close(handle)
    try:
        subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=yes", "--callgrind-out-file=" + out, host, program],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        objects, current, last, seen = {}, None, 0, set()
        with open(out) as f:
            for line in f:
                m = re.match(r"c?ob=\((\d+)\)(?: (.*))?", line)
                if m:
                    if m.group(2):
                        objects[m.group(1)] = m.group(2).strip()
                    if line.startswith("ob="):
                        current = objects.get(m.group(1), "")
                    continue
                if line.startswith("calls=") or line[:1] not in "0123456789+-*":
                    continue
                token = line.split()[0]
                if token.startswith("0x"):
                    last = int(token, 16)
                elif token[0] == "+":
                    last += int(token[1:])
                elif token[0] == "-":
                    last -= int(token[1:])
                if current and os.path.basename(current) == os.path.basename(library):
                    seen.add(last)
        return seen
    finally:
        os.remove(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "64-d", "zorvy-host"))
    parser.add_argument("-j", type=int, default=4)
    parser.add_argument("programs", nargs="*")
    args = parser.parse_args()

    programs = args.programs
    if not programs:
        empty = os.path.join(tempfile.gettempdir(), "zorvy-order-empty.js")
        with open(empty, "w") as f:
            f.write("\n")
        programs = [empty] + sorted(glob.glob(os.path.join(ROOT, "bench", "programs", "*.js"))) + sorted(
            glob.glob(os.path.join(ROOT, "..", "shared", "bench", "sunspider", "*.js")))

    library = library_of(args.host)
    functions = functions_of(library)
    starts = [start for start, _, _ in functions]
    users = {}  # function start -> number of programs that ran it

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for addresses in pool.map(lambda p: executed_addresses(args.host, p, library), programs):
            ran = set()
            for address in addresses:
                i = bisect.bisect_right(starts, address) - 1
                if i >= 0 and address < functions[i][0] + functions[i][1]:
                    ran.add(functions[i][0])
            for start in ran:
                users[start] = users.get(start, 0) + 1

    if not users:
        sys.exit("gen-text-order: no executed function found (is valgrind installed?)")

    names = {start: sorted(n) for start, _, n in functions}
    lines = ["/* Generated by tools/gen-text-order.py from %d programs: the functions they" % len(programs),
             " * execute, most widely used first.  Included at the head of .text. */",
             "*crtbegin*.o(.text .text.*)", "*crtend*.o(.text .text.*)"]  # run at every load and exit
    placed = set()
    total = 0
    for start in sorted(users, key=lambda s: (-users[s], names[s][0])):
        total += functions[starts.index(start)][1]
        for name in names[start]:
            prefix = ".text.unlikely." if name.endswith(".cold") else ".text."
            pattern = section_pattern(name, prefix)
            if pattern not in placed:
                placed.add(pattern)
                lines.append("*(%s)" % pattern)
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%s: %d functions, %d bytes" % (os.path.relpath(OUTPUT, ROOT), len(users), total))


if __name__ == "__main__":
    main()
