"""The Python module against the program: for a table of searches, bounds
and scales, the rows of fractiontable.search equal the program's CSV rows;
best() is the program's last row and Fraction.limit_denominator's answer;
bad arguments raise ValueError with the program's own message, at once; rows
are values.

Usage: module_test.py PROGRAM (with the module on PYTHONPATH)
"""
import csv
import io
import itertools
import os
import pickle
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from fractions import Fraction

import fractiontable

PROGRAM = sys.argv.pop(1)
SCALES = sys.argv.pop(1)

# number, set, measure as the module takes them, the same as arguments, rows
SEARCHES = [
    (3.14159, 1, 0, "3.14159", "1", "0", 40),
    ("3.14159", "1", "cents", "3.14159", "1", "1", 40),
    (1.4983070768766815, 3, "cents", "1.4983070768766815", "3", "1", 100),
    (-2.5e-3, 2, "linear", "-2.5e-3", "2", "0", 30),
    (0.75, 2, 0, "0.75", "2", "0", 100),
    (1e300, 1, 0, "1e300", "1", "0", 100),
    (123456.789, 6, 1, "123456.789", "6", "1", 25),
    ("1e-9", 1, 0, "1e-9", "1", "0", 300),
    (1.0594630943592953, "19-limit", "cents", "1.0594630943592953", "19-limit", "1", 40),
    (0.3, "7.5.3", 0, "0.3", "3.5.7", "0", 40),
]


# number, set, measure, then the bounds as keywords and as options
BOUNDED = [
    (3.141592653589793, 1, 0, {"max_denominator": 1000}, ["--max-denominator", "1000"]),
    (3.141592653589793, 1, "linear", {"max_denominator": 10**6, "rows": 20}, ["--max-denominator", "1000000",
                                                                             "--rows", "20"]),
    ("sqrt(2)", 1, 0, {"within": 1e-12}, ["--within", "1e-12"]),
    (1.4983070768766815, "7-smooth", "cents", {"within": 0.1}, ["--within", "0.1"]),
    (-2.5e-3, "3.5", "logarithmic", {"max_denominator": 100}, ["--max-denominator", "100"]),
]


def program(*arguments):
    return subprocess.run([PROGRAM, *arguments], check=True, capture_output=True, text=True).stdout


def csvrows(out):
    return list(csv.DictReader(io.StringIO(out, newline="")))


def programrows(number, set_, measure, rows):
    return csvrows(program("--format", "csv", "--rows", str(rows), "--", number, set_, measure))


def part(value):
    return None if value in ("inf", "-inf") else int(value)


def programmessage(number, set_, measure):
    result = subprocess.run([PROGRAM, "--list", "--", number, set_, measure], capture_output=True, text=True)
    assert result.returncode == 1, result
    return result.stderr.strip().removeprefix("fractions: ")


class Module(unittest.TestCase):
    def assertRowsAre(self, got, expected):
        self.assertEqual(len(got), len(expected))
        for row, line in zip(got, expected):
            self.assertEqual(row.numerator, part(line["numerator"]))
            self.assertEqual(row.denominator, part(line["denominator"]))
            self.assertEqual(row.number, line["number"])
            self.assertEqual(row.error, line["error"])
            self.assertEqual(row.step, int(line["step"]))
            self.assertIsInstance(row.value, float)
            self.assertIsInstance(row.error_value, float)

    def test_rows_are_the_programs(self):
        for number, set_, measure, n, s, m, rows in SEARCHES:
            with self.subTest(number=number, set=set_, measure=measure):
                got = list(itertools.islice(fractiontable.search(number, set_, measure), rows))
                self.assertRowsAre(got, programrows(n, s, m, rows))

    def test_bounds_are_the_programs_options(self):
        for number, set_, measure, keywords, options in BOUNDED:
            with self.subTest(number=number, keywords=keywords):
                expected = csvrows(program("--format", "csv", "--rows", "all", *options, "--", str(number),
                                           str(set_), str(measure)))
                self.assertRowsAre(list(fractiontable.search(number, set_, measure, **keywords)), expected)
                self.assertEqual(fractiontable.best(number, set_, measure, **keywords),
                                 list(fractiontable.search(number, set_, measure, **keywords))[-1])

    def test_best_is_the_closest_fraction_up_to_the_bound(self):
        # The Fraction of the double, as the search takes the number.
        for number in [3.141592653589793, 2.718281828459045, 0.999999999, 1e-5, 1 / 3, 1.4142135623730951]:
            for bound in [1, 10, 1000, 10**6, 10**9]:
                with self.subTest(number=number, bound=bound):
                    best = fractiontable.best(number, max_denominator=bound)
                    self.assertEqual(best.fraction, Fraction(number).limit_denominator(bound))

    def test_scales_are_the_programs(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "meantone.scl")
            with open(os.path.join(SCALES, "meantone.scl"), encoding="utf-8") as f, open(path, "w") as copy:
                copy.write(f.read())
            for scale, options in [(fractiontable.scale(path), ["--scale", path]),
                                   (fractiontable.scale(edo="13<3>"), ["--edo", "13<3>"])]:
                with self.subTest(options=options):
                    lines = csvrows(program("--format", "csv", "--rows", "all", "--within", "1", *options, "5",
                                            "cents"))
                    got = [(d.degree, d.pitch, row) for d in scale for row in d.search(5, "cents", within=1)]
                    self.assertEqual([(int(line["degree"]), line["pitch"]) for line in lines],
                                     [(degree, pitch) for degree, pitch, _ in got])
                    self.assertRowsAre([row for _, _, row in got], lines)
                    self.assertEqual(scale[-1].best(5, 1, within=1), got[-1][2])

    def test_a_search_runs_to_its_end(self):
        rows = list(fractiontable.search(0.75, 2, 0))
        self.assertEqual([(r.numerator, r.denominator) for r in rows], [(0, 0), (0, 1), (1, 1), (2, 3), (3, 4)])
        self.assertEqual(rows[-1].error_value, 0.0)

    def test_bad_arguments_raise_the_programs_messages(self):
        for args, texts in [
            (("abc", 1, 0), ("abc", "1", "0")),
            (("1e999", 1, 0), ("1e999", "1", "0")),
            ((10**400, 1, 0), (str(10**400), "1", "0")),
            ((1.5, 7, 0), ("1.5", "7", "0")),
            ((1.5, "2.4", 0), ("1.5", "2.4", "0")),
            ((1.5, 10**30, 0), ("1.5", str(10**30), "0")),
            ((1.5, 1, 2), ("1.5", "1", "2")),
            ((1.5, 1, "log"), ("1.5", "1", "log")),
            ((1.5, "2.3.37", 0), ("1.5", "2.3.37", "0")),
            ((1.5, "10-limit", 0), ("1.5", "10-limit", "0")),
        ]:
            with self.subTest(args=args):
                with self.assertRaises(ValueError) as raised:
                    fractiontable.search(*args)
                self.assertEqual(str(raised.exception), programmessage(*texts))

    def test_bad_arguments_are_refused_at_once(self):
        rule = "must be a whole number from 1 up"
        for args, keywords, message in [
            ((float("nan"), 1, 1), {}, "number must be a decimal number, not nan"),
            ((float("inf"), 3, 1), {}, "number must be at most 1.7976931348623157e308 in size, not inf"),
            ((float("-inf"), 1, 0), {}, "number must be at most 1.7976931348623157e308 in size, not -inf"),
            ((1.5,), {"max_denominator": 0}, f'max_denominator {rule}, not "0"'),
            ((1.5,), {"rows": -1}, f'rows {rule}, or all, not "-1"'),
            ((1.5,), {"within": -0.5}, 'within must be a number from 0 up, not "-0.5"'),
            ((1.5,), {"within": float("nan")}, 'within must be a number from 0 up, not "nan"'),
        ]:
            for call in (fractiontable.search, fractiontable.best):
                with self.subTest(call=call.__name__, args=args, keywords=keywords):
                    begin = time.monotonic()
                    with self.assertRaises(ValueError) as raised:
                        next(iter(call(*args, **keywords)))
                    self.assertEqual(str(raised.exception), message)
                    self.assertLess(time.monotonic() - begin, 1)
        with self.assertRaises(ValueError) as raised:
            fractiontable.best(1.5)
        self.assertIn("may not end", str(raised.exception))

    def test_scale_faults_are_the_programs(self):
        with tempfile.TemporaryDirectory() as folder:
            for text in ["d\n1\n5/0\n", "d\n1\n5e2\n", "d\n2\n3/2\n", "d\n1\n701,955\n"]:
                path = os.path.join(folder, "bad.scl")
                with open(path, "w") as f:
                    f.write(text)
                with self.subTest(text=text):
                    result = subprocess.run([PROGRAM, "--scale", path, "1", "0"], capture_output=True, text=True)
                    message = result.stderr.strip().removeprefix("fractions: ")
                    with self.assertRaises(ValueError) as raised:
                        fractiontable.scale(path)
                    self.assertEqual(str(raised.exception), message)
                    with self.assertRaises(ValueError) as raised:
                        fractiontable.scale(text=text)
                    self.assertEqual(str(raised.exception), message.replace(f'scale "{path}"', "scale"))
            with self.assertRaises(ValueError):
                fractiontable.scale(folder)
        with self.assertRaises(ValueError):
            fractiontable.scale(edo="0")
        for keywords in [{}, {"text": "d\n0\n", "edo": "12"}, {"text": b"d\n0\n"}]:
            with self.subTest(keywords=keywords):
                with self.assertRaises(TypeError):
                    fractiontable.scale(**keywords)

    def test_arguments_of_the_wrong_type_raise_type_error(self):
        for args, keywords in [((None, 1, 0), {}), ((1.5, 1.0, 0), {}), ((1.5, 1, 0.0), {}), ((True, 1, 0), {}),
                               ((1.5, True, 0), {}), ((1.5,), {"rows": 2.0}), ((1.5,), {"max_denominator": "9"}),
                               ((1.5,), {"within": True}), ((Fraction(3, 2),), {})]:
            with self.subTest(args=args, keywords=keywords):
                with self.assertRaises(TypeError):
                    fractiontable.search(*args, **keywords)

    def test_an_int_is_read_as_its_digits(self):
        # 2**53 + 1 has no double: it is rounded once, to even, as NUMBER is.
        for number in [7, -2**53, 2**53 + 1, 3**40]:
            with self.subTest(number=number):
                self.assertEqual(next(itertools.islice(fractiontable.search(number), 3, None)),
                                 next(itertools.islice(fractiontable.search(str(number)), 3, None)))
        self.assertEqual(list(itertools.islice(fractiontable.search(2**53 + 1), 4))[-1],
                         list(itertools.islice(fractiontable.search(float(2**53)), 4))[-1])

    def test_rows_are_values(self):
        rows = list(itertools.islice(fractiontable.search(3.141592653589793), 17))
        again = list(itertools.islice(fractiontable.search("3.141592653589793"), 17))
        self.assertEqual(rows, again)
        self.assertEqual(len({*rows, *again}), 17)
        self.assertNotEqual(rows[1], rows[2])
        last = rows[-1]
        self.assertEqual(repr(last), "Row(numerator=355, denominator=113, value=3.1415929203539825, "
                                     "error_value=2.6676418918487356e-07, step=469)")
        self.assertEqual(eval(repr(last), {"Row": fractiontable.Row}), last)
        for row in rows[:1] + rows[-1:]:
            self.assertEqual(pickle.loads(pickle.dumps(row)), row)
        self.assertEqual((last.numerator, last.denominator, last.fraction), (355, 113, Fraction(355, 113)))
        self.assertIsNone(rows[0].fraction)  # 0/0
        self.assertIsNone(fractiontable.Row(None, None, float("nan"), 0.0, 3).fraction)
        with self.assertRaises(ValueError):
            fractiontable.Row(2**60, 1, 0.0, 0.0, 1)
        self.assertRegex(repr(fractiontable.search(1.5, "7-limit", "cents", max_denominator=10)),
                         r"^<fractiontable.Search of 1.5, 7-smooth, logarithmic error, max_denominator=10>$")
        self.assertRegex(fractiontable.__version__, r"^[0-9]+\.[0-9]+\.[0-9]+$")

    def test_an_interrupt_reaches_python(self):
        # Searches that would run for hours: the interrupt ends them at once.
        for call in [lambda: list(fractiontable.search(1e-9)),
                     lambda: fractiontable.best(1e-9, rows=10**15)]:
            with self.subTest(call=call):
                timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
                begin = time.monotonic()
                timer.start()
                with self.assertRaises(KeyboardInterrupt):
                    call()
                timer.join()
                self.assertLess(time.monotonic() - begin, 2)

    def test_threads_search_side_by_side(self):
        expected = list(itertools.islice(fractiontable.search(1e-9, 1, 0), 2000))
        got = [None] * 4
        def take(i):
            got[i] = list(itertools.islice(fractiontable.search(1e-9, 1, 0), 2000))
        threads = [threading.Thread(target=take, args=(i,)) for i in range(len(got))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(got, [expected] * len(got))


if __name__ == "__main__":
    unittest.main()
