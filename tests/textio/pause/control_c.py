#!/usr/bin/env python3
"""A real Ctrl-C at the pause: the program started through LAUNCHER (wine),
waiting for a reply on a terminal, gets the interrupt a terminal sends; its
handler, on the thread the system gives it, ends the run with failure 200.
(Wine turns the interrupt into the console event only for a program whose
standard input is a terminal.) The same interrupt while a command from the
pause runs (`set /p X=`, which waits for a line) is left to the command: the
run goes on once the command and the pause have their lines.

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


MESSAGE = b"too many iterations in jacobi\n"


def start(launcher, probe, scratch):
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    terminal, reply_end = pty.openpty()
    child = subprocess.Popen(launcher + [probe], cwd=scratch, stdin=reply_end,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True)
    os.close(reply_end)
    return child, terminal


def read_until(child, out, count):
    """Standard output until it holds the pause message `count` times."""
    deadline = time.monotonic() + 60
    while out.count(MESSAGE) < count and time.monotonic() < deadline:
        ready, _, _ = select.select([child.stdout], [], [], 1)
        if ready:
            piece = os.read(child.stdout.fileno(), 4096)
            if not piece:
                break
            out += piece
    return out


def interrupt_during_command(launcher, probe, scratch, problems):
    child, terminal = start(launcher, probe, scratch)
    out = read_until(child, b"", 1)
    if MESSAGE not in out:
        problems.append("command: no pause message: %r" % out)
    time.sleep(2)  # wine's console drops what is typed before the read begins
    os.write(terminal, b"set /p X=\r")
    time.sleep(3)  # cmd is waiting for its line
    child.send_signal(signal.SIGINT)
    time.sleep(2)
    if child.poll() is not None:
        problems.append("command: the interrupt ended the run (status %s)" % child.returncode)
        os.write(terminal, b"\r")  # the command's line, for a command left waiting
    else:
        os.write(terminal, b"\r")  # the command's line
        out = read_until(child, out, 2)
        time.sleep(2)
        os.write(terminal, b"\r")  # the pause's: go on
    try:
        rest, err = child.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        # The whole session: a command still waiting would keep the pipes open.
        os.killpg(child.pid, signal.SIGKILL)
        try:
            rest, err = child.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            rest, err = b"", b""
        problems.append("command: still running a minute after the replies")
    os.close(terminal)
    if child.returncode != 0:
        problems.append("command: exit status %s, want 0: %r" % (child.returncode, err[:200]))
    report = open(os.path.join(scratch, "RESULTS.DAT"), "rb").read()
    if report != b"before the pause\r\nafter the pause\r\n":
        problems.append("command: report %r" % report)


def main():
    probe, scratch = os.path.abspath(sys.argv[1]), sys.argv[2]
    launcher = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
    child, terminal = start(launcher, probe, scratch)
    out = read_until(child, b"", 1)
    problems = []
    if MESSAGE not in out:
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
    interrupt_during_command(launcher, probe, scratch + "-command", problems)
    for problem in problems:
        print(problem)
    if not problems:
        print("control-C: exit status 200, diagnostic and trace, the report's first record kept;"
              " during a command: left to the command, the run went on")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
