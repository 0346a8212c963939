#!/usr/bin/env bash
# A clerk in a real window: start vemo on a fresh demo station in a virtual display, log in as
# the writer, type a new waybill number and answer Yes, fill the shipper and a goods line; open
# a demo freight ticket and the pick-up voucher of its waybill by typing their numbers, change
# their remarks and store them with 手动存盘; leave without a backup, then read the records back
# from the database file: exactly what was typed is stored and nothing else changed.
# Usage: clerk_window.sh BIN_DIR [SHOTS_DIR]   (needs xvfb-run, xdotool, sqlite3; screenshots
# into SHOTS_DIR need xwd and netpbm)
set -euo pipefail
bin=$1
shots=${2:-}
if [ -z "${VEMO_E2E_INNER:-}" ]; then
  export VEMO_E2E_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$@"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# ./test runs the widget tests offscreen; this one needs the virtual display.
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
station=$work/station
"$bin/vemo-cli" init "$station" --demo 10 --seed 3 >/dev/null
db=$station/澜川.mdb
q() { sqlite3 "$db" "$1"; }

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/vemo.err" ] && tail -20 "$work/vemo.err" >&2
  exit 1
}
# Waits until a visible window's title matches; prints its id.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  fail "window '$1' did not appear"
}
# Waits until a window has gone (a message box closed by its answer).
wait_gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.05
  done
  fail "window '$2' did not close"
}
# Answers the message box with the title: waits for it, sends the keys, waits until it closed.
answer() {
  local box
  box=$(wait_window "$1")
  xdotool windowfocus "$box" 2>/dev/null || true
  keys "${@:2}"
  wait_gone "$box" "$1"
}
# Keys to the window that has the input focus, as a keyboard sends them.
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
shot() { [ -z "$shots" ] || xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1.png" || true; }
# A left click at a point of the screen (the window fills it).
click() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1 mouseup 1; sleep 0.5; }

# A dispatch ticket and the pick-up voucher of one waybill that nobody has confirmed, and the
# database as it was before the clerk started.
"$bin/vemo-cli" mode "$station" dev --password kelp591 >/dev/null
read -r waybill ticket < <(q "select ysth, hpbh from yshp1 where hplx='发送' and ysth in
  (select ysth from qcyspz1_jhd) and ysth not in (select ysth from qr_table where
  queren='已确认') order by ysth limit 1" | tr '|' ' ')
[ -n "${ticket:-}" ] || fail "the demo station has no ticket to edit"
cp "$db" "$work/before.mdb"
"$bin/vemo-cli" mode "$station" normal >/dev/null

number=CD2612E2E01
"$bin/vemo" "$station" 2>"$work/vemo.err" &
pid=$!

login=$(wait_window '^登录$')
xdotool windowfocus --sync "$login" 2>/dev/null || true
shot login
keys alt+u Down          # 张丽, the second name of the user list
keys alt+p
type_text zl2026
keys Return
main=$(wait_window 'INTERNET')
sleep 0.5
shot main

# Cells are to be stored as they are typed: untick 手动存盘 (bottom left, 80 px above the
# window's lower edge less the 22 px status bar, below the page whose height follows the window).
height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
xdotool mousemove 15 $((height - 71 - 22))
sleep 0.3
xdotool mousedown 1 mouseup 1
sleep 0.5
# From A1 (under the title) one row down and two cells right is the number cell M2.
keys ctrl+Home Down Right Right
type_text "$number"
shot typed
keys Return
answer '^运输托号$' Return  # 该运输托号不存在？
answer '^运输托号$' y       # 你确定增加新的运输托号？ yswtd1
# The cursor now walks the input cells: address, transport, vehicle, vehicle kind, shipper.
keys Return Return Return Return
type_text "E2E Trading"
keys Return
# The first goods line, from the top eight rows down and one cell right: B11. Enter goes down
# the column, so after each cell the clerk steps back up and right: name, packing, pieces,
# weight.
keys ctrl+Home Down Down Down Down Down Down Down Down Right
for value in "steel pipe" box 12 340; do
  type_text "$value"
  keys Return Up Right
done
sleep 0.5
shot waybill
# The page is in manual-save mode again after the first change: 手动存盘 stores it.
# (22 px above: the status bar below the buttons.)
save() { click 742 $((height - 68 - 22)); }
save

# The freight ticket, the second node of the tree. The waybill number in G4:H4 fills the page
# from the waybill and moves the cursor to the ticket number T2, which loads the ticket. Then
# the remark D21:U21 (the page has scrolled right to show T2).
click 40 45
click 663 129
type_text "$waybill"
keys Return
type_text "$ticket"
keys Return
click 627 502
type_text "E2E ticket note"
keys Return
shot ticket
save

# The pick-up voucher, the third node: its number I2:J2 loads it; then the remark B10:J10.
click 40 61
click 1000 99
type_text "$waybill"
keys Return
click 690 273
type_text "E2E voucher note"
keys Return
shot voucher
save

# 文件 → 退出 (the last item of the menu).
xdotool mousemove 20 10
sleep 0.2
xdotool mousedown 1 mouseup 1
sleep 0.5
keys Up Return
answer '^退出$' y
answer '^备份$' n
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "vemo did not end after 退出"

"$bin/vemo-cli" mode "$station" dev --password kelp591 >/dev/null
[ "$(q "select count(*) from yswtd1 where ysth='$number'")" = 1 ] || fail "no yswtd1 record"
[ "$(q "select fhdwmc from yswtd1 where ysth='$number'")" = "E2E Trading" ] ||
  fail "shipper: $(q "select fhdwmc from yswtd1 where ysth='$number'")"
line=$(q "select hwmc, bzfs, printf('%g', js), printf('%g', zl) from yswtd2 where ysth='$number' and fh_wz=1")
[ "$line" = "steel pipe|box|12|340" ] || fail "goods line: '$line'"
key="ysth='$waybill' and hpbh='$ticket'"
[ "$(q "select bz, zdr from yshp1 where $key")" = "E2E ticket note|张丽" ] ||
  fail "ticket: '$(q "select bz, zdr from yshp1 where $key")'"
[ "$(q "select bz, zdr from qcyspz1_jhd where ysth='$waybill'")" = "E2E voucher note|张丽" ] ||
  fail "voucher: '$(q "select bz, zdr from qcyspz1_jhd where ysth='$waybill'")'"
# Nothing else changed: with what the clerk typed taken back (the remarks, the maker the save
# stamps, the new waybill), the database is the one from before, value for value.
cp "$db" "$work/check.mdb"
sqlite3 "$work/check.mdb" "attach '$work/before.mdb' as b;
  update yshp1 set (bz, zdr) = (select bz, zdr from b.yshp1 where $key) where $key;
  update qcyspz1_jhd set (bz, zdr) = (select bz, zdr from b.qcyspz1_jhd where ysth='$waybill')
    where ysth='$waybill';
  delete from yswtd1 where ysth='$number';
  delete from yswtd2 where ysth='$number';"
# A save writes an empty cell as an empty text; an untouched field that held no text (NULL) and
# now holds the empty text counts as unchanged.
empty_texts() {
  sqlite3 "$1" "$(sqlite3 "$1" "select 'update \"' || m.name || '\" set \"' || p.name ||
    '\" = '''' where \"' || p.name || '\" is null;' from sqlite_master m,
    pragma_table_info(m.name) p where m.type = 'table' and p.type like '%TEXT%'")"
}
empty_texts "$work/before.mdb"
empty_texts "$work/check.mdb"
diff <(sqlite3 "$work/before.mdb" .dump) <(sqlite3 "$work/check.mdb" .dump) >&2 ||
  fail "records the clerk did not touch changed"
echo "ok: $number stored with shipper and goods line; ticket $ticket and voucher of $waybill stored"
