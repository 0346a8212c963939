#!/usr/bin/env bash
# A clerk who only looks, then edits, in a real window. First looking: a stored waybill opened
# by its number, by 下一个 and 上一个, by 查询编号 and by 查找, Alt and Alt+F pressed, another page
# opened, the program closed: the database is byte for byte what it was, and no question was
# asked. Then editing: 下一个 over typed edits asks 是否存盘？ and 取消 keeps them; another
# station's waybill edited in either save mode keeps its departure station and the save mode
# stays; an address typed on the customer register is told to be stored nowhere and makes no
# waybill.
# Usage: looking_window.sh BIN_DIR [SHOTS_DIR]   (needs xvfb-run, xdotool, sqlite3; screenshots
# into SHOTS_DIR need xwd and netpbm)
set -euo pipefail
bin=$1
shots=${2:-}
source "$(dirname "$0")/window_driver.sh"

# A waybill nobody has confirmed, made at another station by another clerk; every waybill's
# maker is someone else than the clerk who looks.
plain
waybill=$(q "select ysth from yswtd1 where ysth not in (select ysth from qr_table where
  queren='已确认') order by rowid limit 1")
[ -n "$waybill" ] || fail "the demo station has no waybill to look at"
customer=$(q "select fhdwmc from yswtd1 where ysth='$waybill'")
q "update yswtd1 set fz='重庆' where ysth='$waybill'; update yswtd1 set zdr='原制单人'"
sqlite3 "$db" .dump >"$work/before.sql"
scrambled

# The number cell M2: from A1 (under the title) one row down and two cells right.
to_number() { keys ctrl+Home Down Right Right; }
# Questions that must not come while the clerk only looks.
not_asked() {
  no_window '^存盘$' "$1: 是否存盘？ was asked"
  no_window '^运输托号$' "$1: a waybill question was asked"
}

start_vemo 1 zl2026      # 张丽
to_number
type_text "$waybill"
keys Return
not_asked "number typed"
shot looked_number
keys Next                # 下一个
not_asked "下一个"
keys Prior               # 上一个
not_asked "上一个"
keys F5                  # 查询编号
not_asked "查询编号"
shot looked_browsed
# 查找: the number, 查找 lists it, 打开 opens the first hit.
keys ctrl+f
finder=$(wait_window '^查找运单$')
xdotool windowfocus --sync "$finder" 2>/dev/null || true
type_text "$waybill"
click 855 371
shot finder
click 872 689
wait_gone "$finder" '^查找运单$'
refocus
not_asked "查找 › 打开"
# Alt+F opens the 文件 menu and nothing else; Escape closes it.
keys alt+f
sleep 0.3
shot looked_alt_f
keys Escape
not_asked "Alt+F"
# The keyboard back in the page: a click on an empty cell below the waybill.
click 640 800
# Alt alone: the freight ticket of the waybill, highlighted in the tree; and back.
keys alt
shot looked_alt_ticket
not_asked "Alt"
keys alt
not_asked "Alt back"
shot looked_alt_waybill
# Another page from the tree: the pick-up voucher, the third node.
click 40 61
not_asked "another page"
shot looked_other_page
quit_vemo

plain
diff "$work/before.sql" <(sqlite3 "$db" .dump) >&2 || fail "looking changed the database"
scrambled
echo "ok: looking at $waybill wrote nothing"

# Editing. 货物运单 opens in manual-save mode: a remark typed, then 下一个 asks 是否存盘？ and
# 取消 stays on the waybill with the remark, which 手动存盘 stores.
start_vemo 1 zl2026
to_number
type_text "$waybill"
keys Return
remark() { click "$remark_x" "$remark_y"; type_text "$1"; keys Return; }
remark_x=650 remark_y=513
remark "E2E kept"
keys Next
answer '^存盘$' Escape   # 取消
shot edited_cancelled
manual_save_button
# Cell by cell: every edit is stored as typed, the box stays unticked.
manual_save_box
remark "E2E first"
remark "E2E second"
shot edited_cell_by_cell
# The customer register, the last node of the tree: the customer looked up, an address typed
# over.
register_y=476 name_x=470 name_y=122 address_x=575 address_y=147
click 40 "$register_y"
shot register_open
click "$name_x" "$name_y"
type_text "$customer"
keys Return
click "$address_x" "$address_y"
type_text "E2E address"
keys Return
shot register
answer '^提示$' Return   # 客户登记表只供查询……
not_asked "register"
quit_vemo

plain
[ "$(q "select fz, bz, zdr from yswtd1 where ysth='$waybill'")" = "重庆|E2E second|张丽" ] ||
  fail "edited waybill: $(q "select fz, bz, zdr from yswtd1 where ysth='$waybill'")"
[ "$(q "select count(*) from yswtd1 where ysth='$customer'")" = 0 ] ||
  fail "the register made a waybill of $customer"
[ "$(q "select count(*) from yswtd1 where zdr<>'原制单人'")" = 1 ] ||
  fail "other waybills got a new maker"
echo "ok: edits of $waybill kept 重庆 and the save mode; the register stored nothing"
