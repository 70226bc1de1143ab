#!/usr/bin/env python3
"""The picture's table as librsvg and Chromium draw it: each MOHR.SVG of the
input folders rendered by rsvg-convert and by headless Chromium, and in both
the ink of every table row starting where the row's words stand (their
<tspan x>), so that neither renderer drops a row's indentation or moves a
column.

Usage: check_renderers.py MOHR_EXE SCRATCH_DIR INPUT_FOLDER...

Exits 77 (skipped) when rsvg-convert (Debian librsvg2-bin) or Chromium
(Debian chromium) is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_svg import LAUNCHER, SVG, read_png  # noqa: E402

SKIPPED = 77
# A word's ink starts from BEARING before its x (antialiasing) to NARROW
# after it (the side bearing of a narrow glyph: 1, ., -), and at most AGREE
# columns apart in the two renderers.
BEARING = 1.5
NARROW = 4.5
AGREE = 1


def dark(pixel):
    return pixel[3] > 128 and (pixel[0] + pixel[1] + pixel[2]) < 3 * 150


def ink_columns(rows, left, right, top, bottom):
    width = len(rows[0]) // 4
    columns = set()
    for y in range(max(top, 0), min(bottom, len(rows))):
        row = rows[y]
        for x in range(max(left, 0), min(right, width)):
            if dark(row[4 * x:4 * x + 4]):
                columns.add(x)
    return columns


def word_places(svg_path):
    """(baseline y, [x of each word]) of every table row, in canvas pixels."""
    root = ET.parse(svg_path).getroot()
    rows = []
    for panel in root:
        if panel.tag != SVG + "g" or panel.get("class") != "panel":
            continue
        shift = float(re.match(r"translate\(([-0-9.e]+)", panel.get("transform")).group(1))
        for group in panel.iter(SVG + "g"):
            if "Mono" not in (group.get("font-family") or ""):
                continue
            for text in group.iter(SVG + "text"):
                xs = [shift + float(s.get("x")) for s in text if s.get("x") is not None]
                if xs:
                    rows.append((float(text.get("y")), xs))
    return rows


def first_ink(pixels, y, xs):
    """Per word of a row, the first column of ink from its x on (None: none)."""
    top, bottom = int(y) - 10, int(y) + 4
    found = []
    for i, x in enumerate(xs):
        end = min(xs[i + 1] if i + 1 < len(xs) else x + 8, x + 8)
        found.append(min(ink_columns(pixels, int(x - BEARING), int(end), top, bottom),
                         default=None))
    return found


def check_picture(where, svg_path, renders):
    """Every word's ink starts at most a narrow glyph's bearing from its x, and
    at the same column in both renderers."""
    rows = word_places(svg_path)
    if not rows:
        return ["%s: no table rows" % where]
    problems = []
    for y, xs in rows:
        firsts = {name: first_ink(pixels, y, xs) for name, (_, _, pixels) in renders.items()}
        for i, x in enumerate(xs):
            got = {name: f[i] for name, f in firsts.items()}
            if any(g is None or not (x - BEARING <= g + 0.5 <= x + NARROW) for g in got.values()):
                problems.append("%s: the row at y %.0f, word at x %.1f: ink from %s" %
                                (where, y, x, got))
                break
            if max(got.values()) - min(got.values()) > AGREE:
                problems.append("%s: the row at y %.0f, word at x %.1f: the renderers differ: %s"
                                % (where, y, x, got))
                break
    return problems


def main():
    mohr, scratch, inputs = sys.argv[1], sys.argv[2], sys.argv[3:]
    rsvg = shutil.which("rsvg-convert")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if rsvg is None or chromium is None:
        print("skipped: %s missing (Debian packages librsvg2-bin and chromium)"
              % ("rsvg-convert" if rsvg is None else "chromium"))
        return SKIPPED
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    problems, pictures = [], 0
    for folder in inputs:
        where = os.path.basename(folder.rstrip("/"))
        work = os.path.join(scratch, where)
        os.makedirs(work)
        shutil.copy(os.path.join(folder, "DATOS.DAT"), work)
        done = subprocess.run(LAUNCHER + [mohr, work], capture_output=True,
                              stdin=subprocess.DEVNULL)
        if done.returncode != 0:
            problems.append("%s: exit status %d" % (where, done.returncode))
            continue
        svg = os.path.join(work, "MOHR.SVG")
        head = open(svg, encoding="utf-8").read(600)
        width = int(float(re.search(r'<svg [^>]*width="([0-9.]+)"', head).group(1)))
        height = int(float(re.search(r'<svg [^>]*height="([0-9.]+)"', head).group(1)))
        renders = {}
        subprocess.run([rsvg, "-o", os.path.join(work, "rsvg.png"), svg], check=True)
        subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                        "--hide-scrollbars", "--user-data-dir=" + os.path.join(scratch, "profile"),
                        "--window-size=%d,%d" % (width, height),
                        "--screenshot=" + os.path.join(work, "chromium.png"),
                        "file://" + os.path.abspath(svg)],
                       check=True, capture_output=True, stdin=subprocess.DEVNULL)
        for name in ("rsvg", "chromium"):
            renders[name] = read_png(os.path.join(work, name + ".png"))
        problems.extend(check_picture(where, svg, renders))
        pictures += 1
    for message in problems:
        print(message)
    print("%d pictures drawn by librsvg and by Chromium, %d problems" % (pictures, len(problems)))
    return 1 if problems or pictures == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
