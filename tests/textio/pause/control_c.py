#!/usr/bin/env python3
"""A real Ctrl-C at the pause: the program started through LAUNCHER (wine),
waiting for a reply on a terminal, gets the interrupt a terminal sends; its
handler, on the thread the system gives it, ends the run with failure 200.
(Wine turns the interrupt into the console event only for a program whose
standard input is a terminal.)

    control_c.py PROBE SCRATCH      (TENSORSTATE_LAUNCHER: the words before PROBE)
"""
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import time

HEADER = ("Image              PC                Routine            Line        Source"
          "             ")


def main():
    probe, scratch = os.path.abspath(sys.argv[1]), sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    launcher = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
    terminal, reply_end = pty.openpty()
    child = subprocess.Popen(launcher + [probe], cwd=scratch, stdin=reply_end,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True)
    os.close(reply_end)
    out = b""
    deadline = time.monotonic() + 60
    while b"too many iterations in jacobi\n" not in out and time.monotonic() < deadline:
        ready, _, _ = select.select([child.stdout], [], [], 1)
        if ready:
            piece = os.read(child.stdout.fileno(), 4096)
            if not piece:
                break
            out += piece
    problems = []
    if b"too many iterations in jacobi\n" not in out:
        problems.append("no pause message: %r" % out)
    child.send_signal(signal.SIGINT)
    try:
        rest, err = child.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        child.kill()
        rest, err = child.communicate()
        problems.append("still running a minute after the interrupt")
    out += rest
    os.close(terminal)
    lines = err.decode("latin-1").split("\n")
    if child.returncode != 200:
        problems.append("exit status %s, want 200" % child.returncode)
    if lines[0] != "textio: error (200): program aborting due to control-C event":
        problems.append("diagnostic %r" % lines[0])
    if len(lines) < 2 or lines[1] != HEADER:
        problems.append("no stack trace header after the diagnostic: %r" % err[:300])
    if out != b"too many iterations in jacobi\n":
        problems.append("standard output %r" % out)
    report = open(os.path.join(scratch, "RESULTS.DAT"), "rb").read()
    if report != b"before the pause\r\n":
        problems.append("report %r" % report)
    for problem in problems:
        print(problem)
    if not problems:
        print("control-C: exit status 200, diagnostic and trace, the report's first record kept")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
