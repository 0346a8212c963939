#!/usr/bin/env bash
# Real kill -9 trials: compaction and backup of a demo station are killed at random moments;
# after each kill the station must open, be whole, hold every waybill and leave no
# leftover once opened again. Prints the count of bad outcomes (goal 0).
# Usage: bench/kill_trials.sh [N] [WAYBILLS]   (defaults 100, 60000)
set -uo pipefail
cd "$(dirname "$0")/.."
trials=${1:-100}
waybills=${2:-60000}
if [ -z "${VEMO_BIN:-}" ]; then
  scripts/install-deps >/dev/null
  cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build build -j2 --target vemo-cli >/dev/null
fi
cli=${VEMO_BIN:-$(pwd)/build/bin}/vemo-cli
work=${VEMO_BENCH_DIR:-/tmp/vemo-kill-trials}
template=$work/template-$waybills
station=$work/station
admin=(--user admin --password admin2026)
mkdir -p "$work"
if [ ! -e "$template/澜川.mdb" ]; then
  rm -rf "$template"
  echo "建立 $waybills 张运单的演示站点…"
  "$cli" init "$template" --demo "$waybills" --seed 1 >/dev/null || exit 1
fi
rm -rf "$station"
cp -a "$template" "$station"

# Waybill count and integrity, read from a plain copy of the main file (developer form).
inspect() {
  local copy=$work/inspect
  rm -rf "$copy" && mkdir -p "$copy"
  cp "$station/澜川.mdb" "$station/nb_set.mdb" "$copy/"
  "$cli" mode "$copy" dev --password kelp591 >/dev/null 2>&1 || { echo "mode-failed"; return; }
  sqlite3 "$copy/澜川.mdb" "select count(*) from yswtd1; pragma integrity_check;" | tr '\n' ' '
}

# How long each operation takes here, to choose kill moments inside it.
duration_ms() {
  local start end
  start=$(date +%s%N)
  "$cli" "$@" "$station" "${admin[@]}" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
expected=$(inspect)
echo "站点: $expected"
compact_ms=$(duration_ms compact)
backup_ms=$(duration_ms backup)
echo "压缩用时 ${compact_ms} ms，备份用时 ${backup_ms} ms"

bad=0
for ((i = 1; i <= trials; i++)); do
  if ((RANDOM % 2)); then op=compact; span=$compact_ms; else op=backup; span=$backup_ms; fi
  delay_ms=$((RANDOM % (span + 50)))
  "$cli" "$op" "$station" "${admin[@]}" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' $((delay_ms % 1000)))"
  sleep $((delay_ms / 1000))
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  # The next start: a log-in recovers what the kill left.
  problem=""
  "$cli" login "$station" "${admin[@]}" >/dev/null 2>"$work/login.err" || problem="log-in refused: $(cat "$work/login.err")"
  if [ -z "$problem" ] && ! "$cli" check "$station" "${admin[@]}" >"$work/check.out" 2>&1; then
    problem="check: $(tr '\n' ' ' <"$work/check.out")"
  fi
  got=$(inspect)
  [ -z "$problem" ] && [ "$got" != "$expected" ] && problem="content: $got"
  if [ -n "$problem" ]; then
    bad=$((bad + 1))
    echo "trial $i ($op, kill after ${delay_ms} ms): $problem"
  fi
done
echo "kill trials: $trials, bad outcomes: $bad"
