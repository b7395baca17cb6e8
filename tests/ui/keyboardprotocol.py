#!/usr/bin/env python3
"""The program on a pseudo-terminal that answers like a terminal offering the
kitty keyboard protocol: the protocol is switched on, a key counts as held
from its press to its release event, and the terminal's own keyboard mode and
modes are given back on SIGTERM."""
import os
import pty
import select
import signal
import sys
import termios
import time

from checks import check, finish

program = sys.argv[1]

pid, master = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-kitty"
    os.execv(program, [program])

output = b""


def readfor(seconds, until=None):
    """Collects output for a while, or until the bytes `until` have appeared."""
    global output
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if until is not None and until in output:
            return True
        ready, _, _ = select.select([master], [], [], 0.02)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            output += chunk
    return until is None or until in output


before = termios.tcgetattr(master)
check(readfor(10, b"What number you want"), "first question shown")
os.write(master, b"100.5001 1 0\n")
check(readfor(10, b"\x1b[?u"), "protocol queried")
os.write(master, b"\x1b[?0u\x1b[?62c")
check(readfor(10, b"\x1b[>2u"), "release events switched on")
check(readfor(10, "24÷1".encode()), "first page filled")

# Held without repeats: a terminal that only reports presses would count it
# released after 50 ms and move one page, but here the release has not come
# yet, so the pages go on (waited for, not timed: a loaded machine is slow).
os.write(master, b"\x1b[B")
check(readfor(5, "64÷1".encode()), "page moved on while the key was held")
os.write(master, b"\x1b[1;1:3B")


def quiet(seconds, within):
    """Reads until nothing has come for `seconds`, for at most `within`."""
    deadline = time.monotonic() + within
    while time.monotonic() < deadline:
        mark = len(output)
        readfor(seconds)
        if len(output) == mark:
            return True
    return False


check(quiet(0.5, 5), "nothing written after the release")
mark = len(output)

os.kill(pid, signal.SIGTERM)
readfor(5)
_, status = os.waitpid(pid, 0)
check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM, "ended by SIGTERM")
tail = output[mark:]
check(b"\x1b[<u" in tail and b"\x1b[?1049l" in tail, "keyboard mode popped and main screen back")
check(tail.find(b"\x1b[<u") < tail.find(b"\x1b[?1049l"), "keyboard mode popped on the alternate screen")
try:
    check(termios.tcgetattr(master) == before, "terminal modes as before")
except termios.error:
    pass  # the pseudo-terminal is gone with its last user
finish("keyboard protocol")
