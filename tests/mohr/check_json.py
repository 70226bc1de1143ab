#!/usr/bin/env python3
"""tensorstate-mohr --json against its table, over the first inputs of the
corpus (tests/mohr/corpus.py), parsed with Python's json module, without
options and with the options of corpus.option_args.

    check_json.py MOHR_EXE SCRATCH_DIR [COUNT]     (default 400)

For every panel and row: the same label, unit and values (compared as
single-precision floats: the table may write them in another notation), the
report's value where the table shows one; an undefined value is null where
the table writes "undefined"; a flag ("! ...") is the row's "flag"; numbers
that are not finite come as the strings "NaN", "Infinity", "-Infinity" and
never as bare words; the
panel's tensor, name, units and convergence agree with the table's title.
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402

LAUNCHER = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
WORDS = {"NaN": math.nan, "Infinity": math.inf, "-Infinity": -math.inf}


def bare_constant(name):
    raise ValueError("a bare %s" % name)


def bits(text_or_number):
    if isinstance(text_or_number, str):
        value = WORDS[text_or_number] if text_or_number in WORDS else float(text_or_number)
    else:
        value = float(text_or_number)
    return struct.unpack("I", struct.pack("f", value))[0] if not math.isnan(value) else "nan"


def table_panels(text):
    panels = []
    for line in text.splitlines():
        if not line:
            continue
        if not line.startswith(" "):
            panels.append({"title": line, "lines": [], "converged": True, "finite": True})
        elif "did not converge" in line:
            panels[-1]["converged"] = False
        elif "is not a finite number" in line:
            panels[-1]["finite"] = False
        elif not line.lstrip().startswith(("*", "!")):
            panels[-1]["lines"].append(line)
    return panels


def compare(where, document, table, problems):
    if len(document["panels"]) != len(table):
        problems.append("%s: %d JSON panels, %d in the table" % (where, len(document["panels"]), len(table)))
        return
    for index, (panel, rows) in enumerate(zip(document["panels"], table)):
        at = "%s panel %d" % (where, index + 1)
        title = panel["name"] + (" (%s)" % panel["units"] if panel["tensor"] == "stress" else " (no units)")
        if title != rows["title"]:
            problems.append("%s: title %r, JSON gives %r" % (at, rows["title"], title))
        if panel["finite"] != rows["finite"]:
            problems.append("%s: finiteness differs" % at)
        # A tensor that is not finite is named as the cause, not the solver.
        if panel["finite"] and panel["converged"] != rows["converged"]:
            problems.append("%s: convergence differs" % at)
        if len(panel["rows"]) != len(rows["lines"]):
            problems.append("%s: %d JSON rows, %d table rows" % (at, len(panel["rows"]), len(rows["lines"])))
            continue
        for row, line in zip(panel["rows"], rows["lines"]):
            label = line.strip().split("  ")[0]
            if label != row["label"]:
                problems.append("%s: table label %r, JSON %r" % (at, label, row["label"]))
                continue
            rest = line.strip()[len(label):]
            flag = None
            if "  ! " in rest:
                rest, flag = rest.split("  ! ", 1)
                flag = flag.split("  * report: ")[0]
                if "  * report: " in line:
                    rest += "  * report: " + line.split("  * report: ")[1]
            report = None
            if "* report: " in rest:
                rest, report = rest.split("* report: ")
            elif "* the report's choice: " in rest:
                rest, choice = rest.split("* the report's choice: ")
                if [bits(v) for v in choice.split()] != [bits(v) for v in row.get("report", [])]:
                    problems.append("%s: %s: the report's choice %r, JSON %r"
                                    % (at, label, choice, row.get("report")))
                if row["value"] is not None:
                    problems.append("%s: %s: a choice of a defined direction" % (at, label))
                continue
            tokens = rest.split()
            if row["value"] is None:
                if tokens != ["undefined"]:
                    problems.append("%s: %s: table %r, JSON null" % (at, label, tokens))
                if "report" in row and (report is None or bits(report.strip()) != bits(row["report"])):
                    problems.append("%s: %s: report %r, JSON %r" % (at, label, report, row["report"]))
                if flag != row.get("flag"):
                    problems.append("%s: %s: flag %r, JSON %r" % (at, label, flag, row.get("flag")))
                continue
            values = row["value"] if isinstance(row["value"], list) else [row["value"]]
            unit = " ".join(tokens[len(values):]) or None
            if [bits(v) for v in tokens[:len(values)]] != [bits(v) for v in values]:
                problems.append("%s: %s: table %r, JSON %r" % (at, label, tokens[:len(values)], values))
            for v in values:
                if isinstance(v, str) and v not in WORDS:
                    problems.append("%s: %s: a string %r that is not a non-finite word" % (at, label, v))
            if unit != row["unit"]:
                problems.append("%s: %s: unit %r, JSON %r" % (at, label, unit, row["unit"]))
            if (report is None) != ("report" not in row) or (
                    report is not None and bits(report.strip()) != bits(row["report"])):
                problems.append("%s: %s: report %r, JSON %r" % (at, label, report, row.get("report")))
            if flag != row.get("flag"):
                problems.append("%s: %s: flag %r, JSON %r" % (at, label, flag, row.get("flag")))


def main():
    mohr, scratch = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 400
    shutil.rmtree(scratch, ignore_errors=True)
    problems = []
    checked = 0
    for i, (name, datos) in enumerate(corpus.corpus(count)[:count]):
        folder = os.path.join(scratch, "%04d" % i)
        os.makedirs(folder)
        with open(os.path.join(folder, "DATOS.DAT"), "wb") as f:
            f.write(datos)
        for options in ([], corpus.option_args(i, datos)):
            where = name + (" with " + " ".join(options) if options else "")
            runs = [subprocess.run(LAUNCHER + [mohr] + options + args + [folder],
                                   capture_output=True, stdin=subprocess.DEVNULL)
                    for args in ([], ["--json"])]
            if any(run.returncode != 0 for run in runs):
                problems.append("%s: exit status %s" % (where, [run.returncode for run in runs]))
                continue
            try:
                document = json.loads(runs[1].stdout.decode("utf-8"), parse_constant=bare_constant)
            except ValueError as error:
                problems.append("%s: not JSON: %s" % (where, error))
                continue
            compare(where, document, table_panels(runs[0].stdout.decode("utf-8")), problems)
            checked += 1
    for line in problems[:60]:
        print(line)
    print("%d inputs, %d runs compared, %d problems" % (count, checked, len(problems)))
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
