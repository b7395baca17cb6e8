#!/usr/bin/env python3
"""The program on a bare pseudo-terminal, its bytes read as they are written:
the colour sequences it draws with under each colour environment, its end on
SIGTERM when the terminal's reader has stopped reading, and the terminal's
answers to its queries, late at that end, kept from the shell."""
import os
import pty
import re
import select
import signal
import sys
import time

from checks import check, finish

program = sys.argv[1]
sgr = re.compile(rb"\x1b\[[0-9;:]*m")
sixteen = b"\x1b[0;93;40m"  # bright yellow on black
truecolour = b"\x1b[38;2;255;255;0;48;2;0;0;0m"


def start(environment, command=None):
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        for name in ("COLORTERM", "NO_COLOR"):
            os.environ.pop(name, None)
        os.environ.update(environment)
        if command:
            os.execv("/bin/sh", ["sh", "-c", command, program])
        os.execv(program, [program])
    return pid, master


def readuntil(master, until, seconds):
    output = b""
    deadline = time.monotonic() + seconds
    while until not in output and time.monotonic() < deadline:
        if select.select([master], [], [], 0.05)[0]:
            try:
                output += os.read(master, 65536)
            except OSError:
                break
    return output


def endsby(pid, wanted, seconds):
    """Whether the program ends by the signal within the time; killed if not."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.WIFSIGNALED(status) and os.WTERMSIG(status) == wanted
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return False


# environment | a sequence the table is drawn with (None: no colour at all)
colourcases = [
    ({}, sixteen),
    ({"COLORTERM": "truecolor"}, truecolour),
    ({"COLORTERM": "TrueColor"}, truecolour),
    ({"COLORTERM": "24BIT"}, truecolour),
    ({"NO_COLOR": "1"}, None),
    ({"NO_COLOR": ""}, sixteen),
]
for environment, drawnwith in colourcases:
    pid, master = start(environment)
    output = readuntil(master, b"What number you want", 10)
    os.write(master, b"3.14159 1 0\n")
    output += readuntil(master, b"Original number: 3.14159", 10)
    check(b"Original number: 3.14159" in output, "%s: table drawn" % environment)
    os.write(master, b"\x1b[?62c")  # the queries answered, so that the end need not wait for it
    if drawnwith is None:
        check(not sgr.search(output), "%s: no colour sequence" % environment)
    else:
        check(drawnwith in output, "%s: drawn with %r" % (environment, drawnwith))
    os.kill(pid, signal.SIGTERM)
    readuntil(master, b"\x1b[?1049l", 5)
    check(endsby(pid, signal.SIGTERM, 5), "%s: ended by SIGTERM" % environment)
    os.close(master)

# A reader that stops right after the first question: the table's frames fill
# the terminal's buffer, and the program must still end at once on SIGTERM.
pid, master = start({})
readuntil(master, b"What number you want", 10)
os.write(master, b"3.14159 1 0\n")
time.sleep(1)
os.kill(pid, signal.SIGTERM)
check(endsby(pid, signal.SIGTERM, 3), "reader stopped: ended by SIGTERM within 3 s")
os.close(master)

# SIGTERM right after the queries, their answers 120 ms later: the program
# reads and drops them before it hands the terminal back, so that the shell
# reading the terminal next finds nothing of them.
shell, master = start({}, '"$0" 3.14159 1 0 & echo "pid $!"; wait; echo ended; read -r left; echo "left[$left]"')
output = readuntil(master, b"\x1b[c", 10)
check(b"\x1b[c" in output, "queried")
os.kill(int(re.search(rb"pid (\d+)", output).group(1)), signal.SIGTERM)
readuntil(master, b"no such output", 0.12)  # read meanwhile: the hand-back's writes never wait
os.write(master, b"\x1b[?62c")
output = readuntil(master, b"ended", 5)
os.write(master, b"\n")
output += readuntil(master, b"]", 5)
check(b"left[]" in output, "late answers dropped, not left for the shell: %r" % output[-40:])
os.waitpid(shell, 0)
os.close(master)

finish("bare terminal")
