#!/usr/bin/env bash
# Long work in a real window shows that it goes on: the log-in's compaction of a large main
# database names its steps with a progress bar, and a report of tens of thousands of lines
# is filled under a progress dialog with 取消 and ends with its count in the status bar.
# Screenshots of both while they run.
# Usage: progress_window.sh BIN_DIR [SHOTS_DIR]   (needs xvfb-run, xdotool, sqlite3; screenshots
# into SHOTS_DIR need xwd and netpbm; VEMO_E2E_WAYBILLS sets the station's size)
# Not run by ctest: whether the dialog comes at all depends on how fast the machine fills.
set -euo pipefail
bin=$1
shots=${2:-}
source "$(dirname "$0")/window_driver.sh"

# A large station: the demo's last day is "today", so its reports hold every waybill.
export VEMO_TODAY=2026-12-11
rm -rf "$station"
"$bin/vemo-cli" init "$station" --demo "${VEMO_E2E_WAYBILLS:-60000}" --seed 3 >/dev/null

# Log-in with 对数据库进行压缩: Tab from 密码 passes 网络运行 and reaches the box.
"$bin/vemo" "$station" 2>"$work/vemo.err" &
pid=$!
login=$(wait_window '^登录$')
xdotool windowfocus --sync "$login" 2>/dev/null || true
keys alt+p
type_text admin2026
keys Tab Tab space
shot compaction_asked
xdotool key Return
sleep 0.6
shot compaction_checking
compacting=0
for _ in $(seq 100); do
  xdotool search --onlyvisible --name 'INTERNET' >/dev/null 2>&1 && break
  xdotool search --onlyvisible --name '^登录$' >/dev/null 2>&1 && compacting=$((compacting + 1))
  [ "$compacting" = 6 ] && shot compaction_later
  [ "$compacting" = 16 ] && shot compaction_copying
  sleep 0.5
done
main=$(wait_window 'INTERNET')
refocus
sleep 0.5
height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')

# 记帐总收入明细报表 from the tree (its 27th node, 16 px a node), from the first day to today.
click 40 $((30 + 26 * 16))
shot report_opened
click 427 80              # 起始日期 C2
type_text 2020-01-01
keys Return
click 694 80              # 终止日期 F2
type_text 2026-12-11
xdotool key Return
# The dialog comes once the fill has taken a while, and goes when it is done; the status bar
# then says how many lines were placed.
wait_window '^填写报表$' >/dev/null
sleep 1
shot report_filling
for _ in $(seq 600); do
  xdotool search --onlyvisible --name '^填写报表$' >/dev/null 2>&1 || break
  sleep 0.2
done
sleep 0.5
shot report_filled
kill -0 "$pid" 2>/dev/null || fail "vemo ended during the fill"

