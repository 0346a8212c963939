#!/usr/bin/env bash
# The first Enter after start-up on a large station: fresh starts of vemo in a virtual display;
# as soon as the main window is there, the clerk goes to the number cell, types an existing
# waybill number and presses Enter once. The page must show the waybill (its shipper cell is
# read back from a screenshot). Prints one line per start and the count that loaded.
# Usage: bench/first_enter.sh [WAYBILLS] [STARTS]   (defaults 100000, 5; the station is built
# once under ${VEMO_BENCH_DIR:-/tmp/vemo-first-enter})
set -euo pipefail
cd "$(dirname "$0")/.."
waybills=${1:-100000}
starts=${2:-5}
if [ -z "${VEMO_FIRST_ENTER_INNER:-}" ]; then
  scripts/install-deps
  cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build build -j2 --target vemo vemo-cli >/dev/null
  export VEMO_FIRST_ENTER_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
bin=$(pwd)/build/bin
source bench/demo_station.sh
station=$(demo_station "$waybills" "${VEMO_BENCH_DIR:-/tmp/vemo-first-enter}")
"$bin/vemo-cli" mode "$station" dev --password kelp591 >/dev/null
number=$(sqlite3 "$station/澜川.mdb" \
  "select ysth from yswtd1 where rowid = (select max(rowid) / 2 from yswtd1)")
"$bin/vemo-cli" mode "$station" normal --password kelp591 >/dev/null

wait_window() {
  for _ in $(seq 1200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.02
  done
  return 1
}
# Mean brightness of the shipper's name cell (C6:E6 at the default window size): 255 empty.
shipper_brightness() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut 430 172 200 14 | ppmtopgm | pamsumm -mean -brief
}
loaded=0
for start in $(seq "$starts"); do
  "$bin/vemo" "$station" 2>/dev/null &
  pid=$!
  login=$(wait_window '^登录$')
  xdotool windowfocus --sync "$login" 2>/dev/null || true
  xdotool key --delay 30 alt+u Down alt+p
  xdotool type --delay 30 zl2026
  xdotool key Return
  wait_window INTERNET >/dev/null
  xdotool key --delay 10 ctrl+Home Down Right Right
  xdotool type --delay 10 "$number"
  xdotool key Return
  sleep 3
  mean=$(shipper_brightness)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if awk "BEGIN { exit !($mean < 250) }"; then
    loaded=$((loaded + 1))
    echo "start $start: $number loaded by the first Enter"
  else
    echo "start $start: $number NOT loaded by the first Enter"
  fi
done
echo "$loaded of $starts starts loaded the waybill with the first Enter"
