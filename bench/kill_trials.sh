#!/usr/bin/env bash
# Real kill -9 trials of every operation that replaces or deletes data: compaction, backup,
# restore, mode, export with deletion, import and copy, each killed at random moments on a
# copy of a demo station. After each kill the next log-in recovers the station, `check` must
# pass, and every database file (main, settings, backups 1-4) must hold, table by table (row
# count and content digest), either the state before the operation or the state after it;
# files a restore kept and a written transfer file must be whole. Prints the bad outcomes per
# operation (goal 0).
# Usage: bench/kill_trials.sh [N] [WAYBILLS] [OPERATION...]
#   N trials per operation (default 20), WAYBILLS of the demo station (default 60000),
#   operations among compact backup restore mode export-delete import copy (default all).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
trials=${1:-20}
waybills=${2:-60000}
shift $(($# < 2 ? $# : 2))
operations=("$@")
((${#operations[@]})) || operations=(compact backup restore mode export-delete import copy)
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

# One plain database file's tables: name, row count and a digest of the rows in a fixed
# order (compaction may renumber rowids), one line each.
table_digests() {
  sqlite3 "$1" "select 'select ' || quote(name) || ', count(*), hex(sha3_query(' ||
      quote('select * from \"' || name || '\" order by ' ||
            (select group_concat(cid + 1) from pragma_table_info(m.name))) ||
      ')) from \"' || name || '\";' from sqlite_master m where type = 'table' order by name" |
    sqlite3 "$1" | cut -c1-80
}

# The content of one database file of the station, read from a plain copy (whatever its form).
file_state() {
  local copy=$work/inspect
  rm -rf "$copy" && mkdir -p "$copy"
  cp "$1" "$copy/澜川.mdb" && cp "$1" "$copy/nb_set.mdb" || { echo "unreadable $1"; return; }
  "$cli" mode "$copy" dev --password kelp591 >/dev/null 2>&1 || { echo "mode failed on $1"; return; }
  local verdict
  verdict=$(sqlite3 "$copy/澜川.mdb" "pragma integrity_check" 2>&1 | tr '\n' ' ')
  [ "$verdict" = "ok " ] || echo "damaged $(basename "$1"): $verdict"
  table_digests "$copy/澜川.mdb"
}

# The station's data: every table of the main and settings databases.
station_state() {
  local name
  for name in 澜川.mdb nb_set.mdb; do
    echo "== $name"
    file_state "$1/$name"
  done
}

# One line per backup present: its name and a digest of all its tables.
backup_states() {
  local n
  for n in 1 2 3 4; do
    [ -e "$1/澜川$n.mdb" ] && echo "澜川$n.mdb $(file_state "$1/澜川$n.mdb" | md5sum | cut -c1-16)"
  done
}

# The content digests a backup may hold after a kill: a backup generation from before or
# after the operation, or the main database before or after (a backup is copied whole, the
# generations one by one).
allowed_backups() {
  {
    cut -d' ' -f2 <<<"$2"
    echo "$1" | sed -n '/^== 澜川.mdb$/,/^== nb_set.mdb$/p' | sed '1d;$d' | md5sum | cut -c1-16
  }
}

# Files that must be whole databases when present, without a fixed content: what a restore
# kept, and a transfer file written by an export.
whole_files() {
  local file verdict
  for file in "$1"/澜川0*.mdb "$work/out_all.mdb"; do
    [ -e "$file" ] || continue
    verdict=$(file_state "$file" | grep -E '^(damaged|unreadable|mode failed)')
    [ -z "$verdict" ] || echo "$verdict"
  done
}

# The operation's command line on the station folder $2.
command_of() {
  case $1 in
  compact | backup) echo "$1 $2 ${admin[*]}" ;;
  restore) echo "restore $2 1 --yes ${admin[*]}" ;;
  mode) echo "mode $2 dev --password kelp591" ;;
  export-delete) echo "export $2 --scope all --from $range_from --to $range_to --delete --yes --out $work/out.mdb ${admin[*]}" ;;
  import) echo "import $2 $work/transfer_all.mdb --yes ${admin[*]}" ;;
  copy) echo "copy $2 --from-ysth $copy_from --to-ysth KILL-COPY-1 $copy_ticket --yes ${admin[*]}" ;;
  esac
}

# The folder an operation starts from: the import brings back what an export deleted.
base_of() { if [ "$1" = import ]; then echo "$work/base-import"; else echo "$template"; fi; }

if [ ! -e "$template/澜川.mdb" ]; then
  rm -rf "$template"
  echo "建立 $waybills 张运单的演示站点…"
  "$cli" init "$template" --demo "$waybills" --seed 1 >/dev/null || exit 1
  # A backup older than the main file, so that a restore changes the data.
  "$cli" backup "$template" "${admin[@]}" >/dev/null || exit 1
  "$cli" mode "$template" dev --password kelp591 >/dev/null || exit 1
  sqlite3 "$template/澜川.mdb" "insert into yswtd1 (ysth, tyrq) values ('AFTER-BACKUP-1', date('now'))" || exit 1
  "$cli" mode "$template" normal >/dev/null || exit 1
fi
plain=$work/plain
rm -rf "$plain" && mkdir -p "$plain" && cp "$template"/*.mdb "$plain/"
"$cli" mode "$plain" dev --password kelp591 >/dev/null || exit 1
count=$(sqlite3 "$plain/澜川.mdb" "select count(*) from yswtd1")
range_from=$(sqlite3 "$plain/澜川.mdb" "select min(tyrq) from yswtd1")
range_to=$(sqlite3 "$plain/澜川.mdb" "select tyrq from yswtd1 order by tyrq limit 1 offset $((count / 10))")
copy_from=$(sqlite3 "$plain/澜川.mdb" "select ysth from yshp1 order by ysth limit 1")
copy_hpbh=$(sqlite3 "$plain/澜川.mdb" "select hpbh from yshp1 where ysth = '$copy_from' limit 1")
copy_ticket=""
[ -n "$copy_hpbh" ] && copy_ticket="--from-hpbh $copy_hpbh --to-hpbh KILL-HP-1"
if [[ " ${operations[*]} " == *" import "* ]]; then
  rm -rf "$work/base-import" && cp -a "$template" "$work/base-import"
  rm -f "$work/transfer_all.mdb"
  # shellcheck disable=SC2046
  "$cli" $(command_of export-delete "$work/base-import" | sed "s#$work/out.mdb#$work/transfer.mdb#") >/dev/null 2>&1 ||
    { echo "导出转移文件失败"; exit 1; }
fi
echo "站点: $count 张运单；导出范围 $range_from … $range_to；复制 $copy_from ${copy_hpbh:+（货票 $copy_hpbh）}"

# Runs the operation to its end on a fresh copy: its duration and the state it leaves.
declare -A span_ms old_state new_state allowed
for op in "${operations[@]}"; do
  rm -rf "$station" && cp -a "$(base_of "$op")" "$station"
  old_state[$op]=$(station_state "$station")
  allowed[$op]=$(allowed_backups "${old_state[$op]}" "$(backup_states "$station")")
  start=$(date +%s%N)
  # shellcheck disable=SC2046
  "$cli" $(command_of "$op" "$station") >/dev/null 2>"$work/op.err" ||
    { echo "$op 失败: $(cat "$work/op.err")"; exit 1; }
  span_ms[$op]=$((($(date +%s%N) - start) / 1000000))
  "$cli" login "$station" "${admin[@]}" >/dev/null 2>&1
  new_state[$op]=$(station_state "$station")
  allowed[$op]+=$'\n'$(allowed_backups "${new_state[$op]}" "$(backup_states "$station")")
  case $op in compact | mode | backup) ;; *)
    [ "${old_state[$op]}" != "${new_state[$op]}" ] || echo "注意: $op 没有改变数据" ;;
  esac
  echo "$op: ${span_ms[$op]} ms"
done

declare -A bad_count old_count new_count
for op in "${operations[@]}"; do
  bad_count[$op]=0 old_count[$op]=0 new_count[$op]=0
  for ((i = 1; i <= trials; i++)); do
    rm -rf "$station" "$work/out.mdb" "$work/out_all.mdb" && cp -a "$(base_of "$op")" "$station"
    delay_ms=$((RANDOM % (span_ms[$op] + 50)))
    # shellcheck disable=SC2046
    "$cli" $(command_of "$op" "$station") >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The next start: a log-in recovers what the kill left.
    problem=""
    "$cli" login "$station" "${admin[@]}" >/dev/null 2>"$work/login.err" ||
      problem="log-in refused: $(tr '\n' ' ' <"$work/login.err")"
    if [ -z "$problem" ] && ! "$cli" check "$station" "${admin[@]}" >"$work/check.out" 2>&1; then
      problem="check: $(tr '\n' ' ' <"$work/check.out")"
    fi
    got=$(station_state "$station")
    if [ -z "$problem" ]; then
      if [ "$got" = "${old_state[$op]}" ]; then
        old_count[$op]=$((old_count[$op] + 1))
      elif [ "$got" = "${new_state[$op]}" ]; then
        new_count[$op]=$((new_count[$op] + 1))
      else
        problem="neither before nor after: changed $(grep -vxF -f <(echo "${old_state[$op]}") <<<"$got" |
          cut -d'|' -f1-2 | tr '\n' ' ')but not yet $(grep -vxF -f <(echo "$got") <<<"${new_state[$op]}" |
          cut -d'|' -f1-2 | tr '\n' ' ')"
      fi
    fi
    while read -r name digest; do
      [ -z "$name" ] || grep -qxF "$digest" <<<"${allowed[$op]}" || problem+=" backup $name holds another state;"
    done <<<"$(backup_states "$station")"
    broken=$(whole_files "$station")
    [ -z "$problem" ] && [ -n "$broken" ] && problem="$broken"
    if [ -n "$problem" ]; then
      bad_count[$op]=$((bad_count[$op] + 1))
      echo "$op trial $i (kill after ${delay_ms} ms): $problem"
    fi
  done
done

echo
printf '%-14s %8s %8s %8s %8s %8s\n' operation ms trials before after bad
total_bad=0
for op in "${operations[@]}"; do
  printf '%-14s %8d %8d %8d %8d %8d\n' "$op" "${span_ms[$op]}" "$trials" "${old_count[$op]}" \
    "${new_count[$op]}" "${bad_count[$op]}"
  total_bad=$((total_bad + bad_count[$op]))
done
echo "kill trials: $((trials * ${#operations[@]})), bad outcomes: $total_bad"
((total_bad == 0))
