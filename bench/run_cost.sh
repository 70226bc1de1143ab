#!/bin/sh
# Wall time of a case-type-3 run against a minimal C program that opens the
# same two files and writes the same 100 records, one write each; also for a
# build with the C++ run-time linked dynamically, and for every other build
# folder named (to compare builds of one tree in one measurement).
#
#   bench/run_cost.sh [build-dir ...]      (default: build/default)
#
# Fair to every program: each runs in a folder of its own, every round draws
# a fresh random order of the programs and builds each executable's page
# cache the same way, and within a round the programs take turns run by run
# (run_cost_timer.c says how). The figure is the median over the rounds of
# each round's ratio to the baseline, with the quartiles of those ratios.
# ROUNDS (default 21), RUNS per round and program (default 200), WARMUP
# (default 20), SEED (default 1); DYNAMIC=0 leaves out the dynamic copy.
# Needs a C compiler, CMake, Ninja and python3.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build/default"
for build in "$@"; do
  [ -x "$build/src/app/tensorstate" ] || { echo "build the program first: $build/src/app/tensorstate" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
example=$root/examples/stress-to-strain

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
cc -O2 -o "$work/timer" "$root/bench/run_cost_timer.c"

# NAME=FOLDER=PROGRAM for the timer, one folder per program with its input.
set_program() {
  mkdir -p "$work/run-$1"
  cp "$example/DATOS.DAT" "$work/run-$1/"
  programs="$programs $1=$work/run-$1=$2"
}
programs=""
set_program baseline "$work/baseline"
n=0
for build in "$@"; do
  n=$((n + 1))
  set_program "$(basename "$build")#$n" "$(cd "$build" && pwd)/src/app/tensorstate"
done
if [ "${DYNAMIC:-1}" != 0 ]; then
  echo "building a copy with the C++ run-time linked dynamically..." >&2
  cmake -S "$root" -B "$work/dynamic" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTENSORSTATE_STATIC=OFF -DTENSORSTATE_TESTS=OFF -DTENSORSTATE_BENCH=OFF >/dev/null
  cmake --build "$work/dynamic" --target tensorstate >/dev/null
  set_program dynamic "$work/dynamic/src/app/tensorstate"
fi

rounds=${ROUNDS:-21}
runs=${RUNS:-200}
# shellcheck disable=SC2086
"$work/timer" "$rounds" "$runs" "${WARMUP:-20}" "${SEED:-1}" $programs >"$work/times"

# Every run wrote its report: check that each program's is the example's.
for folder in "$work"/run-*; do
  case $folder in *run-baseline) continue ;; esac
  cmp -s "$folder/RESULTS.DAT" "$example/RESULTS.DAT" ||
    { echo "$folder: the report differs from the example's" >&2; exit 1; }
done

python3 - "$work/times" "$rounds" "$runs" <<'PY'
import collections, statistics, sys
path, rounds, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
medians = collections.defaultdict(dict)
for line in open(path):
    round, name, ns = line.split()
    medians[name][int(round)] = int(ns)
base = medians.pop("baseline")
print("median wall time, %d rounds of %s runs each, fresh order every round:" % (rounds, runs))
print("  %-16s %.3f ms" % ("baseline", statistics.median(base.values()) / 1e6))
def quartiles(times, against):
    return statistics.quantiles(sorted(times[r] / against[r] for r in times), n=4,
                                method="inclusive")
# The builds in the order they were named (the times come in each round's
# random order); a folder name that two builds share keeps its number.
order = sorted(medians, key=lambda n: int(n.split("#")[1]) if "#" in n else len(medians) + 1)
bases = [n.split("#")[0] for n in order]
def label(name):
    return name.split("#")[0] if bases.count(name.split("#")[0]) == 1 else name
for name in order:
    q1, q2, q3 = quartiles(medians[name], base)
    print("  %-16s %.3f ms   ratio to baseline %.3f (quartiles %.3f to %.3f)" % (
        label(name), statistics.median(medians[name].values()) / 1e6, q2, q1, q3))
# With several builds, each against the first, round by round.
first = [name for name in order if name.endswith("#1")][0]
for name in order:
    if "#" in name and name != first:
        q1, q2, q3 = quartiles(medians[name], medians[first])
        print("  %s against %s: %.3f (quartiles %.3f to %.3f)" % (
            label(name), label(first), q2, q1, q3))
PY
