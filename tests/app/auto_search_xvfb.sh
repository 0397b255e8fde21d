#!/usr/bin/env bash
# End-to-end run of the clipboard auto-search under Xvfb on the real dictionaries: another
# program (xclip) writes the X11 clipboard while the window is covered by another window
# that has the focus, and the answer is read back with xclip. Checks that the window
# searches exactly once per copy (it does not take its own answer as input: the trace
# counts the searches), that its own copies (keys pressed in it) are never searched, and
# prints the time from each copy to the readable answer, timed by a program that stays
# running (tools/clipboard_peer.py).
# usage: auto_search_xvfb.sh BIN_DIR DATA_DIR [COPIES]
#   COPIES: copies timed per kind (default 4; bench/auto_search_latency.sh asks for 50).
#   Exit 77 = skipped: no published data.
set -euo pipefail
bin=$1
data=$2
copies=${3:-4}
if [ ! -f "$data/ken_all.zip" ] || [ ! -f "$data/jigyosyo.zip" ]; then
  echo "skipped: no ken_all.zip and jigyosyo.zip in $data"
  exit 77
fi
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool xclip xmessage iconv python3
run_under_xvfb "$@"
make_work_folder autosearch
mkdir -p "$prog/Macro"

"$bin/zelmora-cli" build "$data/ken_all.zip" --dir "$prog" >/dev/null
"$bin/zelmora-cli" build "$data/jigyosyo.zip" --dir "$prog" >/dev/null
printf '[Copy]\r\nYHiphon=0\r\nCopyitem0=郵便番号\r\nCopyitem1=TABキー(Excel等で有効)\r\nCopyitem2=都道府県名\r\nCopyitem3=市町村名\r\nCopyitem4=町域\r\n' |
  iconv -f UTF-8 -t CP932 >"$prog/ZELMO.INI"
printf '// 大文字にする\r\nBEGIN Line := UpperCase(Line); END.\r\n' |
  iconv -f UTF-8 -t CP932 >"$prog/Macro/UPPER.LMC"

searches() { grep -c "auto-search kind" "$work/log" || true; }

xdotool getdisplaygeometry >/dev/null
"$bin/zelmora" 2>"$work/log" &
pids+=($!)
wid=$(wait_main_window)
wait_log "window usable"

# Another program's window covers the whole screen and holds the focus.
xmessage -geometry 1024x768+0+0 "another program" &
pids+=($!)
cover=""
for _ in $(seq 100); do
  cover=$(xdotool search --onlyvisible --name 'xmessage' 2>/dev/null | head -1 || true)
  [ -n "$cover" ] && break
  sleep 0.05
done
[ -n "$cover" ] || fail "no covering window"

# Opens the panel from the menu 自動実行 (its first item; a press while the auto-search is
# on switches it off first), presses keys in it and ＯＫ; back to the cover.
panel_open() { xdotool search --onlyvisible --name '自動検索の種類を選ぶ' 2>/dev/null | head -1 || true; }
start() {
  xdotool windowfocus --sync "$wid"
  for menu in alt+m alt+a alt+m alt+a; do
    xdotool key "$menu"
    sleep 0.2
    [ "$(xdotool search --onlyvisible --class zelmora 2>/dev/null | wc -l)" -gt 1 ] || continue
    xdotool key Return
    for _ in $(seq 40); do [ -n "$(panel_open)" ] && break; sleep 0.05; done
    [ -n "$(panel_open)" ] && break
  done
  [ -n "$(panel_open)" ] || fail "the auto-search panel did not open"
  xdotool key --delay 150 "$@" Return
  for _ in $(seq 40); do [ -z "$(panel_open)" ] && break; sleep 0.05; done
  [ -z "$(panel_open)" ] || fail "the panel did not close with ＯＫ"
  xdotool windowfocus --sync "$cover"
}

# Writes $1 (UTF-8) as another program would and waits for the clipboard to read $2;
# prints the milliseconds in between.
answer() {
  local input=$1 expected=$2 before started got=""
  before=$(searches)
  started=$(now_ms)
  printf '%s' "$input" | xclip -selection clipboard
  for _ in $(seq 300); do
    got=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$got" = "$expected" ] && break
    sleep 0.01
  done
  local took=$(($(now_ms) - started))
  [ "$got" = "$expected" ] || fail "clipboard holds '$got' after '$input', expected '$expected'"
  # A tick later: no second search of the window's own answer. The random part keeps the
  # next copy from falling on the same point of the 500 ms timer.
  sleep "0.$((600 + RANDOM % 400))"
  [ "$(searches)" = $((before + 1)) ] || fail "'$input' searched $(($(searches) - before)) times"
  echo "$took"
}

# Another program that stays running (tests/app/tools/clipboard_peer.py) copies and times
# the answer: $1 the copy, $2 the answer; prints the milliseconds. xclip is started anew
# for every read, which on a busy machine costs more than the window's whole answer.
coproc PEER { python3 "$(dirname "$0")/tools/clipboard_peer.py"; }
pids+=($PEER_PID)
timed() {
  python3 -c 'import json, sys; print(json.dumps({"copy": sys.argv[1], "expect": sys.argv[2]}))' "$1" "$2" >&"${PEER[1]}"
  local took
  read -r took <&"${PEER[0]}"
  case $took in *[!0-9]*) fail "clipboard after '$1': $took, expected '$2'" ;; esac
  echo "$took"
}
# timed_kind N FILE COPY1 ANSWER1 COPY2 ANSWER2: $copies copies, alternating; each searched
# exactly once.
timed_kind() {
  local before i
  before=$(searches)
  for i in $(seq "$copies"); do
    if [ $((i % 2)) = 1 ]; then timed "$3" "$4"; else timed "$5" "$6"; fi
  done >"$2"
  sleep 0.6
  [ "$(searches)" = $((before + copies)) ] || fail "kind $1: $copies copies searched $(($(searches) - before)) times"
}

# Median and worst of the numbers on stdin.
figures() { sort -n | awk '{ a[NR] = $1 } END { printf "median %d ms, worst %d ms over %d copies\n", a[int((NR + 1) / 2)], a[NR], NR }'; }

# The window copies by itself (keys pressed in it): $1 the keys, $2 what the clipboard must
# then hold. Its own copy is never searched, and the auto-search stays on.
own_copy() {
  local before
  before=$(searches)
  xdotool windowfocus --sync "$wid"
  # shellcheck disable=SC2086 # the keys are separate words
  xdotool key --delay 100 $1
  for _ in $(seq 100); do [ "$(xclip -o -selection clipboard 2>/dev/null || true)" = "$2" ] && break; sleep 0.02; done
  sleep 0.8
  local got
  got=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ "$got" = "$2" ] || fail "after the window's own copy ($1) the clipboard holds '$got', expected '$2'"
  [ "$(searches)" = "$before" ] || fail "the window's own copy ($1) was searched"
  xdotool windowfocus --sync "$cover"
}

code_layout_1=$(printf '100-0001\t東京都千代田区千代田')
code_layout_2=$(printf '060-0042\t北海道札幌市中央区大通西（１～１９丁目）')
start space  # 郵便番号 → 住所
timed_kind 0 "$work/kind0" 100-0001 "$code_layout_1" 0600042 "$code_layout_2"
echo "kind 0 (100-0001 → its layout text): $(figures <"$work/kind0")"

# Everyday forms of a code, each answered once.
answer '〒100-0001' "$code_layout_1" >/dev/null
answer $'１００－０００１\n' "$code_layout_1" >/dev/null  # a spreadsheet cell
answer '〒060-0042 北海道札幌市中央区大通西' "$code_layout_2" >/dev/null
# The window's own copies: Ctrl+C in the postal-code field, in the grid, and the pop-up
# menu's 郵便番号をコピー (its second item); then another program's copy is answered.
answer 100-0001 "$code_layout_1" >/dev/null
own_copy "ctrl+a ctrl+c" 100-0001
own_copy "Down ctrl+c" "$code_layout_1"
own_copy "Menu Down Down Return" 100-0001
answer 0600042 "$code_layout_2" >/dev/null
# Several hits (the window comes to the front), then the very next copy is answered.
answer 452-0961 452-0961 >/dev/null
xdotool windowfocus --sync "$cover"
answer 100-0001 "$code_layout_1" >/dev/null
# Several lines: one answer line each, in the copy's own line ends.
answer "$(printf '100-0001\n0600042\n')" "$(printf '%s\n%s' "$code_layout_1" "$code_layout_2")" >/dev/null
answer "$(printf '100-0001\r\n0600042\r\n')" "$(printf '%s\r\n%s' "$code_layout_1" "$code_layout_2")" >/dev/null
echo "kind 0: own copies never searched, the copy after several hits answered"

start space Down  # 住所 → 郵便番号
timed_kind 1 "$work/kind1" 東京都千代田区千代田 100-0001 北海道札幌市中央区大通西５丁目 060-0042
echo "kind 1 (an address → its code): $(figures <"$work/kind1")"
answer '〒105-0011 東京都港区芝公園４丁目２－８' 105-0011 >/dev/null

# A list as Linux programs copy it, lines ended by LF alone: the answer keeps LF; one
# copied from a spreadsheet, ended by CR LF, keeps CR LF.
start space Down Down Tab Down  # 行マクロ実行, the first macro of the list
took=$(answer "$(printf 'abc\ndef\nghi')" "$(printf 'ABC\nDEF\nGHI')")
echo "kind 2 (three lines through UPPER.LMC): $took ms"
took=$(answer "$(printf 'abc\r\ndef\r\n')" "$(printf 'ABC\r\nDEF')")
echo "kind 2 (two lines ended by CR LF): $took ms"
echo "1 passed, 0 failed"
