#!/usr/bin/env python3
"""The listing read back by real parsers: for each target, the CSV rows (read
by Python's csv module) and the JSON Lines (read by its json module) hold the
parts and texts of the text listing, the parts as exact integers, and both
give the same steps. The same for scales, degree by degree; and a scale's
Scala file holds the last rows listed, and reads back as a scale of them."""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile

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


def textrow(line):
    fraction = line[0:34].rstrip()
    numerator, denominator = fraction.split("\u00f7")
    return (part(numerator), part(denominator), line[35:54].rstrip(), line[55:].rstrip())


def textlines(data):
    lines = data.decode("utf-8").split("\n")
    check(lines[-1] == "", "the text listing ends with a line end")
    check(lines[0].split() == ["fraction", "number", "error"], f"text header {lines[0]!r}")
    return lines[1:-1]


def textrows(data):
    return [textrow(line) for line in textlines(data)]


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

scales = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scales")


def run(arguments, what):
    r = subprocess.run([program] + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    check(r.returncode == 0 and r.stderr == b"", f"{what}: status {r.returncode}, {r.stderr!r}")
    return r.stdout


def scaletextrows(data):
    """The text listing of a scale: each row with its degree and pitch, from the line above it."""
    rows, degree, count = [], 0, None
    for line in textlines(data):
        named = re.fullmatch(r"degree ([0-9]+) of ([0-9]+): (\S+), number \S+", line)
        if named:
            check(int(named[1]) == degree + 1, f"degree line {line!r} follows degree {degree}")
            degree, count, pitch = int(named[1]), int(named[2]), named[3]
        else:
            rows.append((degree, pitch) + textrow(line))
    check(degree == count, f"the text listing ends at degree {degree} of {count}")
    return rows


def scalecsvrows(data):
    reader = csv.reader(io.StringIO(data.decode("utf-8"), newline=""), strict=True)
    check(next(reader) == ["degree", "pitch", "numerator", "denominator", "number", "error", "step"],
          "scale CSV header")
    rows, steps = [], []
    for degree, pitch, numerator, denominator, number, error, step in reader:
        parts = [p if p in ("inf", "-inf") else int(p) for p in (numerator, denominator)]
        rows.append((int(degree), pitch, parts[0], parts[1], number, error))
        steps.append((int(degree), int(step)))
    return rows, steps


def scalejsonrows(data):
    rows, steps = [], []
    for line in data.decode("utf-8").splitlines():
        row = json.loads(line)
        check(list(row) == ["degree", "pitch", "numerator", "denominator", "number", "error", "step"],
              f"scale JSON fields {list(row)}")
        check(type(row["degree"]) is int and isinstance(row["pitch"], str), "JSON degree and pitch")
        rows.append((row["degree"], row["pitch"], row["numerator"], row["denominator"], row["number"],
                     row["error"]))
        steps.append((row["degree"], row["step"]))
    return rows, steps


def scalafile(data):
    """A Scala file as the format reads it: comments aside, the description, the count, the pitches."""
    lines = [line for line in data.decode("utf-8").split("\n")[:-1] if not line.startswith("!")]
    description, count, pitches = lines[0], int(lines[1]), [p.strip() for p in lines[2:]]
    check(count == len(pitches), f"the Scala file counts {count} notes and holds {len(pitches)}")
    return description, pitches


def lastrows(rows):
    last = {}
    for row in rows:
        last[row[0]] = row
    return [last[d] for d in sorted(last)]


# scale, set, measure, bounds
scalecases = [
    (["--scale", os.path.join(scales, "meantone.scl")], "4", "1", ["--within", "1", "--rows", "all"]),
    (["--scale", os.path.join(scales, "below.scl")], "1", "0", ["--rows", "12"]),
    (["--scale", os.path.join(scales, "bohlenpierce.scl")], "3", "1", ["--rows", "all"]),
    (["--scale", os.path.join(scales, "edo31.scl")], "6", "1", ["--within", "0.5", "--rows", "all"]),
    (["--edo", "13<3>"], "5", "0", ["--max-denominator", "1000", "--rows", "all"]),  # a backslash in JSON
]
for source, numbers, measure, bounds in scalecases:
    arguments = source + bounds + [numbers, measure]
    what = " ".join(arguments[1:])
    text = scaletextrows(run(["--format", "text"] + arguments, what))
    fromcsv, csvsteps = scalecsvrows(run(["--format", "csv"] + arguments, what))
    fromjson, jsonsteps = scalejsonrows(run(["--format", "json"] + arguments, what))
    check(len({r[0] for r in text}) > 1, f"{what}: degrees")
    check(fromcsv == text, f"{what}: CSV rows differ from the text listing")
    check(fromjson == [r[:2] + nullinfinity(r[2:]) for r in text], f"{what}: JSON rows differ from the text listing")
    check(csvsteps == jsonsteps, f"{what}: CSV and JSON steps differ")
    check(all(a < b for (d, a), (e, b) in zip(csvsteps, csvsteps[1:]) if d == e), f"{what}: steps rise")

    # The Scala file of the last rows, read back as a scale: each pitch its ratio, found exactly.
    if measure != "1":
        continue
    last = lastrows(text)
    description, pitches = scalafile(run(["--format", "scl"] + arguments, what))
    with open(source[1], encoding="utf-8") as scale:
        check(description == next(line.rstrip("\n") for line in scale if not line.startswith("!")),
              f"{what}: the Scala file's description {description!r}")
    check(pitches == [f"{r[2]}/{r[3]}" for r in last], f"{what}: the Scala file's ratios are not the last rows")
    with tempfile.NamedTemporaryFile(suffix=".scl") as written:
        written.write(run(["--format", "scl"] + arguments, what))
        written.flush()
        again, _ = scalecsvrows(run(["--format", "csv", "--scale", written.name, "--rows", "all", "--within", "0",
                                     numbers, measure], f"{what}, read back"))
    check([(r[1], r[2], r[3], r[5]) for r in lastrows(again)] == [(p, *map(int, p.split("/")), "0") for p in pitches],
          f"{what}: the Scala file read back does not find its ratios exactly")

if failures:
    print(f"read back: {len(failures)} failed")
    sys.exit(1)
print("read back: all passed")
