#!/usr/bin/env python3
"""The Windows programs on files that only the host can set up for them:
RESULTS.DAT a link to /dev/full (wine's Z:\\dev\\full, a full disk), a
read-only RESULTS.DAT for a user who is not root (as root under wine the
read-only attribute does not keep a file from being written), RESULTS.DAT a
hard or symbolic link to DATOS.DAT, DATOS.DAT a FIFO (whose writer's leaving
is the end of the input, not a read error), and files that another program
(HOLDER) holds open with a sharing of its own: DATOS.DAT or RESULTS.DAT for
reading, sharing reading only (a second run, a viewer), MOHR.SVG for reading,
sharing everything (a viewer that still refuses the replace).

    wine_files.py PROGRAM EXAMPLE_DATOS COMPANION HOLDER
        (TENSORSTATE_LAUNCHER: the words before each program)

The read-only row needs root (to start wine as user 65534 in a prefix of its
own) and setpriv; without them it is left out, and said so.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading

HEADER = ("Image              PC                Routine            Line        Source"
          "             ")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def check(what, done, folder, number, message, datos, problems, unit=2, name="RESULTS.DAT"):
    lines = done.stderr.decode("latin-1").split("\n")
    want = "textio: severe (%d): %s, unit %d, file %s" % (
        number, message, unit, windows_path(os.path.join(folder, name)))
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


def held(launcher, holder, access, sharing, path):
    """HOLDER with `path` open, once it says so; None if it could not."""
    helper = subprocess.Popen(launcher + [holder, access, sharing, windows_path(path)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    if helper.stdout.readline().strip() != b"held":
        helper.stdin.close()
        helper.wait(timeout=60)
        return None
    return helper


def release(helper):
    helper.stdin.close()
    helper.wait(timeout=60)


def run(launcher, program, folder):
    return subprocess.run(launcher + [program], cwd=folder, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=120)


def sharing_rows(launcher, program, companion, holder, example, datos, problems, ran):
    report = open(os.path.join(os.path.dirname(example), "RESULTS.DAT"), "rb").read()
    with tempfile.TemporaryDirectory(prefix="wine-files-") as plain:
        shutil.copy(example, os.path.join(plain, "DATOS.DAT"))
        table = run(launcher, companion, plain).stdout
        picture = open(os.path.join(plain, "MOHR.SVG"), "rb").read()

    def folder_with_input():
        folder = tempfile.mkdtemp(prefix="wine-files-")
        shutil.copy(example, os.path.join(folder, "DATOS.DAT"))
        return folder

    def good_run(what, done, folder, want_files):
        if done.returncode != 0:
            problems.append("%s: exit status %s, want 0: %r" % (what, done.returncode,
                                                                 done.stderr[:300]))
        for name, want in want_files.items():
            path = os.path.join(folder, name)
            got = open(path, "rb").read() if os.path.exists(path) else None
            if got != want:
                problems.append("%s: %s is not the run's %s" % (what, name, name))
        left = sorted(set(os.listdir(folder)) - set(want_files) - {"DATOS.DAT"})
        if left:
            problems.append("%s: left in the folder: %s" % (what, left))

    # A second program has DATOS.DAT open for reading, sharing reading only:
    # the run asks again for reading only.
    for name, prog, files in (("tensorstate", program, {"RESULTS.DAT": report}),
                              ("tensorstate-mohr", companion, {"MOHR.SVG": picture})):
        folder = folder_with_input()
        helper = held(launcher, holder, "r", "r", os.path.join(folder, "DATOS.DAT"))
        if helper is None:
            problems.append("the holder could not open DATOS.DAT")
            continue
        done = run(launcher, prog, folder)
        release(helper)
        what = "DATOS.DAT held for reading (%s)" % name
        good_run(what, done, folder, files)
        if name == "tensorstate-mohr" and done.stdout != table:
            problems.append("%s: the table differs" % what)
        ran.append("%s: %s" % (what, done.returncode))
        shutil.rmtree(folder)

    # A first run waits at its pause, holding both of its files: a second one
    # reads DATOS.DAT, and may not write the first one's report (47); the
    # companion beside it completes.
    folder = tempfile.mkdtemp(prefix="wine-files-")
    pausing = (b"r\nr\nr\nr\nr\n1\nr\nMPa\nr\n1 3E38 3E38\n3E38 1 3E38\n3E38 3E38 1\nr\n1 0 0\nr\n"
               b"0 0 1\n")
    with open(os.path.join(folder, "DATOS.DAT"), "wb") as f:
        f.write(pausing)
    first = subprocess.Popen(launcher + [program], cwd=folder, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if first.stdout.readline() != b"too many iterations in jacobi\n":
        problems.append("the first run did not pause")
    else:
        second = run(launcher, program, folder)
        beside = run(launcher, companion, folder)
        check("a second run beside one at its pause", second, folder, 47,
              "write to READONLY file", pausing, problems)
        if beside.returncode != 0:
            problems.append("the companion beside a run at its pause: exit status %s: %r" % (
                beside.returncode, beside.stderr[:300]))
        ran.append("second run: %s, companion: %s" % (second.returncode, beside.returncode))
    first.stdin.write(b"\n")
    first.stdin.close()
    if first.wait(timeout=120) != 0:
        problems.append("the first run ended with %s" % first.returncode)
    shutil.rmtree(folder)

    # RESULTS.DAT held that way may be read, not written: 47, as read-only.
    folder = folder_with_input()
    old = b"an old report\r\n"
    with open(os.path.join(folder, "RESULTS.DAT"), "wb") as f:
        f.write(old)
    helper = held(launcher, holder, "r", "r", os.path.join(folder, "RESULTS.DAT"))
    if helper is None:
        problems.append("the holder could not open RESULTS.DAT")
    else:
        done = run(launcher, program, folder)
        release(helper)
        check("RESULTS.DAT held for reading", done, folder, 47, "write to READONLY file", datos,
              problems)
        if open(os.path.join(folder, "RESULTS.DAT"), "rb").read() != old:
            problems.append("RESULTS.DAT held for reading: the old report changed")
        ran.append("RESULTS.DAT held for reading: %s" % done.returncode)
    shutil.rmtree(folder)

    # RESULTS.DAT a link to DATOS.DAT: known as the input before the sharing
    # of the input's own opening can refuse it.
    for kind, make in (("hard", os.link), ("symbolic", os.symlink)):
        folder = folder_with_input()
        make(os.path.join(folder, "DATOS.DAT"), os.path.join(folder, "RESULTS.DAT"))
        done = run(launcher, program, folder)
        check("RESULTS.DAT a %s link to DATOS.DAT" % kind, done, folder, 30, "open failure",
              datos, problems)
        ran.append("%s link: %s" % (kind, done.returncode))
        shutil.rmtree(folder)

    # A viewer has MOHR.SVG open, sharing everything: the replace is refused
    # at the end, and the picture is written into the old file instead.
    folder = folder_with_input()
    with open(os.path.join(folder, "MOHR.SVG"), "wb") as f:
        f.write(b"<svg><!-- an older picture --></svg>\n")
    helper = held(launcher, holder, "r", "rwd", os.path.join(folder, "MOHR.SVG"))
    if helper is None:
        problems.append("the holder could not open MOHR.SVG")
    else:
        done = run(launcher, companion, folder)
        release(helper)
        good_run("MOHR.SVG held by a viewer", done, folder, {"MOHR.SVG": picture})
        if done.stdout != table:
            problems.append("MOHR.SVG held by a viewer: the table differs")
        ran.append("MOHR.SVG held by a viewer: %s" % done.returncode)
    shutil.rmtree(folder)


def main():
    program, example = os.path.abspath(sys.argv[1]), sys.argv[2]
    companion, holder = os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4])
    launcher = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
    datos = open(example, "rb").read()
    problems, ran = [], []

    sharing_rows(launcher, program, companion, holder, example, datos, problems, ran)

    with tempfile.TemporaryDirectory(prefix="wine-files-") as folder:
        shutil.copy(example, os.path.join(folder, "DATOS.DAT"))
        os.symlink("/dev/full", os.path.join(folder, "RESULTS.DAT"))
        done = subprocess.run(launcher + [program], cwd=folder, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=120)
        check("RESULTS.DAT on /dev/full", done, folder, 38, "error during write", datos,
              problems)
        ran.append("/dev/full: 38")

    with tempfile.TemporaryDirectory(prefix="wine-files-") as folder:
        fifo = os.path.join(folder, "DATOS.DAT")
        os.mkfifo(fifo)

        def give():
            try:
                with open(fifo, "wb") as f:
                    f.write(datos)
            except OSError:
                pass

        writer = threading.Thread(target=give)
        writer.start()
        done = run(launcher, program, folder)
        if writer.is_alive():  # never opened: let the writer go
            os.close(os.open(fifo, os.O_RDONLY | os.O_NONBLOCK))
        writer.join()
        reference = open(os.path.join(os.path.dirname(example), "RESULTS.DAT"), "rb").read()
        report = os.path.join(folder, "RESULTS.DAT")
        if done.returncode != 0:
            problems.append("DATOS.DAT a FIFO: exit status %s, want 0: %r"
                            % (done.returncode, done.stderr[:300]))
        elif not os.path.exists(report) or open(report, "rb").read() != reference:
            problems.append("DATOS.DAT a FIFO: not the example's report")
        ran.append("DATOS.DAT a FIFO: %s" % done.returncode)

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
