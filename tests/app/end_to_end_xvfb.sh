#!/usr/bin/env bash
# End-to-end run of the real zelmora under Xvfb on the real dictionaries: type postal codes
# as a user, copy a row through the pop-up menu and read the X11 clipboard with xclip.
# Also starts a second instance, which must refuse to run. Prints the start-up and search
# times from the program's trace.
# usage: end_to_end_xvfb.sh BIN_DIR DATA_DIR   (exit 77 = skipped: no published data)
set -euo pipefail
bin=$1
data=$2
if [ ! -f "$data/ken_all.zip" ] || [ ! -f "$data/jigyosyo.zip" ]; then
  echo "skipped: no ken_all.zip and jigyosyo.zip in $data"
  exit 77
fi
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool xclip iconv
run_under_xvfb "$@"
make_work_folder e2e

"$bin/zelmora-cli" build "$data/ken_all.zip" --dir "$prog" >/dev/null
"$bin/zelmora-cli" build "$data/jigyosyo.zip" --dir "$prog" >/dev/null
printf '[Copy]\r\nYHiphon=1\r\nCopyitem0=郵便番号\r\nCopyitem1=TABキー(Excel等で有効)\r\nCopyitem2=都道府県名\r\nCopyitem3=市町村名\r\nCopyitem4=町域\r\n' |
  iconv -f UTF-8 -t CP932 >"$prog/ZELMO.INI"

# Waits until the log has a line matching $1 (at most 20 s).

# The first client of a new X server pays for the server's own set-up (its keymap, for
# one); a desktop's server has long done that, so it is not counted as start-up time.
xdotool getdisplaygeometry >/dev/null
started=$(now_ms)
"$bin/zelmora" 2>"$work/log" &
pids+=($!)
main_pid=$!
wid=$(wait_main_window 0.01)
echo "window mapped $(($(now_ms) - started)) ms after the launch (polled every 10 ms)"
wait_log "window usable"
echo "first start: $(grep -o 'window usable.*' "$work/log")"
xdotool windowfocus --sync "$wid"

# A prefix with many rows, typed key by key.
xdotool type --delay 150 060
wait_log "postal search 060:"
grep "postal search 060:" "$work/log"

# One code: clear the field, type it, copy its first row with the pop-up menu.
xdotool key --delay 100 ctrl+a BackSpace
xdotool type --delay 150 1000001
wait_log "postal search 100-0001:"
# Each step waits for the window to follow, so a busy machine cannot lose a key.
visible() { xdotool search --onlyvisible --class zelmora 2>/dev/null | wc -l; }
xdotool key Down
sleep 0.3
windows=$(visible)
xdotool key Menu
for _ in $(seq 100); do [ "$(visible)" -gt "$windows" ] && break; sleep 0.05; done
[ "$(visible)" -gt "$windows" ] || fail "the copy pop-up menu did not open"
xdotool key Down Return
copied=""
for _ in $(seq 100); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$copied" ] && break
  sleep 0.05
done
expected=$(printf '1000001\t東京都千代田区千代田')
[ "$copied" = "$expected" ] || fail "clipboard holds '$copied', expected '$expected'"
echo "clipboard: $copied"

# The clipboard once it holds something other than $1.
clipboard_after() {
  local now=""
  for _ in $(seq 100); do
    now=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" != "$1" ] && break
    sleep 0.05
  done
  echo "$now"
}

# The postal-code field's own right-click menu: its 貼り付け goes through the number check.
printf '060-abc' | xclip -selection clipboard
mark=$(lines)
click txtYubin 3
menu=$(wait_new "shown menu:" "$mark")
echo "$menu"
case "$menu" in *"元に戻す"*"貼り付け(&P)"*) ;; *) fail "the field's menu is not in Japanese" ;; esac
xdotool key p
sleep 0.5
xdotool key ctrl+a ctrl+c
field=$(clipboard_after '060-abc')
[ "$field" = "100-0001" ] || fail "the field holds '$field' after pasting 060-abc"
echo "paste from the field's menu refused: the field still holds $field"

# リスト検索 by its tab: showing it lists nothing and leaves the grid as it was.
before=$(last_count)
mark=$(lines)
click tab2
sleep 1.2
[ "$(last_count)" = "$before" ] || fail "showing the list page changed the grid ($(last_count))"
# 北海道, then its first city: only the city's click lists its entries.
read -r -a row <<<"$(geometry lstKen.row)"
click lstKen 1 20 $((row[3] / 2))
wait_new "count 0$" "$mark" >/dev/null
mark=$(lines)
click lstCity 1 20 $((row[3] / 2))
wait_new "count [1-9]" "$mark"
click GR1.viewport 1 40 8
xdotool key ctrl+c
listed=$(clipboard_after "$field")
# (the default omit list leaves out the town 以下に掲載がない場合)
expected=$(printf '0600000\t北海道札幌市中央区')
[ "$listed" = "$expected" ] || fail "the listed city's first row copies as '$listed'"
echo "list page: the clicked city's first row copies as: $listed"

# 住所検索（住所全体を指定）: its field has the focus; Enter twice searches the address.
click tab4
sleep 0.5
address='東京都千代田区丸の内１－１'
# xdotool types kanji through keys it maps on the fly, which a busy machine can lose: the
# field is read back (select all, copy) and typed again if it came out otherwise.
typed=$listed
for _ in 1 2 3; do
  xdotool key ctrl+a BackSpace
  xdotool type --delay 150 "$address"
  xdotool key ctrl+a ctrl+c
  typed=$(clipboard_after "$typed")
  [ "$typed" = "$address" ] && break
done
[ "$typed" = "$address" ] || fail "typing the address gave '$typed'"
mark=$(lines)
xdotool key --delay 300 End Return Return
found=$(wait_new "count [1-9]" "$mark")
echo "address page: $found"

# 2,220 town readings containing 1: the question has the Japanese buttons, いいえ leaves the
# grid empty and はい shows the rows. Enter reaches the buttons; Tab goes on to 読み検索.
click tab3
sleep 0.5
click edCho
xdotool type 1
xdotool key --delay 200 Return Tab Tab
for answer in n y; do
  mark=$(lines)
  xdotool key Return
  box=$(wait_new "shown box:" "$mark")
  case "$box" in *"該当件数が多すぎます ( 2,220件 )"*"[はい(&Y)|いいえ(&N)]"*) ;; *) fail "the question: $box" ;; esac
  # Without a window manager the box gets the keys once it is given the input focus.
  question=$(wait_box 'Zelmora' "$wid")
  xdotool windowfocus --sync "$question" key "$answer"
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name 'Zelmora' 2>/dev/null | grep -qvx "$wid" || break
    sleep 0.05
  done
  if [ "$answer" = n ]; then
    sleep 0.6  # a count panel tick
    [ "$(last_count)" = "count 0" ] || fail "いいえ left $(last_count)"
  else
    wait_new "count 2220" "$mark" >/dev/null
  fi
  xdotool windowfocus --sync "$wid"
done
echo "the many-rows question: $box; いいえ showed none, はい showed 2220 rows"

exe=$(cat "$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Path/Exe")
[ "$exe" = "$(readlink -f "$bin/zelmora")" ] || fail "registry Path/Exe is '$exe'"

# A second start only says that it cannot run twice.
"$bin/zelmora" 2>/dev/null &
second=$!
pids+=($second)
box=""
for _ in $(seq 200); do
  # It carries the program's caption, as every box does.
  box=$(xdotool search --onlyvisible --name '^Zelmora！ - Ver\.' 2>/dev/null | grep -vx "$wid" | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.05
done
[ -n "$box" ] || fail "the second start showed no message"
xdotool windowfocus --sync "$box" key Return
status=0
wait "$second" || status=$?
[ "$status" = 1 ] || fail "the second start ended with $status"
echo "second start refused"

# 終了 from the menu; the command channel key goes with the window.
mkdir -p "$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Ctrl"
xdotool windowfocus --sync "$wid" key --delay 200 alt+f x
wait "$main_pid" || fail "the window did not close cleanly"
[ ! -e "$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Ctrl" ] || fail "Ctrl key left behind"

# A later start: the lock is free again, and the rule files, settings and registry value
# written by the first start are there (the first start's figure includes writing them).
: >"$work/log"
"$bin/zelmora" 2>"$work/log" &
pids+=($!)
wait_log "window usable"
echo "later start: $(grep -o 'window usable.*' "$work/log")"
echo "1 passed, 0 failed"
