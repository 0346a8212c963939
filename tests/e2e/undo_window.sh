#!/usr/bin/env bash
# Ctrl+Z in a real window, in both save modes. On the pick-up voucher of a demo waybill the clerk
# changes the freight (汽运费, whose amount in capital numerals is stored beside it) and takes
# the change back with Ctrl+Z; the database is read after each key. Cell by cell, the edit and
# the undo each reach the database at once (the earlier amount with its earlier capital
# amount) and 手动存盘 stays unticked, so a later edit or Delete is stored at once too; a freight
# that is no number is refused and named. In manual mode neither key changes the database, and
# 手动存盘 then stores the earlier values.
# Usage: undo_window.sh BIN_DIR [SHOTS_DIR]   (needs xvfb-run, xdotool, sqlite3; screenshots
# into SHOTS_DIR need xwd and netpbm)
set -euo pipefail
bin=$1
shots=${2:-}
# shellcheck source=window_driver.sh
source "$(dirname "$0")/window_driver.sh"
page=汽车运输凭证（接货单）

# A waybill nobody has confirmed, with a pick-up voucher whose freight is stored.
plain
waybill=$(q "select ysth from qcyspz1_jhd where qyf > 0 and ysth not in
  (select ysth from qr_table where queren='已确认') order by ysth limit 1")
[ -n "$waybill" ] || fail "the demo station has no pick-up voucher to edit"
scrambled

# What the database holds for the voucher, read by another program while the window is open:
# the page filled from the database, cells D9 (汽运费), F9 (its capital amount) and B10 (remark).
command -v python3 >/dev/null || fail "python3 is needed to read the page as CSV"
stored() {
  "$bin/vemo-cli" report "$station" "$page" "$waybill" --user 张丽 --password zl2026 \
    --out "$work/stored.csv" >/dev/null 2>>"$work/cli.err" || fail "vemo-cli report failed"
  python3 - "$work/stored.csv" <<'EOF'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8')))
cell = lambda r, c: rows[r - 1][c - 1] if r <= len(rows) and c <= len(rows[r - 1]) else ''
print(cell(9, 4) + '|' + cell(9, 6) + '|' + cell(10, 2))
EOF
}
expect_stored() {
  local now
  now=$(stored)
  [ "$now" = "$1" ] || fail "$2: stored '$now', expected '$1'"
}
original=$(stored)
old_freight=${original%%|*}

start_vemo 1 zl2026
freight() { click "$freight_x" "$freight_y"; }

# The pick-up voucher, the third node of the tree; its number I2:J2 loads it.
click 40 61
click 1000 99
type_text "$waybill"
keys Return
shot voucher_loaded
expect_stored "$original" "opening the voucher"

# Cell by cell (opening ticked 手动存盘).
freight_x=515
freight_y=250
manual_save_box
freight
type_text 123.4
keys Return
shot cell_by_cell_edit
expect_stored "123.40|壹佰贰拾叁圆肆角|${original##*|}" "freight typed cell by cell"
keys ctrl+z
shot cell_by_cell_undo
expect_stored "$original" "Ctrl+Z cell by cell"
# Still cell by cell: the next edit is stored at once, and taken back again.
freight
type_text 88
keys Return
expect_stored "88.00|捌拾捌圆|${original##*|}" "an edit after the undo"
keys ctrl+z
expect_stored "$original" "the second Ctrl+Z"
# A freight that is no number is refused and named; the page and the record keep the stored
# freight and its capital.
freight
type_text abc
keys Return
shot refused
answer '^提示$' Return
expect_stored "$original" "a freight that is no number"
# Delete empties the freight and leaves the stroke of no amount as its capital, in the record
# as on the page; Ctrl+Z brings both back.
freight
keys Delete
shot cell_by_cell_delete
expect_stored "|/|${original##*|}" "freight deleted cell by cell"
keys ctrl+z
expect_stored "$original" "Ctrl+Z after Delete"

# Manual mode: neither key changes the database; the save stores the earlier values.
manual_save_box
freight
type_text 555
keys Return
shot manual_edit
expect_stored "$original" "freight typed in manual mode"
keys ctrl+z
shot manual_undo
expect_stored "$original" "Ctrl+Z in manual mode"
manual_save_button
expect_stored "$original" "手动存盘 after the undo"

quit_vemo
echo "ok: Ctrl+Z on the voucher of $waybill stored the freight $old_freight again cell by cell and changed nothing in manual mode"
