# Set-up shared by the end-to-end tests under Xvfb (sourced, not run):
#   source "$(dirname "$0")/xvfb_common.sh"
#   need_tools xvfb-run xdotool ...    # a missing tool fails the test with a hint
#   run_under_xvfb "$@"                # re-runs the script on a display of its own
#   make_work_folder NAME              # $work, $prog and private XDG folders, trace on
#   fail, now_ms, wait_log, wait_window, wait_main_window, wait_box, wait_gone, start_zelmora,
#   geometry, click, wait_new, lines, last_count
#   (see below)
# Programs started by the test go into $pids; they are killed and $work is removed at exit.

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
  done
}

run_under_xvfb() {
  if [ -z "${DISPLAY:-}" ]; then
    # A display number of its own, away from the usual :99 of other runs. -noreset: by
    # default the server resets when its last client leaves and refuses connections
    # meanwhile, so a program started right after a short-lived xdotool found no display.
    exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
      bash "$0" "$@"
  fi
}

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

make_work_folder() {
  work=$(mktemp -d "/tmp/zelmora-$1-XXXXXX")
  trap cleanup EXIT
  # xvfb-run's authority file lives in a shared temporary folder: keep a copy of our own, so
  # that another run tidying /tmp cannot take it away in the middle of the test.
  if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
    cp "$XAUTHORITY" "$work/Xauthority"
    export XAUTHORITY=$work/Xauthority
  fi
  prog=$work/prog
  mkdir -p "$prog" "$work/run" "$work/config"
  chmod 700 "$work/run"
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
  export ZELMORA_PROGRAM_FOLDER=$prog ZELMORA_TRACE=1
  # A window started on an empty folder would fetch Japan Post's files; the tests never
  # reach that server (first_start_xvfb.sh points the fetch at the loopback instead).
  export ZELMORA_FIRST_FETCH=off
}

# Waiting and failing, the same in every script. A script that has more to show when it
# fails (a settings file, say) defines more_on_failure.
fail() {
  {
    echo "FAILED: $*"
    echo "--- program log"
    cat "$work/log" 2>/dev/null || true
    echo "--- windows"
    local w
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do xdotool getwindowname "$w"; done
    if declare -F more_on_failure >/dev/null; then more_on_failure; fi
  } >&2
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_log TEXT: up to 20 s for TEXT in the program log.
wait_log() {
  for _ in $(seq 200); do
    grep -q -- "$1" "$work/log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no '$1' in the log"
}

# wait_window TITLE: up to 20 s for a visible window of that title; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window '$1'"
}

# wait_main_window [POLL]: up to 200 polls (every POLL s, default 0.05) for the visible main
# window; prints its id. A short POLL times how soon the window is mapped.
wait_main_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name 'Zelmora' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep "${1:-0.05}"
  done
  fail "no window"
}

# wait_box TITLE MAIN_ID: up to 10 s for a message box (a visible window whose title
# matches TITLE, other than the main window MAIN_ID; message boxes carry the program's
# title); prints its id.
wait_box() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$2" | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  fail "no message box '$1'"
}

# wait_gone TITLE: up to 20 s for the window of that title to close.
wait_gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$1' still there"
}

# start_zelmora: $bin/zelmora with its log in $work/log, waiting for the main window; sets
# $main_pid. Started again when the X server refused the first connection.
start_zelmora() {
  for _ in 1 2 3; do
    "$bin/zelmora" 2>"$work/log" &
    main_pid=$!
    pids+=($main_pid)
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name 'Zelmora' >/dev/null 2>&1 && return 0
      kill -0 "$main_pid" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "could not connect" "$work/log" || return 0
    echo "the X server refused the connection; starting again" >&2
    sleep 1
  done
}

# Where a control is on the screen, from the trace: "X Y W H".
# (The trace gives them again whenever a page is shown.)
geometry() { grep "geometry $1 " "$work/log" | tail -1 | awk '{print $5, $6, $7, $8}'; }
# Clicks a control (button, default 1) at DX,DY inside it (default: its middle).
click() {
  local g
  read -r -a g <<<"$(geometry "$1")"
  [ "${#g[@]}" = 4 ] || fail "no geometry of $1"
  xdotool mousemove --sync $((g[0] + ${3:-$((g[2] / 2))})) $((g[1] + ${4:-$((g[3] / 2))})) click "${2:-1}"
}
# Waits for the log to grow by a line matching $1 after line $2; prints that line.
wait_new() {
  for _ in $(seq 200); do
    line=$(tail -n +"$(($2 + 1))" "$work/log" | grep -m1 -- "$1" || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  fail "no new '$1' in the log"
}
lines() { wc -l <"$work/log"; }
last_count() { grep -o 'count [0-9]*' "$work/log" | tail -1; }
