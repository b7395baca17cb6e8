#!/usr/bin/env python3
"""The program started as a background job of an interactive shell on a bare
pseudo-terminal, its bytes read as they are written: until it is brought to
the foreground it writes nothing to the terminal (no mode, no screen switch,
no query, whose answer would reach the shell) and waits, stopped; in the
foreground it draws the table and asks its queries."""
import os
import pty
import re
import select
import signal
import sys
import time

from checks import check, finish

program = sys.argv[1]

pid, master = pty.fork()
if pid == 0:
    os.environ.update({"TERM": "xterm", "PS1": "$ ", "HISTFILE": "/dev/null"})
    os.execv("/bin/bash", ["bash", "--norc", "--noprofile", "-i"])

output = b""


def readuntil(pattern, seconds, since=0):
    """Collects output until what came from since on matches the pattern
    (None: for the whole time); the match, if any."""
    global output
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if pattern is not None and re.search(pattern, output[since:]):
            break
        if select.select([master], [], [], 0.02)[0]:
            try:
                output += os.read(master, 65536)
            except OSError:
                break
    return re.search(pattern, output[since:]) if pattern is not None else None


def stopped(job):
    with open("/proc/%d/stat" % job) as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


terminalsequences = [b"\x1b[?1049h", b"\x1b[?25l", b"\x1b[c", b"\x1b[?u", b"\x1b[1;30r"]


def startjob():
    """The program started in the background; its process id, and where its output begins."""
    mark = len(output)
    os.write(master, ("'%s' 3.14159 1 0 & echo job=$!\n" % program).encode())
    started = readuntil(rb"job=(\d+)\r\n", 10, mark)
    check(started, "started")
    job = int(started.group(1))
    readuntil(None, 1)
    check(stopped(job), "in the background: waits, stopped")
    return job, mark


def nothingwritten(since, what):
    for sequence in terminalsequences:
        check(sequence not in output[since:], "%s: %r written" % (what, sequence))


check(readuntil(rb"\$ ", 10), "shell prompt")


# Ended while it waits: nothing was written, so nothing can come back.
job, mark = startjob()
# (A wait for a job the shell knows as stopped would not wait.)
os.write(master, b"kill %1; while kill -0 %1 2>/dev/null; do sleep 0.05; done\n")
check(readuntil(rb"Terminated", 5, mark), "kill %1: ended by SIGTERM")
readuntil(None, 0.3)
nothingwritten(mark, "started in the background, then kill %1")

# Brought to the foreground: drawn, and only then queried.
job, mark = startjob()
nothingwritten(mark, "in the background")
mark = len(output)
os.write(master, b"fg\n")
check(readuntil(rb"Original number: 3\.14159", 10, mark), "in the foreground: the table drawn")
check(readuntil(rb"\x1b\[\?u\x1b\[c", 5, mark), "in the foreground: the queries asked")
os.write(master, b"\x1b[?62c")
mark = len(output)
os.kill(job, signal.SIGTERM)
check(readuntil(rb"(?s)\x1b\[\?1049l.*\$ ", 5, mark), "SIGTERM: the main screen back, then the shell's prompt")
os.write(master, b"echo status=$?\n")
check(readuntil(rb"status=143", 5, mark), "SIGTERM: ended by it")

for process in (job, pid):
    try:
        os.kill(process, signal.SIGKILL)  # at the end of a failed check, left running or stopped
    except ProcessLookupError:
        pass
os.waitpid(pid, 0)
os.close(master)
finish("background job")
