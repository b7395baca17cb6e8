"""The Python module against the program: for a table of searches, the rows
of fractiontable.search equal the program's CSV rows; bad arguments raise
ValueError with the program's own message.

Usage: module_test.py PROGRAM (with the module on PYTHONPATH)
"""
import csv
import io
import itertools
import subprocess
import sys
import unittest

import fractiontable

PROGRAM = sys.argv.pop(1)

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


def programrows(number, set_, measure, rows):
    out = subprocess.run([PROGRAM, "--format", "csv", "--rows", str(rows), "--", number, set_, measure],
                         check=True, capture_output=True, text=True).stdout
    return list(csv.DictReader(io.StringIO(out, newline="")))


def part(value):
    return None if value in ("inf", "-inf") else int(value)


def programmessage(number, set_, measure):
    result = subprocess.run([PROGRAM, "--list", "--", number, set_, measure], capture_output=True, text=True)
    assert result.returncode == 1, result
    return result.stderr.strip().removeprefix("fractions: ")


class Module(unittest.TestCase):
    def test_rows_are_the_programs(self):
        for number, set_, measure, n, s, m, rows in SEARCHES:
            with self.subTest(number=number, set=set_, measure=measure):
                expected = programrows(n, s, m, rows)
                got = list(itertools.islice(fractiontable.search(number, set_, measure), rows))
                self.assertEqual(len(got), len(expected))
                for row, line in zip(got, expected):
                    self.assertEqual(row.numerator, part(line["numerator"]))
                    self.assertEqual(row.denominator, part(line["denominator"]))
                    self.assertEqual(row.number, line["number"])
                    self.assertEqual(row.error, line["error"])
                    self.assertEqual(row.step, int(line["step"]))
                    self.assertIsInstance(row.value, float)
                    self.assertIsInstance(row.error_value, float)

    def test_a_search_runs_to_its_end(self):
        rows = list(fractiontable.search(0.75, 2, 0))
        self.assertEqual([(r.numerator, r.denominator) for r in rows], [(0, 0), (0, 1), (1, 1), (2, 3), (3, 4)])
        self.assertEqual(rows[-1].error_value, 0.0)

    def test_bad_arguments_raise_the_programs_messages(self):
        for args, texts in [
            (("abc", 1, 0), ("abc", "1", "0")),
            (("1e999", 1, 0), ("1e999", "1", "0")),
            ((1.5, 7, 0), ("1.5", "7", "0")),
            ((1.5, "2.5", 0), ("1.5", "2.5", "0")),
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

    def test_arguments_of_the_wrong_type_raise_type_error(self):
        for args in [(None, 1, 0), (1.5, 1.0, 0), (1.5, 1, 0.0), (True, 1, 0), (1.5, True, 0)]:
            with self.subTest(args=args):
                with self.assertRaises(TypeError):
                    fractiontable.search(*args)


if __name__ == "__main__":
    unittest.main()
