#!/usr/bin/env python3
"""The layout and the values of tensorstate-mohr over a corpus of inputs.

    check_layout.py MOHR_EXE SCRATCH_DIR [COUNT]     (COUNT inputs, default 2000)

For every input of corpus.py it runs the program and checks its MOHR.SVG
(every other input once more with the options of corpus.option_args):
the file parses as XML; every element lies in the view; a plane circle has
two numbered ticks or more on each axis; no text box overlaps
another, a marker (a filled circle) or an axis line; no text reaches past its
panel. Text boxes are measured from the DejaVu fonts' own files (advances
and ink extents), the halo included. The values of the first panel are
compared with references computed with Python's decimal module at 110 digits
(principal values by Jacobi rotations, the first direction's parts, the
values derived from them): a value more than 1 ulp from the single-precision
rounding of its reference is counted.

Prints one line per problem (at most 40 of each kind), then the counts:
pictures, overlaps, clipped texts, elements out of view, values off. Exits
1 when any count but the pictures is not 0.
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402
import font_file  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
LAUNCHER = os.environ.get("TENSORSTATE_LAUNCHER", "").split()
D = decimal.Decimal
decimal.getcontext().prec = 110


# ---- text boxes ----------------------------------------------------------

def text_box(x, y, content, size, anchor, bold, mono, halo):
    font = font_file.font("mono" if mono else "sans", bold)
    width, low, high = 0.0, 0.0, 0.0
    for char in content:
        m = font.metrics(char)
        if m is None:
            m = (1.0, -0.25, 0.95)
        width += m[0]
        low, high = min(low, m[1]), max(high, m[2])
    width *= size
    left = x - width / 2 if anchor == "middle" else x - width if anchor == "end" else x
    box = [left, y - high * size, left + width, y - low * size]
    if halo:
        box = [box[0] - halo / 2, box[1] - halo / 2, box[2] + halo / 2, box[3] + halo / 2]
    return box


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.01 and min(a[3], b[3]) - max(a[1], b[1]) > 0.01


def box_meets_circle(box, cx, cy, r):
    nx = min(max(cx, box[0]), box[2])
    ny = min(max(cy, box[1]), box[3])
    return (nx - cx) ** 2 + (ny - cy) ** 2 < r * r - 0.01


def box_meets_segment(box, x1, y1, x2, y2, half):
    """A horizontal or vertical line of the given half width, or any segment sampled."""
    grown = [box[0] - half, box[1] - half, box[2] + half, box[3] + half]
    steps = max(2, int(math.hypot(x2 - x1, y2 - y1)))
    for i in range(steps + 1):
        px = x1 + (x2 - x1) * i / steps
        py = y1 + (y2 - y1) * i / steps
        if grown[0] + 0.01 < px < grown[2] - 0.01 and grown[1] + 0.01 < py < grown[3] - 0.01:
            return True
    return False


def number(element, name, default=0.0):
    value = element.get(name)
    return float(value) if value is not None else default


def collect(root):
    """Texts, markers, axes and every element's extent, in canvas coordinates,
    each with the index of the panel it belongs to; and the panels' spans."""
    width = number(root, "width")
    texts, markers, axes, extents = [], [], [], []
    panels = []

    def walk(element, dx, dy, style, panel):
        tag = element.tag.replace(SVG, "")
        style = dict(style)
        for name in ("font-family", "font-size", "font-weight", "stroke-width", "stroke",
                     "text-anchor"):
            if element.get(name) is not None:
                style[name] = element.get(name)
        if tag == "g":
            move = re.match(r"translate\(([-0-9.e]+)[ ,]+([-0-9.e]+)\)", element.get("transform", ""))
            if move:
                dx, dy = dx + float(move.group(1)), dy + float(move.group(2))
                if panel is None:
                    panel = len(panels)
                    panels.append(dx)
        elif tag == "text":
            content = "".join(element.itertext())
            halo = float(style.get("stroke-width", 0)) if style.get("stroke", "none") != "none" else 0
            box = text_box(number(element, "x") + dx, number(element, "y") + dy, content,
                           float(style.get("font-size", 16)), style.get("text-anchor", "start"),
                           style.get("font-weight") == "bold", "Mono" in style.get("font-family", ""),
                           halo)
            texts.append((panel, box, content))
            extents.append((panel, box, "text %r" % content))
        elif tag == "circle":
            cx, cy, r = number(element, "cx") + dx, number(element, "cy") + dy, number(element, "r")
            if element.get("fill", "black") != "none":
                markers.append((panel, cx, cy, r))
            extents.append((panel, [cx - r, cy - r, cx + r, cy + r], "circle"))
        elif tag == "line":
            x1, y1 = number(element, "x1") + dx, number(element, "y1") + dy
            x2, y2 = number(element, "x2") + dx, number(element, "y2") + dy
            if "axis" in element.get("class", "").split() or style.get("stroke-width") == "1.2":
                axes.append((panel, x1, y1, x2, y2, float(style.get("stroke-width", 1)) / 2))
            extents.append((panel, [min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)], "line"))
        elif tag == "rect" and element.get("width", "").endswith("%") is False:
            x, y = number(element, "x") + dx, number(element, "y") + dy
            extents.append((panel, [x, y, x + number(element, "width"), y + number(element, "height")],
                            "rect"))
        elif tag == "path":
            xs, ys = [], []
            for command, args in re.findall(r"([MLAZ])([^MLAZ]*)", element.get("d", "")):
                values = [float(v) for v in re.findall(r"[-0-9.e]+", args)]
                if command in "ML" and len(values) >= 2:
                    xs.append(values[0] + dx)
                    ys.append(values[1] + dy)
                elif command == "A" and len(values) >= 7:
                    r = values[0]
                    xs += [values[5] + dx]
                    ys += [values[6] + dy - r, values[6] + dy + r]
            if xs:
                extents.append((panel, [min(xs), min(ys), max(xs), max(ys)], "path"))
        for child in element:
            walk(child, dx, dy, style, panel)

    walk(root, 0.0, 0.0, {}, None)
    spans = []
    for i, left in enumerate(panels):
        spans.append((left, panels[i + 1] if i + 1 < len(panels) else width))
    return texts, markers, axes, extents, spans


def check_picture(where, path, problems):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        problems["unparsed"].append("%s: not XML: %s" % (where, error))
        return
    width, height = number(root, "width"), number(root, "height")
    texts, markers, axes, extents, spans = collect(root)
    for panel, box, what in extents:
        if box[0] < -0.01 or box[1] < -0.01 or box[2] > width + 0.01 or box[3] > height + 0.01:
            problems["outside"].append("%s: %s at %s outside %gx%g" % (where, what, fmt(box), width, height))
    for panel, box, content in texts:
        if panel is not None and panel < len(spans):
            left, right = spans[panel]
            if box[0] < left - 0.01 or box[2] > right + 0.01 or box[1] < -0.01 or box[3] > height + 0.01:
                problems["clipped"].append("%s: text %r at %s beyond its panel [%g, %g]"
                                           % (where, content, fmt(box), left, right))
    for i, (panel, box, content) in enumerate(texts):
        for other_panel, other, other_content in texts[i + 1:]:
            if other_panel == panel and overlap(box, other):
                problems["overlaps"].append("%s: %r on %r" % (where, content, other_content))
        for marker_panel, cx, cy, r in markers:
            if marker_panel == panel and box_meets_circle(box, cx, cy, r):
                problems["overlaps"].append("%s: %r on a marker at (%.1f, %.1f)" % (where, content, cx, cy))
        for axis_panel, x1, y1, x2, y2, half in axes:
            if axis_panel == panel and box_meets_segment(box, x1, y1, x2, y2, half):
                problems["overlaps"].append("%s: %r on an axis" % (where, content))


def numbered_ticks(where, path, problems):
    """The plane circle's plot has two numbered ticks or more on each axis:
    tick labels (12 px, #333) of the normal axis share one baseline, those of
    the shear axis one column."""
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return  # check_picture says so
    for index, plot in enumerate(g for g in root.iter(SVG + "g") if g.get("class") == "plane"):
        if "no circle to draw" in "".join(plot.itertext()):
            continue
        rows = {}
        for e in plot.iter(SVG + "text"):
            if e.get("font-size") == "12.00" and e.get("fill") == "#333":
                rows.setdefault(e.get("y"), []).append(e)
        across = max((len(v) for v in rows.values()), default=0)
        up = sum(len(v) for v in rows.values()) - across
        if across < 2 or up < 2:
            problems["ticks"].append("%s: plane circle %d: %d numbered ticks across, %d up"
                                        % (where, index + 1, across, up))


def fmt(box):
    return "(%.1f, %.1f, %.1f, %.1f)" % tuple(box)


# ---- reference values ----------------------------------------------------

def to_float32(text):
    """The float the reader makes of a decimal text: correctly rounded."""
    exact = D(text)
    near = struct.unpack("f", struct.pack("f", float(exact)))[0]
    best = near
    for step in (-1, 1):
        bits = struct.unpack("I", struct.pack("f", near))[0] + step * (1 if near >= 0 else -1)
        other = struct.unpack("f", struct.pack("I", bits & 0xFFFFFFFF))[0]
        if math.isfinite(other) and abs(D(other) - exact) < abs(D(best) - exact):
            best = other
    return best


def inputs_of(datos):
    lines = datos.decode("latin-1").splitlines()
    split = lambda line: [t for t in re.split(r"[ ,]+", line.strip()) if t]
    tensor = [[to_float32(t) for t in split(lines[9 + i])] for i in range(3)]
    first = [to_float32(t) for t in split(lines[13])]
    return int(lines[5]), tensor, first


def jacobi(a):
    a = [row[:] for row in a]
    for _ in range(60):
        off = sum(a[i][j] * a[i][j] for i in range(3) for j in range(3) if i != j)
        scale = sum(a[i][j] * a[i][j] for i in range(3) for j in range(3))
        if off <= scale * D("1e-200") or off == 0:
            break
        for p, q in ((0, 1), (0, 2), (1, 2)):
            if a[p][q] == 0:
                continue
            theta = (a[q][q] - a[p][p]) / (2 * a[p][q])
            t = (1 if theta >= 0 else -1) / (abs(theta) + (theta * theta + 1).sqrt())
            c = 1 / (t * t + 1).sqrt()
            s = t * c
            for k in range(3):
                akp, akq = a[k][p], a[k][q]
                a[k][p], a[k][q] = c * akp - s * akq, s * akp + c * akq
            for k in range(3):
                apk, aqk = a[p][k], a[q][k]
                a[p][k], a[q][k] = c * apk - s * aqk, s * apk + c * aqk
    return sorted((a[i][i] for i in range(3)), reverse=True)


def references(case, tensor, first):
    t = [[D(v) for v in row] for row in tensor]
    sym = [[t[min(i, j)][max(i, j)] for j in range(3)] for i in range(3)]
    p1, p2, p3 = jacobi(sym)
    v = [D(x) for x in first]
    r2 = sum(x * x for x in v)
    ref = {"P1": p1, "P2": p2, "P3": p3, "maximum shear": (p1 - p3) / 2}
    if r2 > 0:
        w = [sum(t[i][j] * v[j] for j in range(3)) for i in range(3)]
        normal = sum(w[i] * v[i] for i in range(3)) / r2
        rest = [w[i] - normal * v[i] for i in range(3)]
        ref["first normal"] = normal
        ref["first shear"] = (sum(x * x for x in rest) / r2).sqrt()
    squares = (p1 - p2) ** 2 + (p2 - p3) ** 2 + (p3 - p1) ** 2
    if case in (1, 3):
        ref["mean normal stress"] = (t[0][0] + t[1][1] + t[2][2]) / 3
        ref["von Mises"] = (squares / 2).sqrt()
        ref["octahedral shear"] = squares.sqrt() / 3
    else:
        ref["volumetric strain"] = t[0][0] + t[1][1] + t[2][2]
        ref["engineering shear"] = p1 - p3
    return ref


def ulps_off(value, reference):
    """How many ulps of the reference's float the value stands from the exact reference."""
    rounded = to_float32(str(reference))
    if not math.isfinite(rounded) or not math.isfinite(value):
        return 0.0 if value == rounded else math.inf
    bits = struct.unpack("I", struct.pack("f", abs(rounded)))[0]
    ulp = D(struct.unpack("f", struct.pack("I", bits + 1))[0]) - D(abs(rounded))
    if bits == 0:
        ulp = D(2) ** -149
    return float(abs(D(value) - reference) / ulp)


# Labels of the plain table (one value after column 32) and keys of the JSON.
TABLE_KEYS = {
    "P1": "P1", "P2": "P2", "P3": "P3", "maximum shear (P1-P3)/2": "maximum shear",
    "first direction: normal": "first normal", "first direction: shear": "first shear",
    "mean normal stress": "mean normal stress", "von Mises stress": "von Mises",
    "octahedral shear stress": "octahedral shear", "volumetric strain": "volumetric strain",
    "engineering shear P1-P3": "engineering shear",
}
JSON_KEYS = {
    "P1": "P1", "P2": "P2", "P3": "P3", "max_shear": "maximum shear",
    "first_normal": "first normal", "first_shear": "first shear",
    "mean_normal": "mean normal stress", "von_mises": "von Mises",
    "octahedral_shear": "octahedral shear", "volumetric_strain": "volumetric strain",
    "engineering_shear": "engineering shear",
}


def first_panel_values(table_text, json_text):
    if json_text is not None:
        panel = json.loads(json_text)["panels"][0]
        return {JSON_KEYS[r["key"]]: r["value"] for r in panel["rows"]
                if r["key"] in JSON_KEYS and isinstance(r["value"], (int, float))}
    found = {}
    for line in table_text.splitlines()[1:]:
        if not line:
            break
        label, rest = line[2:32].strip(), line[32:].split()
        if label in TABLE_KEYS and len(rest) == 1:
            try:
                found[TABLE_KEYS[label]] = float(rest[0])
            except ValueError:
                pass
    return found


def check_values(where, datos, table_text, json_text, problems):
    try:
        case, tensor, first = inputs_of(datos)
    except (ValueError, IndexError, decimal.InvalidOperation):
        return 0
    if not all(math.isfinite(v) for row in tensor for v in row) or not all(map(math.isfinite, first)):
        return 0
    ref = references(case, tensor, first)
    got = first_panel_values(table_text, json_text)
    compared = 0
    for key, reference in ref.items():
        if key not in got:
            continue
        compared += 1
        off = ulps_off(got[key], reference)
        if off > 1.0:
            problems["values"].append("%s: %s %r is %.3g ulps from %s" % (
                where, key, got[key], off, format(reference, ".12g")))
    return compared


# ---- the run -------------------------------------------------------------

def check_one(args):
    mohr, folder, name, datos, has_json, has_options = args
    problems = {k: [] for k in ("unparsed", "outside", "clipped", "overlaps", "values", "runs",
                                "ticks")}
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "DATOS.DAT"), "wb") as f:
        f.write(datos)
    done = subprocess.run(LAUNCHER + [mohr, folder], capture_output=True, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        problems["runs"].append("%s: exit status %d: %r" % (name, done.returncode, done.stderr[:120]))
        return problems, 0
    json_text = None
    if has_json:
        json_text = subprocess.run(LAUNCHER + [mohr, "--json", folder], capture_output=True,
                                   stdin=subprocess.DEVNULL).stdout.decode("utf-8")
    check_picture(name, os.path.join(folder, "MOHR.SVG"), problems)
    compared = check_values(name, datos, done.stdout.decode("utf-8", "replace"), json_text, problems)
    if has_options:
        # Every other input again with the options: the plane circle beside,
        # the limits on the circles, the options' rows in the table.
        index = int(name.split("-")[0])
        if index % 2 == 0:
            options = corpus.option_args(index, datos)
            where = "%s with %s" % (name, " ".join(options))
            done = subprocess.run(LAUNCHER + [mohr] + options + [folder], capture_output=True,
                                  stdin=subprocess.DEVNULL)
            if done.returncode != 0:
                problems["runs"].append("%s: exit status %d: %r" % (where, done.returncode,
                                                                   done.stderr[:120]))
            else:
                check_picture(where, os.path.join(folder, "MOHR.SVG"), problems)
                numbered_ticks(where, os.path.join(folder, "MOHR.SVG"), problems)
    return problems, compared


def main():
    mohr, scratch = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    for key in font_file.FILES.values():
        if not os.path.isfile(font_file.FONTS + key):
            print("missing %s%s: install the Debian package %s" % (font_file.FONTS, key, font_file.PACKAGE))
            return 1
    help_text = subprocess.run(LAUNCHER + [mohr, "--help"], capture_output=True).stdout
    has_json = b"--json" in help_text
    has_options = b"--plane" in help_text
    shutil.rmtree(scratch, ignore_errors=True)
    items = corpus.corpus(count)
    jobs = [(mohr, os.path.join(scratch, "%04d" % i), "%04d-%s" % (i, name), datos, has_json,
             has_options)
            for i, (name, datos) in enumerate(items)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        results = pool.map(check_one, jobs, chunksize=8)
    totals = {k: [] for k in ("runs", "unparsed", "outside", "clipped", "overlaps", "values",
                              "ticks")}
    compared = 0
    for problems, n in results:
        compared += n
        for key, lines in problems.items():
            totals[key].extend(lines)
    for key, lines in totals.items():
        for line in lines[:40]:
            print("%s: %s" % (key, line))
    pictures = len(items) - len(totals["runs"])
    overlapping = len({line.split(":")[0] for line in totals["overlaps"]})
    print("%d inputs, %d pictures, %d unparsed, %d out of view, %d overlaps (in %d pictures), "
          "%d clipped texts, %d of %d values off by more than 1 ulp, %d failed runs, "
          "%d plane circles short of numbered ticks"
          % (len(items), pictures, len(totals["unparsed"]), len(totals["outside"]),
             len(totals["overlaps"]), overlapping, len(totals["clipped"]), len(totals["values"]),
             compared, len(totals["runs"]), len(totals["ticks"])))
    return 1 if any(totals[k] for k in totals) else 0


if __name__ == "__main__":
    sys.exit(main())
