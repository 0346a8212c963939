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
source "$(dirname "$0")/window_driver.sh"

# A dispatch ticket and the pick-up voucher of one waybill that nobody has confirmed, and the
# database as it was before the clerk started.
plain
read -r waybill ticket < <(q "select ysth, hpbh from yshp1 where hplx='发送' and ysth in
  (select ysth from qcyspz1_jhd) and ysth not in (select ysth from qr_table where
  queren='已确认') order by ysth limit 1" | tr '|' ' ')
[ -n "${ticket:-}" ] || fail "the demo station has no ticket to edit"
cp "$db" "$work/before.mdb"
scrambled

number=CD2612E2E01
start_vemo 1 zl2026      # 张丽, the second name of the user list
shot main

# Cells are to be stored as they are typed: untick 手动存盘 (below the page, whose height
# follows the window).
manual_save_box
# From A1 (under the title) one row down and two cells right is the number cell M2.
keys ctrl+Home Down Right Right
type_text "$number"
shot typed
keys Return
answer '^运输托号$' Return  # 该运输托号不存在？ (a notice)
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
# Every cell was stored as it was typed; 手动存盘 finds nothing more to store.
save() { manual_save_button; }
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

quit_vemo

plain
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
# The change counters count the restoring updates above too: compared without them.
no_counters() {
  sqlite3 "$1" "$(sqlite3 "$1" "select 'drop trigger \"' || name || '\";' from sqlite_master
    where type = 'trigger' and name like '%_count_change'")"
  sqlite3 "$1" "$(sqlite3 "$1" "select 'update \"' || m.name || '\" set row_changes = 0;'
    from sqlite_master m, pragma_table_info(m.name) p where m.type = 'table' and
    p.name = 'row_changes'")"
}
empty_texts "$work/before.mdb"
empty_texts "$work/check.mdb"
no_counters "$work/before.mdb"
no_counters "$work/check.mdb"
diff <(sqlite3 "$work/before.mdb" .dump) <(sqlite3 "$work/check.mdb" .dump) >&2 ||
  fail "records the clerk did not touch changed"
echo "ok: $number stored with shipper and goods line; ticket $ticket and voucher of $waybill stored"
