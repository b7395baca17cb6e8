"""What the pseudo-terminal tests share: checks that count what failed, and
the line and exit status that end a run."""
import sys

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def finish(name):
    print("%s: %s" % (name, "all passed" if not failures else "%d failed" % len(failures)))
    sys.exit(1 if failures else 0)
