#!/usr/bin/env bash
# Printing a report of just over 1,000 lines with the shipped content, whole process: vemo-cli
# print to PDF and to .xlsx against vemo-cli report --out of the same page, in the same run.
# The figures are ratios to the report (goal: under 2).
#   bench/print_timing.sh [RUNS]   (default 5; the median of each)
#   VEMO_BIN=other/build/bin bench/print_timing.sh   runs another build's vemo-cli
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cli=${VEMO_BIN:-build/bin}/vemo-cli
[ -x "$cli" ] || [ -n "${VEMO_BIN:-}" ] || cmake --build build -j2 --target vemo-cli
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
"$cli" init "$out/station" --demo 2400 --seed 1 >/dev/null
page=澜川物流发送货物运输明细报表
params='2026-06-30*2026-12-11*全部'
login=(--user admin --password admin2026)
median() {  # the command's median wall time in seconds over $runs runs
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
report=$(median "$cli" report "$out/station" "$page" "$params" "${login[@]}" --out "$out/r.csv")
pdf=$(median "$cli" print "$out/station" "$page" --params "$params" "${login[@]}" --pdf "$out/r.pdf")
xlsx=$(median "$cli" print "$out/station" "$page" --params "$params" "${login[@]}" --xlsx "$out/r.xlsx")
pages=$(pdfinfo "$out/r.pdf" | awk '/^Pages:/ { print $2 }')
awk -v r="$report" -v p="$pdf" -v x="$xlsx" -v n="$(wc -l < "$out/r.csv")" -v g="$pages" 'BEGIN {
  printf "report --out  %6.2f s   (%d CSV rows)\n", r, n
  printf "print --pdf   %6.2f s   %5.2f x the report (%d pages)\n", p, p / r, g
  printf "print --xlsx  %6.2f s   %5.2f x the report\n", x, x / r }'
