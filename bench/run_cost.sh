#!/bin/sh
# Wall time of a case-type-3 run against a minimal C program that opens the
# same two files and writes the same 100 records, one write each; also for a
# build with the C++ run-time linked dynamically. Needs hyperfine.
#
#   bench/run_cost.sh [build-dir]      (default: build/default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
runs=${RUNS:-300}   # per round; ROUNDS rounds (default 5)
program=$build/src/app/tensorstate
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
example=$root/examples/stress-to-strain
cp "$example/DATOS.DAT" "$work/"

python3 - "$example/RESULTS.DAT" "$work/records.h" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
records = [r + b"\r\n" for r in data.split(b"\r\n")[:-1]]
with open(sys.argv[2], "w") as out:
    out.write("static const char *const records[] = {\n")
    for r in records:
        out.write('  "' + "".join("\\x%02x" % b for b in r) + '",\n')
    out.write("};\n")
PY
cc -O2 -static -I"$work" -o "$work/baseline" "$root/bench/run_cost_baseline.c"

echo "building a copy with the C++ run-time linked dynamically..." >&2
cmake -S "$root" -B "$work/dynamic" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTENSORSTATE_STATIC=OFF -DTENSORSTATE_TESTS=OFF -DTENSORSTATE_BENCH=OFF >/dev/null
cmake --build "$work/dynamic" --target tensorstate >/dev/null

cd "$work"
# Several rounds, each timing the three in turn, so that a drift in the
# machine's load shows as a spread between rounds rather than as a ratio.
rounds=${ROUNDS:-5}
for round in $(seq "$rounds"); do
  hyperfine -N --style none --warmup 50 --runs "$runs" --export-json "$work/times-$round.json" \
    -n baseline "$work/baseline" -n static "$program" -n dynamic "$work/dynamic/src/app/tensorstate" \
    >/dev/null 2>&1
done
python3 - "$work" "$rounds" "$runs" <<'PY'
import json, statistics, sys
work, rounds, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
ratios = {"static": [], "dynamic": []}
medians = {"baseline": [], "static": [], "dynamic": []}
for round in range(1, rounds + 1):
    results = {r["command"]: r["median"] for r in json.load(open("%s/times-%d.json" % (work, round)))["results"]}
    for name in medians:
        medians[name].append(results[name])
    for name in ratios:
        ratios[name].append(results[name] / results["baseline"])
print("median wall time, %d rounds of %s runs each:" % (rounds, runs))
print("  baseline  %.3f ms" % (statistics.median(medians["baseline"]) * 1000))
for name in ("static", "dynamic"):
    print("  %-9s %.3f ms   ratio to baseline %.2f (rounds: %s)" % (
        name, statistics.median(medians[name]) * 1000, statistics.median(ratios[name]),
        " ".join("%.2f" % r for r in ratios[name])))
PY
