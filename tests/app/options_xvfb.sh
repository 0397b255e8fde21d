#!/usr/bin/env bash
# End-to-end run of the real zelmora under Xvfb on the sample dictionary: a first start
# copies with the starting layout; the options window, opened from its menu with the
# keyboard, gets a new copy layout by key presses and is closed with OK; the next copy
# from the main window has the new layout on the X clipboard (read with xclip). Then the
# window is opened again from the menu and cancelled, which keeps the layout.
# usage: options_xvfb.sh BIN_DIR SAMPLE_DIR   (SAMPLE_DIR holds KEN_ALL.CSV, JIGYOSYO.CSV)
set -euo pipefail
bin=$1
sample=$(realpath "$2")
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool xclip iconv
run_under_xvfb "$@"
make_work_folder e2e-options
"$bin/zelmora-cli" build "$sample/KEN_ALL.CSV" --dir "$prog" >/dev/null
"$bin/zelmora-cli" build "$sample/JIGYOSYO.CSV" --dir "$prog" >/dev/null
# No ZELMO.INI: this is a first start.

more_on_failure() {
  echo "--- ZELMO.INI"
  iconv -f CP932 -t UTF-8 "$prog/ZELMO.INI" 2>/dev/null || true
}

keys() { xdotool key --delay 120 "$@"; }
# Copies the selected row with まとめてコピー from the pop-up menu and prints the clipboard.
copy_row() {
  local menus before copied=""
  xdotool windowfocus --sync "$wid"
  printf 'old' | xclip -selection clipboard
  before=$(grep -c 'shown menu' "$work/log" || true)
  keys Menu
  for _ in $(seq 100); do
    menus=$(grep -c 'shown menu' "$work/log" || true)
    [ "$menus" -gt "$before" ] && break
    sleep 0.05
  done
  [ "$menus" -gt "$before" ] || fail "the copy pop-up menu did not open"
  keys Down Return
  for _ in $(seq 100); do
    copied=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ -n "$copied" ] && [ "$copied" != old ] && break
    sleep 0.05
  done
  printf '%s' "$copied"
}

"$bin/zelmora" 2>"$work/log" &
main_pid=$!
pids+=($main_pid)
wid=$(wait_window 'Zelmora')
wait_log "window usable"
xdotool windowfocus --sync "$wid"
xdotool type --delay 150 0640941
wait_log "postal search 064-0941:"
keys Down
sleep 0.3

copied=$(copy_row)
expected=$(printf '064-0941\t北海道札幌市中央区旭ケ丘')
[ "$copied" = "$expected" ] || fail "first start copied '$copied', expected '$expected'"
echo "first start, starting layout: $copied"

# オプション(&O) - ｵﾌﾟｼｮﾝ設定(&C)...: the window opens with the left list focused.
keys alt+o c
dlg=$(wait_window 'オプション設定')
xdotool windowfocus --sync "$dlg"
sleep 0.3
# From the hyphen box over the left list and ＞選択＞ to the right list; empty it (the
# five items of the starting layout): Home selects, Delete removes.
keys Tab Tab Tab
for _ in 1 2 3 4 5; do keys Home Delete; done
# Choose 町域, TAB and 郵便番号 in that order with ＞選択＞ (Tab to it, Space presses it).
keys shift+Tab shift+Tab Home Down Down Down Down Tab space
keys shift+Tab End Tab space
keys shift+Tab Home Tab space
# On to OK past the right list and the omit box (the other buttons are disabled).
keys Tab Tab Tab space
wait_gone 'オプション設定'
iconv -f CP932 -t UTF-8 "$prog/ZELMO.INI" | grep -q 'Copyitem2=郵便番号' || fail "ZELMO.INI not written"

copied=$(copy_row)
expected=$(printf '旭ケ丘\t064-0941')
[ "$copied" = "$expected" ] || fail "after OK copied '$copied', expected '$expected'"
echo "after OK, new layout: $copied"

# Opened again by the menu and closed with Escape (ｷｬﾝｾﾙ): nothing changes.
ini_before=$(md5sum <"$prog/ZELMO.INI")
xdotool windowfocus --sync "$wid"
keys alt+o c
dlg=$(wait_window 'オプション設定')
xdotool windowfocus --sync "$dlg"
sleep 0.3
keys Tab Tab Tab Home Delete Escape
wait_gone 'オプション設定'
[ "$(md5sum <"$prog/ZELMO.INI")" = "$ini_before" ] || fail "cancel changed ZELMO.INI"
copied=$(copy_row)
[ "$copied" = "$expected" ] || fail "after cancel copied '$copied', expected '$expected'"
echo "after cancel, layout kept: $copied"

xdotool windowfocus --sync "$wid" key --delay 200 alt+f x
wait "$main_pid" || fail "the window did not close cleanly"
echo "1 passed, 0 failed"
