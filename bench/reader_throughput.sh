#!/bin/sh
# Memory and speed of the free-format reader on large input files, made in a
# temporary folder: a remark line of 1 GiB, a value followed by 1 GiB of text
# on its record, 1 GiB of blanks before a value, and ten million empty lines
# (LF, then CR LF) before a value. For each: the peak resident memory of the
# process (getrusage, and /usr/bin/time when present) and the speed in GB/s.
#
#   bench/reader_throughput.sh [build-dir]      (default: build/default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
probe=$build/bench/reader_throughput_probe
[ -x "$probe" ] || { echo "build the probe first: $probe" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

gib=1073741824
lines=10000000
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

{ repeat x $gib; printf '\n2.5\n'; } >remark.dat
{ printf '1.5 '; repeat x $gib; printf '\n2.5\n'; } >value-then-text.dat
{ repeat ' ' $gib; printf '2.5\n'; } >blanks.dat
{ repeat '\n' $lines; printf '2.5\n'; } >empty-lf.dat
{ yes "$(printf '\r')" | head -n $lines; printf '2.5\r\n'; } >empty-crlf.dat

run() {
  file=$1 requests=$2 expect=$3
  if [ -x /usr/bin/time ]; then
    out=$(/usr/bin/time -f 'time_peak_rss_kib %M' "$probe" "$file" "$requests" 2>time.txt)
    timed=$(cat time.txt)
  else
    out=$("$probe" "$file" "$requests")
    timed=""
  fi
  echo "$out $timed" | awk -v name="$file" -v expect="$expect" '{
    bytes = $2; seconds = $4; rss = $6; values = ""
    for (i = 8; i <= NF && $i != "time_peak_rss_kib"; i++) values = values " " $i
    for (i = 1; i <= NF; i++) if ($i == "time_peak_rss_kib") rss = rss " (time: " $(i+1) ")"
    ok = (values == " " expect) ? "" : "  UNEXPECTED VALUES:" values
    printf "%-22s %6.2f GB  %7.3f s  %6.2f GB/s  peak RSS %s KiB%s\n",
           name, bytes / 1e9, seconds, bytes / 1e9 / seconds, rss, ok
  }'
}

echo "reader: $probe"
run remark.dat sr 2.5
run value-then-text.dat rr "1.5 2.5"
run blanks.dat r 2.5
run empty-lf.dat r 2.5
run empty-crlf.dat r 2.5
