#!/usr/bin/env bash
# Every report page on demo stations of growing size, for a day, a month and a quarter: the
# whole program (vemo-cli report --out) and the engine in-process on a fresh sheet, against
# the page's own stored statements run by the sqlite3 tool on a plain copy, all in one run.
# Prints the ratios per page and station and the growth from one station to the next; exits
# non-zero when a page grows faster than its rows or, on the largest station, takes more
# than three times the tool's CPU time in-process.
# Usage: bench/report_scaling.sh [WAYBILLS...]   (default 10000 100000; 1000000 takes minutes
# to build and run). The stations go into a new folder under $TMPDIR, removed at the end,
# or are built once and kept under $VEMO_BENCH_DIR. $VEMO_BIN names another build's bin
# folder (vemo-cli and bench_report_scaling), to compare two builds on the same stations.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
command -v sqlite3 >/dev/null || { echo "需要 sqlite3 命令行工具: sudo apt-get install sqlite3" >&2; exit 2; }
bin=${VEMO_BIN:-build/bin}
[ -n "${VEMO_BIN:-}" ] || cmake --build build -j2 --target vemo-cli bench_report_scaling >/dev/null
if [ -n "${VEMO_BENCH_DIR:-}" ]; then
  work=$VEMO_BENCH_DIR
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/vemo-report-scaling.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
source bench/demo_station.sh
stations=()
for size in "${sizes[@]}"; do stations+=("$(demo_station "$size" "$work")"); done
"$bin/bench_report_scaling" "${stations[@]}"
