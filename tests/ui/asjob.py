#!/usr/bin/env python3
"""Runs the program as a shell job and keeps what the checks compare: its
process id, its exit status as the shell gives it, and `stty -g` before and
after it. The wrapper stops only once the program has stopped, so the shell
sees the job stopped (and writes its prompt) only after the program has handed
the terminal back. It lives through the signals the terminal sends the whole
group; the program gets the default actions, but for the signal named as the
third argument, which it gets ignored, as under nohup; the arguments after
that are the program's.
Usage: asjob.py DIRECTORY PROGRAM [SIGNAL [ARGUMENT...]]"""
import os
import signal
import subprocess
import sys

directory, program = sys.argv[1], sys.argv[2]
ignored = sys.argv[3] if len(sys.argv) > 3 else ""
arguments = sys.argv[4:]


def keep(name, text):
    with open(os.path.join(directory, name), "w") as f:
        f.write(text)


def stty():
    return subprocess.run(["stty", "-g"], capture_output=True, text=True).stdout


keep("before", stty())
for s in (signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1, signal.SIGTSTP,
          signal.SIGTTOU, signal.SIGTTIN):
    signal.signal(s, lambda *_: None)  # a handler, not SIG_IGN: exec gives the program the default
pid = os.fork()
if pid == 0:
    for s in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(s, signal.SIG_DFL)  # which Python ignores for itself
    if ignored:
        signal.signal(getattr(signal, "SIG" + ignored), signal.SIG_IGN)
    os.execv(program, [program] + arguments)
keep("pid", str(pid))
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        break
    os.kill(os.getpid(), signal.SIGSTOP)
keep("status", str(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)))
keep("after", stty())
