#!/usr/bin/env bash
# Instructions executed by the month report of bench_clerk against its baseline (the same
# stored statements read bare through the SQLite C API), counted by callgrind: unlike CPU
# time, the count does not depend on the load of the machine.
#   bench/report_instructions.sh STATION
# Each side runs seven times inside bench_clerk; the figures are per run. At 1,000,000
# waybills it takes about ten minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
station=${1:?"用法: bench/report_instructions.sh 站点文件夹"}
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "需要 valgrind: sudo apt-get install valgrind" >&2
  exit 2
fi
[ -d "$station" ] || { echo "没有站点文件夹 $station (vemo-cli init 站点文件夹 --demo N)" >&2; exit 2; }
[ -x build/bin/bench_clerk ] || cmake --build build -j2 --target bench_clerk
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {  # the function to count, its output file
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/$2" \
    --toggle-collect="$1" build/bin/bench_clerk --report "$station" >/dev/null 2>&1
  callgrind_annotate "$out/$2" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print int($1 / 7)}'
}
# One after the other: two runs on one station would share its plain copy.
report=$(count 'vemo::run_sheet_queries*' report)
bare=$(count '*RawDb::read_all*' bare)
awk -v r="$report" -v b="$bare" 'BEGIN {
  printf "month report  %12d instructions per run\nbare SQLite   %12d instructions per run\nratio         %12.2f\n", r, b, r / b }'
