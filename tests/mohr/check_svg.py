#!/usr/bin/env python3
"""Runs tensorstate-mohr on input folders and on built-in degenerate inputs,
parses every MOHR.SVG as XML, and renders the pictures of a symmetric tensor
with rsvg-convert to probe their pixels.

Usage: check_svg.py MOHR_EXE SCRATCH_DIR INPUT_FOLDER...

Checks: the SVG parses, has no script, no external reference and no
non-finite number in any attribute; every table row's words are placed by
<tspan x>, with no blank that a renderer could drop; for every rendered panel the large
circle's leftmost, rightmost and topmost pixels and the first direction's
point stand where P1, P3 and the point's values put them, measured from the
axes found in the picture (panels that do not show the origin are not
probed). Fails, naming the Debian package, when rsvg-convert is missing.
"""
import decimal
import json
import math
import multiprocessing
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
CIRCLE = (0x1F, 0x4E, 0x8C)
POINT = (0xD3, 0x54, 0x00)
AXIS = (0x33, 0x33, 0x33)
# The emulator that starts a cross-built program, or nothing.
LAUNCHER = os.environ.get("TENSORSTATE_LAUNCHER", "").split()

DEGENERATE = {
    "zero-tensor": "0 0 0\n0 0 0\n0 0 0\n",
    "hydrostatic": "7 0 0\n0 7 0\n0 0 7\n",
    "two-equal": "5 0 0\n0 5 0\n0 0 -1\n",
    "nan-value": "3 0 0\n0 -inf 0\n0 0 nan\n",
    "huge-values": "3E38 0 0\n0 -3E38 0\n0 0 1\n",
    "tiny-values": "1E-30 0 0\n0 -2E-30 0\n0 0 1E-45\n",
    "no-convergence": "1 nan 0\nnan 1 0\n0 0 40\n",
    "far-narrow": "1704.97 0.004 0\n0.004 1704.98 0\n0 0 1704.975\n",
    "far-negative": "-50000 0.5 0\n0.5 -50001 0\n0 0 -49999\n",
    "far-at-a-power": "1E7 1 0\n1 1E7 0\n0 0 1E7\n",
    "far-and-tiny": "-8.712038E-15 2.4546295E-23 1.2282293E-22\n2.4546295E-23 -8.712038E-15 "
                    "7.7080752E-23\n1.2282293E-22 7.7080752E-23 -8.712038E-15\n",
    "xml-specials": None,
}
failures = []


def fail(where, message):
    failures.append("%s: %s" % (where, message))


def datos(tensor, units="MPa", direction="1 1 1"):
    return ("r\nr\nr\nr\nr\n1\nr\n%s\nr\n%sr\n%s\nr\n0 0 1\n" % (units, tensor, direction))


def read_png(path):
    """Width, height and rows (RGBA bytes) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if bpp == 3:
            rgba = bytearray(width * 4)
            for x in range(width):
                rgba[4 * x:4 * x + 4] = line[3 * x:3 * x + 3] + b"\xff"
            line = rgba
        rows.append(line)
    return width, height, rows


def near(pixel, colour, tolerance=40):
    return all(abs(pixel[i] - colour[i]) <= tolerance for i in range(3)) and pixel[3] > 200


def pixels_of(rows, colour, x0, x1, y0, y1):
    return [(x, y) for y in range(y0, y1) for x in range(x0, x1)
            if near(rows[y][4 * x:4 * x + 4], colour)]


def grey_darkness(pixel):
    r, g, b = pixel[0], pixel[1], pixel[2]
    if max(r, g, b) - min(r, g, b) > 12 or r > 200:
        return 0
    return 255 - r


def line_centre(profile):
    """The darkness-weighted centre, in canvas units, of the darkest line of a profile."""
    best = max(profile, key=profile.get)
    around = [i for i in (best - 1, best, best + 1) if i in profile]
    weight = sum(profile[i] for i in around)
    return sum((i + 0.5) * profile[i] for i in around) / weight


def find_axes(rows, left, right, top, bottom):
    """The axes are the grey lines across the whole plot: the column and the row
    with the most grey darkness, antialiasing taken into account."""
    columns, lines = {}, {}
    for y in range(top + 2, bottom - 2):
        row = rows[y]
        for x in range(left + 2, right - 2):
            d = grey_darkness(row[4 * x:4 * x + 4])
            if d:
                columns[x] = columns.get(x, 0) + d
                lines[y] = lines.get(y, 0) + d
    return line_centre(columns), line_centre(lines)


def table(text):
    """Per panel, each row's value as a list of texts, from the JSON output."""
    panels = []
    for panel in json.loads(text)["panels"]:
        rows = {}
        for row in panel["rows"]:
            value = row["value"]
            rows[row["key"]] = [str(v) for v in value] if isinstance(value, list) else [str(value)]
        panels.append(rows)
    return panels


def panel_lefts(root):
    return [float(re.match(r"translate\(([-0-9.e]+)", g.get("transform")).group(1))
            for g in root if g.tag == SVG + "g" and g.get("class") == "panel"]


def check_xml(where, path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        fail(where, "not XML: %s" % error)
        return None
    if root.tag != SVG + "svg":
        fail(where, "root is %s" % root.tag)
    for element in root.iter():
        if element.tag in (SVG + "script", SVG + "image", SVG + "use", SVG + "foreignObject"):
            fail(where, "holds a %s element" % element.tag)
        for name, value in element.attrib.items():
            if "href" in name or "url(" in value:
                fail(where, "external reference %s=%r" % (name, value))
            if re.search(r"(?i)\bnan\b|\binf", value):
                fail(where, "non-finite number %s=%r" % (name, value))
    return root


def probe(where, png, panels, lefts, far):
    width, height, rows = read_png(png)
    for index, values in enumerate(panels):
        if "P1" not in values or far[index] or values["first_normal"] == ["None"]:
            continue
        p1, p3 = float(values["P1"][0]), float(values["P3"][0])
        sn = float(values["first_normal"][0])
        st = float(values["first_shear"][0])
        left, right = int(lefts[index]) + 40, int(lefts[index]) + 520
        top, bottom = 84, 484
        axis_x, axis_y = find_axes(rows, left, right, top, bottom)
        circle = pixels_of(rows, CIRCLE, left, right, top, bottom)
        if not circle or p1 == p3:
            continue
        xs = [x for x, _ in circle]
        ys = [y for _, y in circle]
        # The stroke is 2.5 pixels wide: its middle is about a pixel inside the
        # outermost pixel touched.
        x_left, x_right, y_top = min(xs) + 1.5, max(xs) - 0.5, min(ys) + 1.5
        scale = (x_right - x_left) / (p1 - p3)
        checks = [
            ("leftmost point P3", x_left, axis_x + p3 * scale),
            ("rightmost point P1", x_right, axis_x + p1 * scale),
            ("top at (P1 - P3) / 2", y_top, axis_y - (p1 - p3) / 2 * scale),
        ]
        dots = pixels_of(rows, POINT, left, right, top, bottom)
        want_x, want_y = axis_x + sn * scale, axis_y - st * scale
        if not (math.isfinite(want_x) and math.isfinite(want_y)):
            if dots:
                fail(where, "panel %d: a point drawn for non-finite values" % (index + 1))
        else:
            # The point's dot, not its label: the pixels within 6 of the expected place.
            mine = [(x + 0.5, y + 0.5) for x, y in dots
                    if abs(x + 0.5 - want_x) <= 6 and abs(y + 0.5 - want_y) <= 6]
            if len(mine) < 20:
                fail(where, "panel %d: no point at (%.1f, %.1f)" % (index + 1, want_x, want_y))
            else:
                checks.append(("point across", sum(x for x, _ in mine) / len(mine), want_x))
                checks.append(("point up", sum(y for _, y in mine) / len(mine), want_y))
        for name, got, want in checks:
            if abs(got - want) > 2.0:
                fail(where, "panel %d: %s at %.1f, the values put it at %.1f"
                     % (index + 1, name, got, want))


def main():
    mohr, scratch, inputs = sys.argv[1], sys.argv[2], sys.argv[3:]
    renderer = shutil.which("rsvg-convert")
    if renderer is None:
        print("rsvg-convert is missing: install the Debian package librsvg2-bin")
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    runs = []
    for folder in inputs:
        if not os.path.isfile(os.path.join(folder, "DATOS.DAT")):
            continue
        target = os.path.join(scratch, os.path.basename(folder.rstrip("/")))
        os.makedirs(target)
        shutil.copy(os.path.join(folder, "DATOS.DAT"), target)
        runs.append(target)
    for name, tensor in DEGENERATE.items():
        target = os.path.join(scratch, name)
        os.makedirs(target)
        text = datos(tensor) if tensor else datos("1 0 0\n0 2 0\n0 0 3\n", "'<&\">\x01\xb5'")
        open(os.path.join(target, "DATOS.DAT"), "wb").write(text.encode("latin-1"))
        runs.append(target)
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        results = pool.starmap(check_run, [(mohr, folder, renderer) for folder in runs])
    rendered = 0
    for problems, was_rendered in results:
        failures.extend(problems)
        rendered += was_rendered
    for message in failures:
        print(message)
    print("%d pictures, %d rendered, %d problems" % (len(runs), rendered, len(failures)))
    return 1 if failures else 0


def ticks(where, panel):
    """Every axis of a panel with circles has two numbered ticks or more: the
    tick labels (12 px, #333) of the normal axis share one baseline, those of
    the shear axis one column."""
    if "no circles to draw" in "".join(panel.itertext()):
        return
    labels = [e for e in panel.iter(SVG + "text")
              if e.get("font-size") == "12.00" and e.get("fill") == "#333"]
    rows = {}
    for e in labels:
        rows.setdefault(e.get("y"), []).append(e)
    across = max((len(v) for v in rows.values()), default=0)
    up = len(labels) - across
    if across < 2 or up < 2:
        fail(where, "%d numbered ticks across, %d up: two at least on each axis" % (across, up))
        return
    row = max(rows.values(), key=len)
    spaced(where, "across", [(float(e.get("x")), e.text) for e in row],
           [float(t.get("x1")) for t in panel.iter(SVG + "line")
            if t.get("class") == "tick" and t.get("y1") != t.get("y2")])
    # The shear axis has no tick at 0: the normal axis stands there.
    spaced(where, "up", [(-float(e.get("y")), e.text) for e in labels if e not in row],
           [-float(t.get("y1")) for t in panel.iter(SVG + "line")
            if t.get("class") in ("tick", "axis") and t.get("y1") == t.get("y2")])


def spaced(where, axis, labels, tick_places):
    """The labels of one axis are multiples of its tick step, a round number
    found from the tick marks' spacing and the labels' values, written with no
    digit finer than the step's last one: the exact decimal of each tick, not
    the digits of a binary product."""
    tick_places.sort()
    if len(labels) < 2 or len(tick_places) < 2:
        return
    pitch = min(b - a for a, b in zip(tick_places, tick_places[1:]))
    (x0, t0), (x1, t1) = min(labels), max(labels)
    v0, v1 = decimal.Decimal(t0), decimal.Decimal(t1)
    if x1 - x0 < pitch / 2:
        return
    rough = (v1 - v0) / decimal.Decimal(repr((x1 - x0) / pitch))
    power = decimal.Decimal(1).scaleb(rough.adjusted())
    step = min((m * power for m in (1, 2, 5, 10)), key=lambda c: abs(math.log(c / rough)))
    last = step.normalize().as_tuple().exponent
    for _, text in labels:
        value = decimal.Decimal(text)
        if value % step != 0:
            fail(where, "%s tick label %s is no multiple of the step %s" % (axis, text, step))
        elif value != 0 and value.normalize().as_tuple().exponent < last:
            fail(where, "%s tick label %s has digits below the step %s" % (axis, text, step))
        elif "e" in text and text.split("e")[0] != str(decimal.Decimal(text.split("e")[0]).normalize()) \
                and "." in text.split("e")[0]:
            fail(where, "%s tick label %s has a trailing zero" % (axis, text))


def table_rows(where, panel):
    """Every row of a panel's table places each of its words by a <tspan x>: no
    text outside a tspan and no blank (plain or no-break) inside one, so that no
    renderer can drop a row's indentation or its columns' spacing."""
    groups = [g for g in panel.iter(SVG + "g") if "Mono" in (g.get("font-family") or "")]
    rows = [t for g in groups for t in g.iter(SVG + "text")]
    if not rows:
        fail(where, "no table rows")
    for row in rows:
        if (row.text or "").strip() or any((s.tail or "").strip() for s in row):
            fail(where, "text outside a tspan in row %r" % "".join(row.itertext()))
        for span in row:
            if span.tag != SVG + "tspan" or span.get("x") is None:
                fail(where, "a %s without x in a table row" % span.tag)
            elif re.search(r"[ \u00a0]", span.text or ""):
                fail(where, "a blank inside a tspan: %r" % span.text)


def check_run(mohr, folder, renderer):
    """The problems of one run and whether its picture was rendered."""
    del failures[:]
    if True:
        where = os.path.basename(folder)
        done = subprocess.run(LAUNCHER + [mohr, folder], capture_output=True, stdin=subprocess.DEVNULL)
        if done.returncode != 0:
            fail(where, "exit status %d: %s" % (done.returncode, done.stderr[:200]))
            return list(failures), 0
        svg = os.path.join(folder, "MOHR.SVG")
        root = check_xml(where, svg)
        if root is None:
            return list(failures), 0
        text = done.stdout.decode("utf-8")
        if where == "xml-specials":
            want = "ESFUERZOS (<&\">\ufffd\u00b5)"
            if text.splitlines()[0] != want:
                fail(where, "table title %r, want %r" % (text.splitlines()[0], want))
            titles = [e.text for e in root.iter(SVG + "text") if e.text and e.text.startswith("ESF")]
            if titles != [want]:
                fail(where, "picture titles %r, want %r" % (titles, [want]))
        values = subprocess.run(LAUNCHER + [mohr, "--json", folder], capture_output=True,
                                stdin=subprocess.DEVNULL).stdout.decode("utf-8")
        panels = [g for g in root if g.tag == SVG + "g" and g.get("class") == "panel"]
        far = ["".join(g.itertext()).find("The origin is not shown") >= 0 for g in panels]
        for index, g in enumerate(panels):
            ticks(where + " panel %d" % (index + 1), g)
            table_rows(where + " panel %d" % (index + 1), g)
        png = os.path.join(folder, "MOHR.png")
        subprocess.run([renderer, "-o", png, svg], check=True)
        probe(where, png, table(values), panel_lefts(root), far)
        return list(failures), 1


if __name__ == "__main__":
    sys.exit(main())
