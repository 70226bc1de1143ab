#!/usr/bin/env python3
"""The Windows program's report on files that only the host can set up for
it: RESULTS.DAT a link to /dev/full (wine's Z:\\dev\\full, a full disk), and a
read-only RESULTS.DAT for a user who is not root (as root under wine the
read-only attribute does not keep a file from being written).

    wine_files.py PROGRAM EXAMPLE_DATOS     (TENSORSTATE_LAUNCHER: the words before PROGRAM)

The read-only row needs root (to start wine as user 65534 in a prefix of its
own) and setpriv; without them it is left out, and said so.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HEADER = ("Image              PC                Routine            Line        Source"
          "             ")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def check(what, done, folder, number, message, datos, problems):
    lines = done.stderr.decode("latin-1").split("\n")
    want = "textio: severe (%d): %s, unit 2, file %s" % (
        number, message, windows_path(os.path.join(folder, "RESULTS.DAT")))
    if done.returncode != number:
        problems.append("%s: exit status %s, want %d" % (what, done.returncode, number))
    if lines[0] != want:
        problems.append("%s: diagnostic %r, want %r" % (what, lines[0], want))
    if len(lines) < 2 or lines[1] != HEADER:
        problems.append("%s: no stack trace header after the diagnostic" % what)
    if done.stdout:
        problems.append("%s: standard output %r" % (what, done.stdout[:200]))
    if open(os.path.join(folder, "DATOS.DAT"), "rb").read() != datos:
        problems.append("%s: DATOS.DAT changed" % what)


def main():
    program, example = os.path.abspath(sys.argv[1]), sys.argv[2]
    launcher = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
    datos = open(example, "rb").read()
    problems, ran = [], []

    with tempfile.TemporaryDirectory(prefix="wine-files-") as folder:
        shutil.copy(example, os.path.join(folder, "DATOS.DAT"))
        os.symlink("/dev/full", os.path.join(folder, "RESULTS.DAT"))
        done = subprocess.run(launcher + [program], cwd=folder, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=120)
        check("RESULTS.DAT on /dev/full", done, folder, 38, "error during write", datos,
              problems)
        ran.append("/dev/full: 38")

    # Read-only for user 65534, with a wine prefix of that user's own.
    if os.geteuid() == 0 and shutil.which("setpriv"):
        with tempfile.TemporaryDirectory(prefix="wine-files-") as folder:
            os.chmod(folder, 0o777)
            home = os.path.join(folder, "home")
            os.mkdir(home)
            os.chown(home, 65534, 65534)
            shutil.copy(example, os.path.join(folder, "DATOS.DAT"))
            report = os.path.join(folder, "RESULTS.DAT")
            with open(report, "wb") as f:
                f.write(b"an old report\r\n")
            os.chmod(report, 0o444)
            env = dict(os.environ, HOME=home, WINEPREFIX=os.path.join(home, "prefix"))
            user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
            reach = subprocess.run(user + ["/bin/sh", "-c", 'test -r "$0"', program],
                                   capture_output=True)
            if reach.returncode == 0:
                subprocess.run(user + launcher + ["cmd", "/c", "exit"], env=env,
                               capture_output=True, timeout=300)
                done = subprocess.run(user + launcher + [program], cwd=folder, env=env,
                                      capture_output=True, stdin=subprocess.DEVNULL,
                                      timeout=120)
                subprocess.run(user + ["wineserver", "-k"], env=env, capture_output=True)
                check("read-only RESULTS.DAT", done, folder, 47, "write to READONLY file", datos,
                      problems)
                if open(report, "rb").read() != b"an old report\r\n":
                    problems.append("read-only RESULTS.DAT: the old report changed")
                ran.append("read-only: 47")
            else:
                print("user 65534 cannot reach %s: no read-only row" % program)

    for problem in problems:
        print(problem)
    if not problems:
        print("; ".join(ran))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
