#!/bin/sh
# The companion's run cost on examples/stress-to-strain (two panels): for each
# tensorstate-mohr named, the system calls of one run (strace -c), the user-mode
# instructions of one run (perf stat) and the wall time of a run (hyperfine,
# mean of RUNS runs, default 300, after 20 warm-up runs); the table and the
# picture go to files in a folder of the program's own.
#
#   bench/mohr_run_cost.sh [tensorstate-mohr ...]   (default: build/default's)
#
# Needs strace, perf (linux-perf) and hyperfine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build/default/src/mohr/tensorstate-mohr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=0
for program in "$@"; do
  program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
  n=$((n + 1))
  folder="$work/run-$n"
  mkdir -p "$folder"
  cp "$root/examples/stress-to-strain/DATOS.DAT" "$folder/"
  (cd "$folder" && strace -f -c -o "$work/strace-$n" "$program" >/dev/null)
  calls=$(awk '/^---/ {inside = !inside; next} inside && $NF != "total" {sum += $4} END {print sum}' "$work/strace-$n")
  writes=$(awk '$NF == "write" {print $4}' "$work/strace-$n")
  instructions=$(cd "$folder" && perf stat -x, -e instructions:u "$program" 2>&1 >/dev/null |
    awk -F, '/instructions/ {print $1}')
  mean=$(cd "$folder" && hyperfine -N --warmup 20 --runs "${RUNS:-300}" --export-json "$work/h-$n.json" \
    "$program" >/dev/null 2>&1 && python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][0]; print('%.3f ms (sd %.3f)' % (r['mean']*1e3, r['stddev']*1e3))" "$work/h-$n.json")
  echo "$program: $calls system calls ($writes writes), $instructions instructions, $mean a run"
done
