#!/usr/bin/env bash
# Japanese typed into the real zelmora through real input methods under Xvfb: IBus + Mozc,
# then fcitx5 + Mozc, each with Japanese input on from the start as a Japanese user has it.
# An address typed in romaji, converted (Space) and committed (Return) in 住所全体 finds its
# row; the postal-code field, with the input method still on, takes 1000001 as half-width
# digits; the options window's item editor takes a composed cell and survives it.
# Mozc refuses to run as root: run as root (as CI does), the test creates an ordinary user,
# runs Xvfb, the session bus, the input method and the window as that user, and ends every
# process of that user and removes the user at the end.
# usage: input_method_xvfb.sh BIN_DIR SAMPLE_DIR [ibus|fcitx5 ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -eq 0 ] && [ -z "${ZELMORA_IM_INNER:-}" ]; then
  for tool in useradd userdel runuser; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool, no user to run the input method as"; exit 77; }
  done
  test_user=zelmora-im-$$
  base=$(mktemp -d /tmp/zelmora-im-XXXXXX)
  chmod 755 "$base"
  made_user=""
  finish() {
    local pid pids_left
    if [ -n "$made_user" ]; then
      # The user was made by this test, so every process of it was started here (the
      # input methods start servers of their own, such as mozc_server): each is ended
      # by its id.
      for signal in TERM KILL; do
        pids_left=$(ps -u "$test_user" -o pid= 2>/dev/null || true)
        for pid in $pids_left; do kill -s "$signal" "$pid" 2>/dev/null || true; done
        [ -n "$pids_left" ] && [ "$signal" = TERM ] && sleep 0.5
      done
      find /tmp -maxdepth 1 -user "$test_user" -exec rm -rf {} + 2>/dev/null || true
      userdel --remove "$test_user" 2>/dev/null || true
    fi
    rm -rf "$base"
  }
  trap finish EXIT
  if ! useradd --create-home --home-dir "$base/home" --user-group --shell /bin/bash \
    "$test_user" 2>"$base/useradd.log"; then
    echo "SKIPPED: this machine cannot create a user to run the input method as:"
    cat "$base/useradd.log"
    exit 77
  fi
  made_user=1
  # The user may not reach the build tree (a checkout under /root): it gets copies.
  bin=$1 sample=$2 script=$0
  if ! runuser -u "$test_user" -- test -x "$bin/zelmora" -a -r "$sample/KEN_ALL.CSV" -a -r "$0" \
    -a -r "$here/xvfb_common.sh" -a -r "$here/tools/atspi_control.py"; then
    mkdir -p "$base/bin" "$base/sample" "$base/tests/tools"
    cp "$1/zelmora" "$1/zelmora-cli" "$base/bin/"
    cp "$2/KEN_ALL.CSV" "$base/sample/"
    cp "$0" "$here/xvfb_common.sh" "$base/tests/"
    cp "$here/tools/atspi_control.py" "$base/tests/tools/"
    chmod -R a+rX "$base"
    bin=$base/bin sample=$base/sample script=$base/tests/$(basename "$0")
  fi
  shift 2
  # Stopped from outside (ctest's time-out), the user's processes are still ended.
  trap 'exit 143' TERM INT HUP
  status=0
  runuser -u "$test_user" -- env -i ZELMORA_IM_INNER=1 PATH="$PATH" LANG=C.UTF-8 \
    HOME="$base/home" USER="$test_user" LOGNAME="$test_user" SHELL=/bin/bash \
    ${ZELMORA_SHOT_DIR:+ZELMORA_SHOT_DIR="$ZELMORA_SHOT_DIR"} \
    bash "$script" "$bin" "$sample" "$@" </dev/null &
  wait $! || status=$?
  exit $status
fi

bin=$(realpath "$1")
sample=$(realpath "$2")
source "$here/xvfb_common.sh"
need_tools xvfb-run xdotool xclip dbus-run-session
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "missing python3-pyatspi (scripts/install-deps.sh installs it)"; exit 1; }
if [ -z "${ZELMORA_IM_SESSION:-}" ]; then
  # A display and a session bus of our own: the input methods, their servers and the
  # accessibility bus attach to them and end with them.
  if [ -z "${ZELMORA_IM_DISPLAY:-}" ]; then
    export ZELMORA_IM_DISPLAY=1
    unset DISPLAY
    run_under_xvfb "$@"
  fi
  export ZELMORA_IM_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
shift 2
methods=("$@")
[ ${#methods[@]} -eq 0 ] && methods=(ibus fcitx5)

make_work_folder e2e-im
"$bin/zelmora-cli" build "$sample/KEN_ALL.CSV" --dir "$prog" >/dev/null
# The options window's item editor is reached through the accessibility tree.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
atspi() { timeout 30 /usr/bin/python3 "$here/tools/atspi_control.py" "$@"; }
keys() { xdotool key --delay 150 "$@"; }
mozc_servers_before=$(pgrep -u "$(id -u)" -x mozc_server || true)
more_on_failure() {
  echo "--- input method log"
  cat "$work/im.log" 2>/dev/null || true
}
stop_im() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  pids=()
  # Mozc's converter outlives the input method: end the one started here.
  for pid in $(pgrep -u "$(id -u)" -x mozc_server || true); do
    grep -qx "$pid" <<<"$mozc_servers_before" || kill "$pid" 2>/dev/null || true
  done
  sleep 0.3
}
trap 'stop_im; cleanup' EXIT

# The text of the focused field, read through the window's own copy (Ctrl+A, Ctrl+C).
field_text() {
  printf 'old' | xclip -selection clipboard
  keys ctrl+a ctrl+c
  local copied=old
  for _ in $(seq 40); do
    copied=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$copied" != old ] && break
    sleep 0.05
  done
  printf '%s' "$copied"
}

# Mozc under IBus starts in direct input unless told to start with Japanese input on.
start_ibus() {
  mkdir -p "$XDG_CONFIG_HOME/mozc"
  cat >"$XDG_CONFIG_HOME/mozc/ibus_config.textproto" <<'CONFIG'
engines {
  name: "mozc-jp"
  longname: "Mozc"
  layout: "default"
  layout_variant: ""
  layout_option: ""
  rank: 80
}
active_on_launch: True
CONFIG
  ibus-daemon --panel=disable --xim --replace >"$work/im.log" 2>&1 &
  pids+=($!)
  # "ibus engine NAME" fails while no window has the focus, yet sets the engine.
  for _ in $(seq 100); do
    timeout 5 ibus engine mozc-jp >/dev/null 2>&1 || true
    [ "$(timeout 5 ibus engine 2>/dev/null)" = mozc-jp ] && return 0
    sleep 0.2
  done
  fail "IBus did not start with mozc-jp"
}

start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
  fcitx5 --replace --disable=wayland >"$work/im.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    # fcitx5-remote prints the state (0 closed, 1 off, 2 on) once fcitx5 answers.
    grep -q "Loaded addon mozc" "$work/im.log" &&
      [[ $(timeout 5 fcitx5-remote 2>/dev/null) =~ ^[0-2]$ ]] && return 0
    sleep 0.2
  done
  fail "fcitx5 did not start with mozc"
}

# Japanese input on for the focused window, as the user's hot key would switch it on.
ime_on() {
  case $1 in
    ibus) ;;  # on from the start (active_on_launch)
    fcitx5)
      timeout 5 fcitx5-remote -o
      for _ in $(seq 50); do [ "$(timeout 5 fcitx5-remote)" = 2 ] && return 0; sleep 0.1; done
      fail "fcitx5 did not switch Japanese input on"
      ;;
  esac
}

for method in "${methods[@]}"; do
  echo "--- $method"
  case $method in
    ibus) need_tools ibus-daemon ibus; start_ibus; export QT_IM_MODULE=ibus ;;
    fcitx5) need_tools fcitx5 fcitx5-remote; start_fcitx5; export QT_IM_MODULE=fcitx ;;
    *) fail "unknown input method $method" ;;
  esac
  : >"$work/log"
  start_zelmora
  wid=$(wait_main_window)
  wait_log "window usable"
  xdotool windowfocus --sync "$wid"

  # 住所検索（住所全体を指定）: a click on its tab focuses its field.
  click tab4
  sleep 0.5
  ime_on "$method"
  xdotool type --delay 120 toukyoutotiyodakutiyoda
  sleep 0.5
  if [ -n "${ZELMORA_SHOT_DIR:-}" ]; then
    xwd -root -silent >"$ZELMORA_SHOT_DIR/composing-$method.xwd" || true
  fi
  mark=$(lines)
  keys space
  sleep 0.5
  keys Return
  typed=$(field_text)
  [ "$typed" = "東京都千代田区千代田" ] || fail "$method: the address field holds '$typed'"
  # The input method is still on: Return reaches the window and searches.
  keys End Return Return
  found=$(wait_new "count [0-9]" "$mark")
  [ "$found" = "zelmora trace: count 1" ] || fail "$method: the composed address gave '$found'"
  echo "$method: composed 東京都千代田区千代田 in 住所全体, $found"

  # 郵便番号検索 with the input method still on: only half-width digits reach the field.
  click tab1
  sleep 0.3
  click txtYubin
  mark=$(lines)
  xdotool type --delay 150 1000001
  found=$(wait_new "postal search 100-0001:" "$mark")
  typed=$(field_text)
  [ "$typed" = "100-0001" ] || fail "$method: the postal field holds '$typed'"
  sleep 0.6 # a count panel tick
  [ "$(last_count)" = "count 1" ] || fail "$method: the postal search shows $(last_count)"
  echo "$method: the postal field took 1000001 as $typed, one row"

  # オプション(&O) - ｵﾌﾟｼｮﾝ設定(&C)..., 検索設定(町名、番地-2), ▼ beside 導入部: the item
  # editor opens with its first 文字 box focused; a composed cell is committed into it.
  keys alt+o c
  dlg=$(wait_window 'オプション設定')
  atspi do "page tab" "検索設定(町名、番地-2)"
  atspi do "push button" "導入部 ▼"
  xdotool windowfocus --sync "$dlg"
  sleep 0.5
  ime_on "$method"
  xdotool type --delay 150 no
  sleep 0.3
  keys Return
  sleep 0.5
  kill -0 "$main_pid" 2>/dev/null || fail "$method: the window died of a composed cell"
  typed=$(field_text)
  [ "$typed" = "の" ] || fail "$method: the item cell holds '$typed'"
  echo "$method: the item editor took の"
  for _ in 1 2 3; do
    keys Escape
    sleep 0.3
    xdotool search --onlyvisible --name 'オプション設定' >/dev/null 2>&1 || break
  done
  wait_gone 'オプション設定'
  kill "$main_pid"
  wait "$main_pid" 2>/dev/null || true
  stop_im
done
echo "input methods: all passed"
