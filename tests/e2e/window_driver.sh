# Sourced by the end-to-end window scripts: a virtual display, a demo station (10 waybills of
# seed 3), and the clerk's hands (keys, typing, clicks, message boxes answered by their
# titles) on a real vemo window.
# The sourcing script sets bin (the folder of vemo and vemo-cli) and shots (a folder for
# screenshots, or empty) before it sources this file.
if [ -z "${VEMO_E2E_INNER:-}" ]; then
  export VEMO_E2E_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$@"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# ./test runs the widget tests offscreen; these need the virtual display.
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
station=$work/station
db=$station/澜川.mdb
q() { sqlite3 "$db" "$1"; }
"$bin/vemo-cli" init "$station" --demo 10 --seed 3 >/dev/null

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
  refocus
}
# Gives the main window the input focus back once a dialog has closed: without a window
# manager nobody else does, and its shortcuts work only while it is the active window.
refocus() {
  [ -z "${main:-}" ] || xdotool windowfocus --sync "$main" 2>/dev/null || true
}
# Fails when a window with the title is up (a question that must not be asked).
no_window() {
  sleep 0.3
  xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && { shot "unexpected"; fail "$2"; }
  return 0
}
# Keys to the window that has the input focus, as a keyboard sends them.
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
shot() { [ -z "$shots" ] || xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1.png" || true; }
# A left click at a point of the screen (the window fills it).
click() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1 mouseup 1; sleep 0.5; }

# The station's files in plain form, for sqlite3, while no vemo has it open; and back.
plain() { "$bin/vemo-cli" mode "$station" dev --password kelp591 >/dev/null; }
scrambled() { "$bin/vemo-cli" mode "$station" normal >/dev/null; }

# Starts vemo on the station and logs the user in (an index into the user list: 0 admin,
# 1 张丽, …) with the password; sets pid, main (the window) and height (its height).
start_vemo() {
  "$bin/vemo" "$station" 2>"$work/vemo.err" &
  pid=$!
  local login
  login=$(wait_window '^登录$')
  xdotool windowfocus --sync "$login" 2>/dev/null || true
  keys alt+u
  for _ in $(seq "$1"); do keys Down; done
  keys alt+p
  type_text "$2"
  keys Return
  main=$(wait_window 'INTERNET')
  refocus
  sleep 0.5
  height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
}
# 手动存盘, the box (bottom left, 80 px above the window's lower edge less the 22 px status
# bar) and the button.
manual_save_box() { click 15 $((height - 71 - 22)); }
manual_save_button() { click 742 $((height - 68 - 22)); }
# 文件 → 退出 (the last item of the menu), without a backup; waits until vemo has ended.
quit_vemo() {
  click 20 10
  keys Up Return
  answer '^退出$' y
  answer '^备份$' n
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "vemo did not end after 退出"
  return 0
}
