#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The time of one picture drawn from Python in a loop, in one process:
hasse.Diagram(N, display=2).png(), and .save() of a PNG file, against
SageMath's posets.DivisorLattice(N).plot() saved as a PNG, where Sage is
installed (scripts/sage-check installs it). Prints a Markdown table of the
least per-picture CPU and wall time over a few rounds.

  PYTHONPATH=build/python bench/python_bench.py [--rounds K] [--no-sage]
"""
import argparse
import os
import tempfile
import time

import hasse

# N with 4, 24, 240 and 1536 divisors.
NUMBERS = [6, 360, 720720, 1745944200]


def per_picture(draw, count, rounds):
    """The least CPU and wall seconds of one call over `rounds` loops of `count`."""
    best_cpu = best_wall = float("inf")
    for _ in range(rounds):
        cpu, wall = time.process_time(), time.perf_counter()
        for _ in range(count):
            draw()
        best_cpu = min(best_cpu, (time.process_time() - cpu) / count)
        best_wall = min(best_wall, (time.perf_counter() - wall) / count)
    return best_cpu, best_wall


def shown(seconds):
    return "%.2f ms" % (seconds * 1e3) if seconds < 1 else "%.2f s" % seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--no-sage", action="store_true")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="hasse-bench-")
    path = os.path.join(work, "x.png")
    rows = []
    for n in NUMBERS:
        divisors = sum(len(level) for level in hasse.Diagram(n).levels)
        count = 200 if divisors < 500 else 50
        rows.append((n, divisors, "hasse: Diagram(N, display=2).png()", count,
                     per_picture(lambda: hasse.Diagram(n, display=2).png(), count, args.rounds)))
        rows.append((n, divisors, "hasse: Diagram(N, display=2).save('x.png')", count,
                     per_picture(lambda: hasse.Diagram(n, display=2).save(path), count, args.rounds)))
    if not args.no_sage:
        try:
            started = time.perf_counter()
            from sage.all import posets  # noqa: E402 (seconds to import)
            print("Sage imported in %.1f s" % (time.perf_counter() - started))
        except ImportError:
            posets = None
            print("Sage is not installed (scripts/sage-check installs it): hasse alone")
        if posets is not None:
            for n in NUMBERS:
                divisors = sum(len(level) for level in hasse.Diagram(n).levels)
                count = 20 if divisors < 50 else 3 if divisors < 500 else 1
                rounds = args.rounds if divisors < 500 else 1
                rows.append((n, divisors, "Sage: posets.DivisorLattice(N).plot().save('x.png')", count,
                             per_picture(lambda: posets.DivisorLattice(n).plot().save(path), count, rounds)))
    print("| N | divisors | one picture | loop | CPU | wall |")
    print("|---|---|---|---|---|---|")
    for n, divisors, what, count, (cpu, wall) in rows:
        print("| %d | %d | `%s` | %d | %s | %s |" % (n, divisors, what, count, shown(cpu), shown(wall)))


if __name__ == "__main__":
    main()
