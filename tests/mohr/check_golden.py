#!/usr/bin/env python3
"""The companion's golden outputs: for each folder of GOLDEN_DIR, its table,
its --json document and its MOHR.SVG compared byte for byte with the folder's
table.txt, json.txt and MOHR.SVG; and the sense of every principal direction
the companion gives compared with the direction the report (RESULTS.DAT of
the main program, run on the same input) prints for it.

Usage: check_golden.py MOHR_EXE MAIN_EXE SCRATCH_DIR GOLDEN_DIR EXAMPLES_DIR [--update]

A golden folder holds its input DATOS.DAT, or none when it is named after a
folder of EXAMPLES_DIR, whose input it takes. --update writes the three
files afresh from the program (scripts/update-mohr-golden), for a change of
the outputs made on purpose; the directions are checked all the same.
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys

LAUNCHER = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
OUTPUTS = ("table.txt", "json.txt", "MOHR.SVG")


def first_difference(got, want):
    got_lines, want_lines = got.split(b"\n"), want.split(b"\n")
    for number, (g, w) in enumerate(zip(got_lines, want_lines), 1):
        if g != w:
            return "line %d: %r, want %r" % (number, g[:160], w[:160])
    return "%d lines, want %d" % (len(got_lines), len(want_lines))


def report_directions(results):
    """Per pass, the report's three principal directions from their angles."""
    passes, current = [], []
    for line in results.decode("latin-1").splitlines():
        number = r"([-+0-9.EeNaIinfty*]+)"
        m = re.search(r"EN LA DIRECCION\s+%s\s+%s\s+%s\s*$" % (number, number, number), line)
        if not m:
            continue
        try:
            angles = [float(a) for a in m.groups()]
            current.append([math.cos(math.radians(a)) for a in angles])
        except ValueError:  # NaN or a field of stars
            current.append(None)
        if len(current) == 3:
            passes.append(current)
            current = []
    return passes


def check_senses(where, document, results):
    """Each defined direction of the companion points the report's way: their
    dot product is positive wherever it is not near zero (the report's
    direction then lies across the exact one: no sense to compare)."""
    problems = []
    passes = report_directions(results)
    panels = json.loads(document)["panels"]
    if len(passes) < len(panels):
        return ["%s: %d principal sections in RESULTS.DAT for %d panels"
                % (where, len(passes), len(panels))], 0
    compared = 0
    for index, panel in enumerate(panels):
        rows = {row["key"]: row["value"] for row in panel["rows"]}
        for k in range(3):
            mine, theirs = rows.get("P%d_direction" % (k + 1)), passes[index][k]
            if mine is None or theirs is None or not all(math.isfinite(v) for v in theirs):
                continue
            dot = sum(a * b for a, b in zip(mine, theirs))
            if dot < -0.01:
                problems.append("%s panel %d: P%d's direction %r points away from the report's %r"
                                % (where, index + 1, k + 1, mine, theirs))
            compared += dot > 0.01
    return problems, compared


def run(command, folder):
    done = subprocess.run(LAUNCHER + command, cwd=folder, capture_output=True,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout


def main():
    mohr, main_exe, scratch, golden, examples = sys.argv[1:6]
    mohr, main_exe = os.path.abspath(mohr), os.path.abspath(main_exe)  # run in other folders
    update = "--update" in sys.argv[6:]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    problems, compared, folders = [], 0, 0
    for name in sorted(os.listdir(golden)):
        expected = os.path.join(golden, name)
        if not os.path.isdir(expected):
            continue
        source = os.path.join(expected, "DATOS.DAT")
        if not os.path.isfile(source):
            source = os.path.join(examples, name, "DATOS.DAT")
        if not os.path.isfile(source):
            problems.append("%s: no DATOS.DAT, here or in %s" % (name, examples))
            continue
        folders += 1
        work = os.path.join(scratch, name)
        os.makedirs(work)
        shutil.copy(source, work)
        status, table = run([mohr], work)
        status_json, document = run([mohr, "--json"], work)
        status_main, _ = run([main_exe], work)
        if status or status_json or status_main:
            problems.append("%s: exit status %d (table), %d (--json), %d (the main program)"
                            % (name, status, status_json, status_main))
            continue
        with open(os.path.join(work, "MOHR.SVG"), "rb") as f:
            picture = f.read()
        for file_name, got in zip(OUTPUTS, (table, document, picture)):
            path = os.path.join(expected, file_name)
            if update:
                with open(path, "wb") as f:
                    f.write(got)
                continue
            if not os.path.isfile(path):
                problems.append("%s: no %s (scripts/update-mohr-golden writes it)"
                                % (name, file_name))
                continue
            with open(path, "rb") as f:
                want = f.read()
            if got != want:
                problems.append("%s: %s differs at %s" % (name, file_name,
                                                          first_difference(got, want)))
        with open(os.path.join(work, "RESULTS.DAT"), "rb") as f:
            results = f.read()
        found, senses = check_senses(name, document, results)
        problems.extend(found)
        compared += senses
    for message in problems:
        print(message)
    print("%d golden folders%s, %d directions' senses compared with the report's, %d problems"
          % (folders, " written" if update else "", compared, len(problems)))
    return 1 if problems or folders == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
