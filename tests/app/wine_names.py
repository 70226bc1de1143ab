#!/usr/bin/env python3
"""The Windows programs with every name Windows has and on a console, under
wine: folders outside the ANSI code page (1252 here) and longer than 260
characters, as the companion's argument, as the current folder and as the
folder the program is installed in; the diagnostic's bytes for such names,
redirected and on a console; the companion's table on a console and
redirected; its usage for /? and -h; standard output's name.

    wine_names.py PROGRAM COMPANION EXAMPLES    (TENSORSTATE_LAUNCHER: the words before a program)

A console is a pseudo-terminal on the host: wine gives a program whose
standard handles are a terminal a console of its own, and shows what reaches
that console on the terminal in UTF-8. Text written to it as bytes goes
through the console's OEM code page (437): UTF-8 "²" would show as "┬▓".
"""
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios

HEADER = ("Image              PC                Routine            Line        Source"
          "             ")
# Outside the code page, with look-alikes in it (best fit: L, z, O); 応力 has none.
UNSPELLED = "Łódź Ωmega 応力"
UNSPELLED_ANSI = b"?\xf3d? ?mega ??"
# Inside the code page, but other letters in the console's OEM code page.
ACCENTED = "Diseño ménsula"
ACCENTED_ANSI = b"Dise\xf1o m\xe9nsula"

launcher = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
# wine reads the host's command line and names in the locale's encoding.
environment = dict(os.environ, LC_ALL="C.UTF-8")
problems = []


# The companion's usage lines.
USAGE_FIRST = b"Usage: tensorstate-mohr [--json] [--plane xy|yz|zx] [--yield S] [--strengths St,Sc]"
USAGE_SECOND = b"                        [--basis X1,X2,X3,Y1,Y2,Y3] [--elastic A=a,B=b] [FOLDER]"

def windows(path):
    return "Z:" + path.replace("/", "\\")


def run(argv, folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE):
    return subprocess.run(launcher + argv, cwd=folder, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=environment, timeout=120)


def run_on_console(argv, folder, stderr_too=False):
    """Runs with standard input and output (and error) on a pseudo-terminal:
    what it showed, as text without the terminal's escape sequences, and the
    exit status."""
    leader, follower = pty.openpty()
    # Wide enough that no line of the table wraps.
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 60, 200, 0, 0))
    child = subprocess.Popen(launcher + argv, cwd=folder, stdin=follower, stdout=follower,
                             stderr=follower if stderr_too else subprocess.DEVNULL,
                             env=environment)
    os.close(follower)
    shown = b""
    while True:
        ready, _, _ = select.select([leader], [], [], 60)
        if not ready:
            break
        try:
            piece = os.read(leader, 65536)
        except OSError:  # the terminal's last user is gone
            break
        if not piece:
            break
        shown += piece
    os.close(leader)
    status = child.wait(timeout=60)
    text = shown.decode("utf-8", errors="replace")
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "", text).replace("\r", ""), status


def expect(what, condition, detail=""):
    if not condition:
        problems.append("%s%s" % (what, (": " + detail) if detail else ""))


def first_line(done):
    return done.stderr.split(b"\n")[0]


def deep_folder(base, total):
    """A folder under `base` whose full Windows path is longer than `total`."""
    path = base
    letter = 0
    while len(windows(path)) <= total:
        path = os.path.join(path, chr(ord("a") + letter) * 100)
        letter += 1
    os.makedirs(path)
    return path


def companion_folders(companion, examples, scratch):
    stress = open(os.path.join(examples, "stress-only", "DATOS.DAT"), "rb").read()
    strain = open(os.path.join(examples, "strain-only", "DATOS.DAT"), "rb").read()

    # A folder outside the code page with its look-alike beside it: the one
    # named is drawn, the other left alone.
    named = os.path.join(scratch, "Ωmega")
    look_alike = os.path.join(scratch, "Omega")
    for folder, datos in ((named, stress), (look_alike, strain)):
        os.mkdir(folder)
        open(os.path.join(folder, "DATOS.DAT"), "wb").write(datos)
    in_place = run([companion], named)  # started in the folder itself
    expect("companion in Ωmega: status", in_place.returncode == 0, repr(in_place.stderr[:300]))
    os.remove(os.path.join(named, "MOHR.SVG"))
    done = run([companion, windows(named)], scratch)
    expect("companion Ωmega: status", done.returncode == 0, repr(done.stderr[:300]))
    expect("companion Ωmega: the table of Ωmega's input", done.stdout == in_place.stdout,
           repr(done.stdout[:120]))
    expect("companion Ωmega: MOHR.SVG in Ωmega", os.path.exists(os.path.join(named, "MOHR.SVG")))
    expect("companion Ωmega: nothing in Omega beside it",
           not os.path.exists(os.path.join(look_alike, "MOHR.SVG")))

    # Outside the code page with no look-alike; longer than 260 characters,
    # also with \\?\ before it.
    unspelled = os.path.join(scratch, UNSPELLED)
    deep = deep_folder(scratch, 300)
    for folder in (unspelled, deep):
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, "DATOS.DAT"), "wb").write(stress)
    for what, folder, argument in (("outside the code page", unspelled, windows(unspelled)),
                                   ("over 260 characters", deep, windows(deep)),
                                   ("over 260 characters, \\\\?\\", deep,
                                    "\\\\?\\" + windows(deep))):
        svg = os.path.join(folder, "MOHR.SVG")
        if os.path.exists(svg):
            os.remove(svg)
        done = run([companion, argument], scratch)
        expect("companion, a folder %s: status" % what, done.returncode == 0,
               repr(done.stderr[:300]))
        expect("companion, a folder %s: the table" % what, done.stdout == in_place.stdout)
        expect("companion, a folder %s: MOHR.SVG there" % what, os.path.exists(svg))

    # A missing folder outside the code page: named with "?" for what the
    # code page cannot spell, never a look-alike.
    missing = os.path.join(scratch, UNSPELLED, "missing")
    done = run([companion, windows(missing)], scratch)
    want = (b"tensorstate-mohr: no such folder: " + windows(scratch).encode() + b"\\" +
            UNSPELLED_ANSI + b"\\missing\n")
    expect("companion, a missing folder: status 2", done.returncode == 2, str(done.returncode))
    expect("companion, a missing folder: the message", first_line(done) + b"\n" == want,
           "%r, want %r" % (first_line(done), want))
    expect("companion, a missing folder: the usage lines",
           done.stderr.split(b"\n")[1:] == [USAGE_FIRST, USAGE_SECOND, b""], repr(done.stderr))

    # The table on a console shows its characters; redirected it is UTF-8.
    shown, status = run_on_console([companion], named)
    expect("companion on a console: status", status == 0, str(status))
    expect("companion on a console: MPa² shown", "MPa²" in shown, repr(shown[:400]))
    expect("companion on a console: no UTF-8 bytes shown as OEM characters", "┬▓" not in shown)
    expect("companion redirected: the table in UTF-8", b"MPa\xc2\xb2" in in_place.stdout,
           repr(in_place.stdout[:400]))
    table = in_place.stdout.decode("utf-8")
    expect("companion on a console: the table's lines as redirected",
           [line.rstrip() for line in table.split("\n")[:12]] ==
           [line.rstrip() for line in shown.split("\n")[:12]],
           "%r against %r" % (shown[:300], table[:300]))

    # The system's way to ask for the usage, and the other one.
    for asking in ("/?", "-h"):
        done = run([companion, asking], scratch)
        expect("companion %s: status 0" % asking, done.returncode == 0, repr(done.stderr))
        expect("companion %s: the usage" % asking,
               done.stdout.startswith(USAGE_FIRST + b"\n" + USAGE_SECOND + b"\n"),
               repr(done.stdout[:100]))

    # Standard output named as Windows names it.
    with open("/dev/full", "wb") as full:
        done = run([companion], named, stdout=full)
    expect("companion on a full standard output: status 38", done.returncode == 38,
           repr(done.stderr[:300]))
    expect("companion on a full standard output: CONOUT$",
           first_line(done) == b"textio: severe (38): error during write, unit 4, file CONOUT$",
           repr(first_line(done)))


def program_folders(program, scratch):
    # The current folder outside the code page: its name spelled with "?".
    unspelled = os.path.join(scratch, UNSPELLED)
    os.makedirs(unspelled, exist_ok=True)
    done = run([program], unspelled)
    want = (b"textio: severe (29): file not found, unit 1, file " + windows(scratch).encode() +
            b"\\" + UNSPELLED_ANSI + b"\\DATOS.DAT")
    expect("program in %s: status 29" % UNSPELLED, done.returncode == 29, str(done.returncode))
    expect("program in %s: the diagnostic's bytes" % UNSPELLED, first_line(done) == want,
           "%r, want %r" % (first_line(done), want))

    # Accented names of the code page: bytes of the code page redirected, the
    # letters themselves on a console.
    accented = os.path.join(scratch, ACCENTED)
    os.mkdir(accented)
    done = run([program], accented)
    expect("program in %s, redirected: the code page's bytes" % ACCENTED,
           first_line(done).endswith(b"\\" + ACCENTED_ANSI + b"\\DATOS.DAT"),
           repr(first_line(done)))
    shown, status = run_on_console([program], accented, stderr_too=True)
    expect("program in %s on a console: status 29" % ACCENTED, status == 29, str(status))
    expect("program in %s on a console: its letters" % ACCENTED,
           "\\" + ACCENTED + "\\DATOS.DAT" in shown, repr(shown[:300]))

    # Installed in a folder outside the code page, and deeper than 260
    # characters: every frame still names its module, the program's frames
    # their routines.
    empty = os.path.join(scratch, "empty")
    os.mkdir(empty)
    for what, home in (("outside the code page", os.path.join(scratch, UNSPELLED, "bin")),
                       ("deeper than 260 characters", deep_folder(scratch, 270))):
        os.makedirs(home, exist_ok=True)
        installed = os.path.join(home, os.path.basename(program))
        shutil.copy(program, installed)
        done = run([installed], empty)
        lines = done.stderr.decode("latin-1").split("\n")
        frames = [line for line in lines[2:] if line]
        expect("program installed %s: status 29" % what, done.returncode == 29,
               repr(done.stderr[:300]))
        expect("program installed %s: the trace's header" % what,
               len(lines) > 1 and lines[1] == HEADER, repr(lines[:2]))
        expect("program installed %s: frames" % what, len(frames) >= 3, repr(frames))
        expect("program installed %s: every frame names its module" % what,
               all(not line.startswith("Unknown ") for line in frames), "\n".join(frames))
        expect("program installed %s: the first frame is the program's reportFailure" % what,
               bool(frames) and frames[0].startswith("tensorstate.exe ") and
               "reportFailure" in frames[0], repr(frames[:1]))


def main():
    program, companion, examples = (os.path.abspath(a) for a in sys.argv[1:4])
    with tempfile.TemporaryDirectory(prefix="wine-names-") as scratch:
        os.mkdir(os.path.join(scratch, "companion"))
        os.mkdir(os.path.join(scratch, "program"))
        companion_folders(companion, examples, os.path.join(scratch, "companion"))
        program_folders(program, os.path.join(scratch, "program"))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
