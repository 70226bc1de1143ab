#!/bin/sh
# The page faults of a normal run: the program on the example's DATOS.DAT,
# RUNS times (default 21), minor faults from the rusage of each finished run
# (bench/page_faults.c). Prints the smallest, the median and the largest, and
# fails when the median is above the budget, so that CI catches a change that
# makes a run touch more pages.
#
#   bench/page_faults.sh [build-dir]      (default: build/default)
#
# Budget: 41 faults. A run of the default build here takes 38 to 40; the
# program before (std::to_chars, the units' texts in buffers of their longest
# size) 45 to 47; a static C program making the same 100 writes
# (bench/run_cost_baseline.c) 26. Where the 38 go (perf record -e
# page-faults -d, each address mapped to the binary's sections and symbols):
#   3   the kernel: the page the data segment's end shares with the
#       zero-filled data, cleared at exec; the stack's arguments and
#       auxiliary vector; the stack's second page;
#   1   a constant string the kernel reads (a system call's file name);
#   25  the C library's start-up, as in the C program: 9 of its code (each
#       fault maps up to 16 pages of the file), 2 of its constants, 5 of its
#       data (a page of tunables read, then written), 4 of its zero-filled
#       data, 3 of the heap its start-up allocates, 1 of the vDSO, 1 of its
#       ifunc relocations;
#   1   the code of std::from_chars, which the reader uses;
#   8   the program's own data, on 5 pages: the units' record, state and
#       texts (read, then written: 2 faults), the reader's record with the
#       input's bytes (2), the reader's request (1), the console events' flag
#       (2) and the failure layer's process end (1).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
budget=41
build=${1:-$root/build/default}
program=$(cd "$build" && pwd)/src/app/tensorstate
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/page_faults" "$root/bench/page_faults.c"
cp "$root/examples/stress-to-strain/DATOS.DAT" "$work/"
(cd "$work" && ./page_faults "${RUNS:-21}" "$program") | sort -n >"$work/faults"
cmp -s "$work/RESULTS.DAT" "$root/examples/stress-to-strain/RESULTS.DAT" ||
  { echo "the report differs from the example's" >&2; exit 1; }

runs=$(wc -l <"$work/faults")
median=$(sed -n "$(((runs + 1) / 2))p" "$work/faults")
echo "page faults of a normal run, $runs runs: smallest $(head -n 1 "$work/faults")," \
  "median $median, largest $(tail -n 1 "$work/faults"); budget $budget"
if [ "$median" -gt "$budget" ]; then
  echo "the median is above the budget of $budget page faults" >&2
  exit 1
fi
