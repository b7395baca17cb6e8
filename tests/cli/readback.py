#!/usr/bin/env python3
"""The listing read back by real parsers: for each target, the CSV rows (read
by Python's csv module) and the JSON Lines (read by its json module) hold the
parts and texts of the text listing, the parts as exact integers, and both
give the same steps."""
import csv
import io
import json
import subprocess
import sys

program = sys.argv[1]
failures = []

# number, set, measure, rows
cases = [
    ("3.14159", "1", "0", "25"),
    ("3.14159", "1", "1", "25"),
    ("-2.5e-3", "2", "0", "30"),
    ("1.4983070768766815", "3", "1", "all"),
    ("1e16", "3", "0", "all"),  # parts up to 2^53
    ("1e300", "1", "0", "all"),  # ends on infinity over infinity
    ("-1e300", "1", "0", "all"),
    ("1e-9", "1", "0", "300"),
]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def listing(case, format):
    number, numbers, measure, rows = case
    run = subprocess.run([program, "--format", format, "--rows", rows, number, numbers, measure],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=30)
    check(run.returncode == 0 and run.stderr == b"", f"{case} {format}: status {run.returncode}, {run.stderr!r}")
    return run.stdout


def part(text):
    """A part of the table's fraction: an exact integer, or inf / -inf."""
    magnitude = text.lstrip("-")
    if magnitude == "\u221e":
        return ("-" if text.startswith("-") else "") + "inf"
    return int(text)


def textrows(data):
    lines = data.decode("utf-8").split("\n")
    check(lines[-1] == "", "the text listing ends with a line end")
    check(lines[0].split() == ["fraction", "number", "error"], f"text header {lines[0]!r}")
    rows = []
    for line in lines[1:-1]:
        fraction = line[0:34].rstrip()
        numerator, denominator = fraction.split("\u00f7")
        rows.append((part(numerator), part(denominator), line[35:54].rstrip(), line[55:].rstrip()))
    return rows


def csvrows(data):
    records = data.split(b"\r\n")
    check(records[-1] == b"" and all(b"\n" not in r for r in records), "CSV records end with CR LF")
    reader = csv.reader(io.StringIO(data.decode("utf-8"), newline=""), strict=True)
    check(next(reader) == ["numerator", "denominator", "number", "error", "step"], "CSV header")
    rows, steps = [], []
    for numerator, denominator, number, error, step in reader:
        parts = []
        for p in (numerator, denominator):
            if p in ("inf", "-inf"):
                parts.append(p)
            else:
                check(str(int(p)) == p, f"CSV part {p!r} is an exact integer")
                parts.append(int(p))
        rows.append((parts[0], parts[1], number, error))
        steps.append(int(step))
    return rows, steps


def jsonrows(data):
    rows, steps = [], []
    for line in data.decode("utf-8").splitlines():
        row = json.loads(line)
        check(list(row) == ["numerator", "denominator", "number", "error", "step"], f"JSON fields {list(row)}")
        parts = []
        for p in (row["numerator"], row["denominator"]):
            check(p is None or type(p) is int, f"JSON part {p!r} is an integer or null")
            parts.append(p)
        check(isinstance(row["number"], str) and isinstance(row["error"], str), "JSON texts are strings")
        rows.append((parts[0], parts[1], row["number"], row["error"]))
        steps.append(row["step"])
    return rows, steps


def nullinfinity(row):
    return tuple(None if p in ("inf", "-inf") else p for p in row[:2]) + row[2:]


for case in cases:
    text = textrows(listing(case, "text"))
    fromcsv, csvsteps = csvrows(listing(case, "csv"))
    fromjson, jsonsteps = jsonrows(listing(case, "json"))
    check(len(text) > 0, f"{case}: rows")
    check(fromcsv == text, f"{case}: CSV rows differ from the text listing")
    check(fromjson == [nullinfinity(r) for r in text], f"{case}: JSON rows differ from the text listing")
    check(csvsteps == jsonsteps, f"{case}: CSV and JSON steps differ")
    check(all(a < b for a, b in zip(csvsteps, csvsteps[1:])), f"{case}: steps rise")

if failures:
    print(f"read back: {len(failures)} failed")
    sys.exit(1)
print("read back: all passed")
