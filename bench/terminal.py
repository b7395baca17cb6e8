#!/usr/bin/env python3
"""Whole-process figures of a terminal program in a pseudo-terminal, as a
user meets them:

  first   time from the start to the first question on the screen, and the
          resident memory then (VmRSS);
  answer  time from the three answers to the last write of the first page;
  idle    wake-ups per second while the table stands still (voluntary and
          involuntary context switches over IDLE seconds).

  python3 bench/terminal.py PROGRAM [ANSWERS]

ANSWERS (default "3.14159 1 0") are typed after the first question. RUNS
(default 10) and IDLE (default 5) come from the environment. Compare with a
bare program that prints the first question and waits."""
import os
import pty
import select
import statistics
import sys
import time

QUESTION = b"What number"


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def wakeups(pid):
    return status(pid, "voluntary_ctxt_switches") + status(pid, "nonvoluntary_ctxt_switches")


def drain(fd, quiet):
    """Reads until nothing has come for `quiet` seconds; the time of the last read."""
    last = time.monotonic()
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return last
        try:
            if not os.read(fd, 65536):
                return last
        except OSError:
            return last
        last = time.monotonic()


def run(program, answers, idle):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execv(program, [program])
    out = b""
    while QUESTION not in out:
        ready, _, _ = select.select([fd], [], [], 5)
        if not ready:
            break
        out += os.read(fd, 65536)
    first = time.monotonic() - start
    rss = status(pid, "VmRSS")
    answered = None
    rate = None
    if answers:
        sent = time.monotonic()
        os.write(fd, answers)
        answered = drain(fd, 0.3) - sent
        before = wakeups(pid)
        end = time.monotonic() + idle
        while time.monotonic() < end:
            drain(fd, min(0.5, max(0.0, end - time.monotonic())))
        rate = (wakeups(pid) - before) / idle
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    os.close(fd)
    return first, rss, answered, rate


def summary(name, values, unit, scale=1.0):
    values = [v * scale for v in values if v is not None]
    if values:
        print(f"{name}: median {statistics.median(values):.1f} {unit} "
              f"(min {min(values):.1f}, max {max(values):.1f})")


def main():
    program = sys.argv[1]
    answers = (sys.argv[2] if len(sys.argv) > 2 else "3.14159 1 0").encode() + b"\n"
    if sys.argv[2:] == [""]:
        answers = b""
    runs = [run(program, answers, float(os.environ.get("IDLE", "5")))
            for _ in range(int(os.environ.get("RUNS", "10")))]
    summary("first question", [r[0] for r in runs], "ms", 1000)
    summary("resident memory at the first question", [r[1] for r in runs], "kB")
    summary("answers to the last write of the first page", [r[2] for r in runs], "ms", 1000)
    summary("wake-ups per second idle", [r[3] for r in runs], "/s")


if __name__ == "__main__":
    main()
