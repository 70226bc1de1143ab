#!/usr/bin/env python3
"""Inputs for tensorstate-mohr: crafted states that are hard to draw or to
compute, and states generated from a fixed seed, of all four case types.

    corpus.py OUT_DIR [COUNT]     writes OUT_DIR/NNNN/DATOS.DAT, COUNT in all
                                  (default 2000; the crafted ones first)

Imported, corpus(count) gives the (name, DATOS.DAT bytes) pairs.
"""
import os
import random
import sys

SEED = 19

# (name, case type, tensor rows, first direction, second direction, units)
CRAFTED = [
    ("uniaxial", 1, "100 0 0/0 0 0/0 0 0", "1 1 0", "1 0 0", "MPa"),
    ("uniaxial-compression", 1, "-250 0 0/0 0 0/0 0 0", "1 0 0", "0 1 0", "MPa"),
    ("pure-shear", 1, "0 60 0/60 0 0/0 0 0", "1 0 0", "1 1 0", "MPa"),
    ("hydrostatic", 1, "7 0 0/0 7 0/0 0 7", "1 1 1", "0 0 1", "MPa"),
    ("hydrostatic-negative", 1, "-35 0 0/0 -35 0/0 0 -35", "1 2 3", "1 0 0", "kPa"),
    ("far-from-origin", 1, "1000.5 0 0/0 999.5 0/0 0 999", "1 1 1", "0 0 1", "MPa"),
    ("far-negative", 1, "-50000 0.5 0/0.5 -50001 0/0 0 -49999", "1 0 1", "0 1 0", "MPa"),
    ("two-equal-upper", 1, "5 0 0/0 5 0/0 0 -1", "1 0 0", "0 0 1", "MPa"),
    ("two-equal-lower", 1, "9 0 0/0 -3 0/0 0 -3", "0 1 0", "1 1 1", "MPa"),
    ("near-principal", 1, "100 0 0/0 0 0/0 0 0", "1 0.001 0", "1 0 0", "MPa"),
    ("nearer-principal", 1, "100 0 0/0 0 0/0 0 0", "1 1e-4 0", "1 0 0", "MPa"),
    ("on-principal-axis", 1, "30 0 0/0 20 0/0 0 10", "0 1 0", "0 0 1", "MPa"),
    ("zero-tensor", 1, "0 0 0/0 0 0/0 0 0", "1 1 1", "0 0 1", "MPa"),
    ("zero-direction", 1, "3 1 0/1 2 0/0 0 1", "0 0 0", "0 0 1", "MPa"),
    ("huge", 1, "2e19 1e19 0/1e19 -3e19 0/0 0 5e18", "1 1 1", "1 0 0", "Pa"),
    ("largest", 1, "3e38 0 0/0 -3e38 0/0 0 1", "1 0 0", "0 1 0", "Pa"),
    ("tiny", 1, "1e-19 3e-20 0/3e-20 -2e-19 0/0 0 5e-20", "1 2 2", "0 0 1", "GPa"),
    ("subnormal", 1, "1e-30 0 0/0 -2e-30 0/0 0 1e-45", "1 1 1", "0 0 1", "MPa"),
    ("nan-entry", 1, "3 0 0/0 -inf 0/0 0 nan", "1 1 1", "0 0 1", "MPa"),
    ("infinite-entry", 1, "inf 0 0/0 1 0/0 0 0", "1 0 0", "0 0 1", "MPa"),
    ("no-convergence", 1, "1 nan 0/nan 1 0/0 0 40", "1 1 1", "0 0 1", "MPa"),
    ("non-symmetric", 1, "10 4 0/-4 2 1/3 0 -5", "1 1 1", "0 1 1", "MPa"),
    ("point-outside", 1, "1 50 0/-50 1 0/0 0 1", "1 1 0", "0 0 1", "MPa"),
    ("long-units", 1, "12 3 0/3 -4 0/0 0 1", "1 1 1", "0 0 1", "'kgf/cm\xb2 \xb5x'"),
    ("xml-units", 1, "1 0 0/0 2 0/0 0 3", "1 1 1", "0 0 1", "'<&\">\x01\xb5'"),
    ("latin1-units", 1, "4 1 0/1 -2 0/0 0 0.5", "1 0 0", "0 0 1", "'\xe1\xe9\xed\xf3\xfa\xf1\xc7\xb0\xd8\xff'"),
    ("big-integer", 1, "1.2345678e9 0 0/0 -2e8 0/0 0 0", "1 1 0", "1 0 0", "Pa"),
    ("mixed-magnitudes", 1, "1e6 1e-3 0/1e-3 1e-6 0/0 0 -1e3", "1 1 1", "0 0 1", "Pa"),
    ("negative-state", 1, "-80 -10 0/-10 -120 5/0 5 -95", "1 1 1", "1 0 0", "MPa"),
    ("tiny-off-diagonal", 1, "100 -3.3e-5 2.1e-5/-3.3e-5 50 -1.3e-5/2.1e-5 -1.3e-5 -10", "1 1 1", "0 0 1", "MPa"),
    ("micro-strain", 2, "250e-6 -80e-6 0/-80e-6 -120e-6 40e-6/0 40e-6 30e-6", "1 1 0",
     "0 0 1", "'-'"),
    ("nano-strain", 2, "3e-9 1e-9 0/1e-9 -2e-9 0/0 0 5e-10", "1 0 0", "1 1 1", "'-'"),
    ("strain-hydrostatic", 2, "1e-4 0 0/0 1e-4 0/0 0 1e-4", "1 1 1", "0 0 1", "'-'"),
    ("strain-two-equal", 2, "2e-3 0 0/0 2e-3 0/0 0 -1e-3", "1 0 0", "0 1 0", "'-'"),
    ("stress-to-strain", 3, "50 20 -10/20 30 0/-10 0 40", "1 1 1", "0 0 1", "MPa"),
    ("stress-to-strain-uniaxial", 3, "200 0 0/0 0 0/0 0 0", "1 1 0", "1 0 0", "MPa"),
    ("stress-to-strain-incompressible", 3, "10 2 0/2 5 0/0 0 1", "1 0 0", "0 0 1", "MPa"),
    ("strain-to-stress", 4, "5e-4 1e-4 0/1e-4 -3e-4 0/0 0 2e-4", "1 1 0", "0 0 1", "'-'"),
    ("strain-to-stress-shear", 4, "0 1e-3 0/1e-3 0 0/0 0 0", "1 0 0", "1 1 0", "'-'"),
]

ELASTIC = {
    "stress-to-strain": "200000 0.3",
    "stress-to-strain-uniaxial": "70000 0.33",
    "stress-to-strain-incompressible": "1000 0.5",
    "strain-to-stress": "210000 0.29",
    "strain-to-stress-shear": "200000 0",
}


def datos(case, rows, first, second, units, elastic="200000 0.3"):
    lines = ["generated input", "r", "r", "r", "CASE TYPE", str(case), "UNITS", units,
             "TENSOR BY ROWS"] + rows.split("/") + ["FIRST DIRECTION", first,
                                                    "SECOND DIRECTION", second]
    if case in (3, 4):
        lines += ["E AND NU", elastic]
    return ("\n".join(lines) + "\n").encode("latin-1")


def number(rng, scale):
    kind = rng.random()
    if kind < 0.15:
        return "0"
    value = rng.uniform(-1.0, 1.0) * scale
    if kind < 0.35:
        return "%d" % round(value)
    if kind < 0.55:
        return "%.3g" % value
    return "%.7g" % value


def generated(rng, index):
    case = 1 + index % 4
    strain = case in (2, 4)
    exponent = rng.choice([-9, -6, -4, -3] if strain else [-20, -3, 0, 1, 2, 3, 6, 9, 20])
    scale = 10.0 ** exponent * rng.uniform(1.0, 9.0)
    shape = rng.random()
    t = [[number(rng, scale) for _ in range(3)] for _ in range(3)]
    if shape < 0.2:  # principal axes, possibly with equal values
        t = [[t[i][i] if i == j else "0" for j in range(3)] for i in range(3)]
        if rng.random() < 0.5:
            t[1][1] = t[0][0]
    elif shape < 0.3:  # near a hydrostatic state, far from the origin
        base = rng.uniform(-1.0, 1.0) * scale
        spread = scale * 10.0 ** rng.choice([-2, -3, -5])
        t = [["%.7g" % (base + rng.uniform(-1, 1) * spread) if i == j else
              "%.3g" % (rng.uniform(-1, 1) * spread) for j in range(3)] for i in range(3)]
    if shape < 0.9:
        for i in range(3):
            for j in range(i):
                t[i][j] = t[j][i]
    rows = "/".join(" ".join(row) for row in t)
    directions = []
    for _ in range(2):
        if rng.random() < 0.3:
            d = ["0", "0", "0"]
            d[rng.randrange(3)] = "1"
            if rng.random() < 0.5:
                d[rng.randrange(3)] = "%.3g" % rng.uniform(-1e-3, 1e-3)
        else:
            d = ["%.4g" % rng.uniform(-1, 1) for _ in range(3)]
        directions.append(" ".join(d))
    units = rng.choice(["MPa", "Pa", "kPa", "GPa", "psi", "ksi", "'kgf/cm2'", "'N/mm2'", "'-'"])
    elastic = "%.6g %.3g" % (rng.choice([70000, 200000, 2.1e11, 3e3]), rng.uniform(0.0, 0.49))
    return datos(case, rows, directions[0], directions[1], units, elastic)


def corpus(count=2000):
    items = [(name, datos(case, rows, first, second, units, ELASTIC.get(name, "200000 0.3")))
             for name, case, rows, first, second, units in CRAFTED]
    rng = random.Random(SEED)
    index = 0
    while len(items) < count:
        items.append(("generated-%04d" % index, generated(rng, index)))
        index += 1
    return items[:max(count, len(CRAFTED))]


def option_args(index, text):
    """The companion's options for the index-th input: a plane in turn, a
    yield strength and a pair of strengths near the state's own size (the
    limits then stand in the picture), a basis, a pair of elastic constants.
    The stress options only where the input is a stress (case types 1 and 3:
    a strain's size says nothing of its stress's)."""
    lines = text.decode("latin-1").splitlines()
    case = lines[5].strip()
    size = 0.0
    for row in lines[9:12]:
        for token in row.replace(",", " ").split():
            try:
                value = abs(float(token))
            except ValueError:
                continue
            if value == value and value != float("inf"):
                size = max(size, value)
    args = ["--plane", ("xy", "yz", "zx")[index % 3]]
    if case in ("1", "3"):
        strength = "%.6g" % (size * (0.6, 1.5, 4.0)[index % 3] or 1.0)
        args += ["--yield", strength]
        if index % 2 == 0:
            args += ["--strengths", "%.6g,%.6g" % (float(strength) * 0.5, float(strength) * 1.5)]
    basis = ("1,1,0,-1,1,0", "0.8,0.36,0.48,-0.6,0.48,0.64", "0,0,1,1,0,0")[index % 3]
    args += ["--basis", basis]
    args += ["--elastic", ("E=200,nu=0.3", "G=80,K=160", "lambda=5,M=9")[index % 3]]
    return args


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    for number_, (name, text) in enumerate(corpus(count)):
        folder = os.path.join(out, "%04d-%s" % (number_, name))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "DATOS.DAT"), "wb") as f:
            f.write(text)


if __name__ == "__main__":
    main()
