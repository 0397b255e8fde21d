#!/usr/bin/env bash
# End-to-end run of the real zelmora under Xvfb, from an empty program folder: the start-up
# message, F1 (the help window), 辞書データの生成 through the keyboard with the file dialog,
# a build from the published ken_all.zip, then a postal-code search typed into the window.
# usage: datamake_xvfb.sh BIN_DIR DATA_DIR   (exit 77 = skipped: no published data)
set -euo pipefail
bin=$1
data=$(realpath "$2")
if [ ! -f "$data/ken_all.zip" ]; then
  echo "skipped: no ken_all.zip in $data"
  exit 77
fi
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool
run_under_xvfb "$@"
make_work_folder e2e-datamake

# Waits (at most 20 s) for a visible window whose name matches $1; prints its id.
# Now and then (with several test runs on the machine) the new X server refuses the first
# connection: the program is then started again, at most three times.
xdotool getdisplaygeometry >/dev/null
start_zelmora

# An empty folder: the window says that the general dictionary is needed.
box=$(wait_window 'Zelmora')
xdotool windowfocus --sync "$box" key Return
wait_log "window usable"
main=$(wait_window 'Zelmora！ - Ver')

# F1: the help opens on its contents.
xdotool windowfocus --sync "$main" key F1
help=$(wait_window 'ヘルプ - ')
xdotool windowfocus --sync "$help" key Escape
wait_gone 'ヘルプ - '
echo "F1 opened the help, Esc closed it"

# ファイル - 辞書データの生成, 参照... with the keyboard, the path typed into the file dialog.
xdotool windowfocus --sync "$main" key --delay 200 alt+f c
dlg=$(wait_window '辞書データの生成')
xdotool windowfocus --sync "$dlg" key --delay 100 Tab space
files=$(wait_window 'KEN_ALL.CSV を選んでください')
xdotool windowfocus --sync "$files" type --delay 20 "$data/ken_all.zip"
xdotool key Return
wait_gone 'KEN_ALL.CSV を選んでください'
# Enter is 作成開始, wherever the focus is. A key pressed while the window is still taking
# the focus back from the file dialog can be lost: press it again after a while.
for _ in 1 2 3; do
  sleep 0.3
  xdotool windowfocus --sync "$dlg" key Return
  for _ in $(seq 50); do
    [ -f "$prog/Address.DAT" ] && [ ! -f "$prog/_Address.DAT" ] && break 2
    sleep 0.1
  done
done
[ -f "$prog/Address.DAT" ] || fail "no dictionary built"
sleep 0.5
xdotool windowfocus --sync "$dlg" key Escape
wait_gone '辞書データの生成'
echo "general dictionary built through the window"

# The search page works at once: type a code into the postal-code field.
xdotool mousemove --window "$main" 100 93 click 1
xdotool type --delay 150 1000001
wait_log "postal search 100-0001: 1 rows"
grep "postal search 100-0001" "$work/log"
echo "1 passed, 0 failed"
