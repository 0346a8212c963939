# Sourced by the end-to-end scripts: starts the virtual display and drives a window with
# xdotool as a keyboard and mouse would. Expects $work (a scratch folder) and $shots (a
# folder for screenshots, or empty) to be set by the script.

# Runs the calling script again inside xvfb-run, once.
run_in_virtual_display() {
  if [ -z "${VEMO_E2E_INNER:-}" ]; then
    export VEMO_E2E_INNER=1
    exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$@"
  fi
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  # ./test runs the widget tests offscreen; these need the virtual display.
  export QT_QPA_PLATFORM=xcb
}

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

# Starts vemo on the station and logs in as 张丽 (W), the second name of the user list; sets
# $pid.
start_as_zhang_li() {
  "$1/vemo" "$2" 2>"$work/vemo.err" &
  pid=$!
  local login
  login=$(wait_window '^登录$')
  xdotool windowfocus --sync "$login" 2>/dev/null || true
  keys alt+u Down
  keys alt+p
  type_text zl2026
  keys Return
}
# 文件 → 退出 (the last item of the menu), no backup; waits until vemo has ended.
quit_without_backup() {
  xdotool mousemove 20 10
  sleep 0.2
  xdotool mousedown 1 mouseup 1
  sleep 0.5
  keys Up Return
  answer '^退出$' y
  answer '^备份$' n
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then fail "vemo did not end after 退出"; fi
}
