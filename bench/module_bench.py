#!/usr/bin/env python3
"""Figures of the Python module, each beside what it is measured against:

  rows     rows a second through the iterator (1e-9 among all integers,
           every row a jump), against the same rows printed by the program
           to /dev/null (PROGRAM, if given)
  best     best(x, max_denominator=N) against Fraction(x).limit_denominator(N)
           in the same process, for pi and N = 1000, and for 0.999999999 and
           N = 10^9, whose rows number some 5 x 10^8
  threads  two searches of ROWS rows each, one after the other and in two
           threads at once

  PYTHONPATH=build/python python3 bench/module_bench.py [PROGRAM]

ROWS (default 500000) comes from the environment."""
import itertools
import os
import subprocess
import sys
import threading
import time
import timeit
from fractions import Fraction

import fractiontable

ROWS = int(os.environ.get("ROWS", "500000"))


def seconds(call, number):
    return min(timeit.repeat(call, number=number, repeat=5)) / number


def rows():
    count = 5000000
    begin = time.perf_counter()
    for _ in itertools.islice(fractiontable.search(1e-9, 1, 0), count):
        pass
    print(f"rows: {count / (time.perf_counter() - begin) / 1e6:.2f} million a second through the module")
    if len(sys.argv) > 1:
        begin = time.perf_counter()
        subprocess.run([sys.argv[1], "--rows", str(count), "1e-9", "1", "0"], stdout=subprocess.DEVNULL, check=True)
        print(f"      {count / (time.perf_counter() - begin) / 1e6:.2f} million a second printed by the program")


def best():
    for x, bound, number in [(3.141592653589793, 1000, 20000), (0.999999999, 10**9, 2000)]:
        ours = seconds(lambda: fractiontable.best(x, max_denominator=bound), number)
        theirs = seconds(lambda: Fraction(x).limit_denominator(bound), number)
        print(f"best: {x} up to {bound}: {ours * 1e6:.2f} us, limit_denominator {theirs * 1e6:.2f} us")


def threads():
    def work():
        for _ in itertools.islice(fractiontable.search(1e-9, 1, 0), ROWS):
            pass

    begin = time.perf_counter()
    work()
    work()
    serial = time.perf_counter() - begin
    begin = time.perf_counter()
    both = [threading.Thread(target=work) for _ in range(2)]
    for t in both:
        t.start()
    for t in both:
        t.join()
    print(f"threads: two searches of {ROWS} rows, one after the other {serial:.2f} s, "
          f"side by side {time.perf_counter() - begin:.2f} s")


if __name__ == "__main__":
    rows()
    best()
    threads()
