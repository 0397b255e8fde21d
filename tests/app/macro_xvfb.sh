#!/usr/bin/env bash
# End-to-end run of the real zelmora under Xvfb on the real general dictionary: the batch
# conversion window opened from the menu with the keyboard, a file of addresses converted
# with ADR2ZIP (compared with zelmora-cli convert), a clipboard-to-clipboard run on text
# put on the X clipboard with xclip, a slow run stopped with 取消, and the macro editor
# opened from the window, a line typed and saved.
# usage: macro_xvfb.sh BIN_DIR DATA_DIR   (exit 77 = skipped: no published data)
set -euo pipefail
bin=$1
data=$(realpath "$2")
if [ ! -f "$data/ken_all.zip" ]; then
  echo "skipped: no ken_all.zip in $data"
  exit 77
fi
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool xclip iconv
run_under_xvfb "$@"
make_work_folder e2e-macro

"$bin/zelmora-cli" build "$data/ken_all.zip" --dir "$prog" >/dev/null
printf '東京都千代田区千代田\r\n神奈川県 横浜市緑区 長津田町\r\nどこにもない町\r\n' |
  iconv -f UTF-8 -t CP932 >"$work/in.txt"

xdotool getdisplaygeometry >/dev/null
start_zelmora
wait_log "window usable"
main=$(wait_window 'Zelmora！ - Ver')

# 自動実行 - 一括変換実行 with the keyboard; the focus starts in the source box.
xdotool windowfocus --sync "$main" key --delay 200 alt+m l
dlg=$(wait_window '一括変換の実行')
sleep 0.3
xdotool windowfocus --sync "$dlg" type --delay 20 "$work/in.txt"
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 "$work/out.txt"
# Tab to the macro list, the first macro (ADR2ZIP.LMC), Enter = 変換開始.
xdotool key --delay 100 Tab Tab Home Return
for _ in $(seq 100); do
  [ -s "$work/out.txt" ] && break
  sleep 0.1
done
[ -s "$work/out.txt" ] || fail "no output file"
"$bin/zelmora-cli" convert --macro ADR2ZIP --dir "$prog" "$work/in.txt" "$work/cli.txt"
cmp "$work/out.txt" "$work/cli.txt" || fail "the window wrote other bytes than zelmora-cli convert"
grep -q "$(printf '100-0001\t')" <(iconv -f CP932 -t UTF-8 "$work/out.txt") ||
  fail "no code in $(iconv -f CP932 -t UTF-8 "$work/out.txt")"
echo "file converted through the window, as zelmora-cli converts it"

# Clipboard to clipboard: Shift+Tab to the tabs, Right to the second one, Tab to the list.
# The lines end in LF alone, as Linux programs copy them.
printf '100-0001\n060-0000\n' | xclip -selection clipboard
sleep 0.3
xdotool windowfocus --sync "$dlg" key --delay 150 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Right
xdotool key --delay 150 Tab End Return
expected=$(printf '100-0001\t東京都千代田区千代田')
copied=""
for _ in $(seq 100); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [[ "$copied" == "$expected"* ]] && break
  sleep 0.1
done
[[ "$copied" == "$expected"* ]] || fail "clipboard holds '$copied'"
second=$(printf '%s' "$copied" | sed -n 2p)
[[ "$second" == "$(printf '060-0000\t北海道札幌市中央区')"* ]] || fail "second line '$second'"
[[ "$copied" != *$'\r'* ]] || fail "LF lines came back with CR LF"
echo "clipboard converted: $copied"

# The window stays open for further runs; Escape closes it.
xdotool windowfocus --sync "$dlg" key Escape
wait_gone '一括変換の実行'

# A slow macro over 2000 lines, stopped with 取消 of the progress window (top-left of the
# screen, its button in the bottom-right corner): the lines converted so far are written,
# with the LF line ends of the list.
printf '// ゆっくり\r\nVAR\r\n  i, s : Integer;\r\nBEGIN\r\n  s := 0;\r\n  FOR i := 1 TO 200000 DO s := s + i;\r\n  Line := Line + TAB + IntToStr(s);\r\nEND.\r\n' |
  iconv -f UTF-8 -t CP932 >"$prog/Macro/SLOW.LMC"
seq 1 2000 >"$work/many.txt"
xdotool windowfocus --sync "$main" key --delay 200 alt+m l
dlg=$(wait_window '一括変換の実行')
sleep 0.3
xdotool windowfocus --sync "$dlg" type --delay 20 "$work/many.txt"
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 "$work/slow.txt"
xdotool key --delay 100 Tab Tab Home Down Down Return
sleep 1.5
xdotool mousemove 320 84 click 1
for _ in $(seq 100); do
  [ -f "$work/slow.txt" ] && break
  sleep 0.1
done
[ -f "$work/slow.txt" ] || fail "no output after 取消"
lines=$(wc -l <"$work/slow.txt")
[ "$lines" -gt 0 ] && [ "$lines" -lt 2000 ] || fail "$lines lines written after 取消"
[ "$(head -1 "$work/slow.txt")" = "$(printf '1\t20000100000')" ] || fail "first line $(head -1 "$work/slow.txt")"
echo "取消 stopped the run after $lines of 2000 lines"

# 行マクロの編集... (Tab from the list) opens the editor on SLOW.LMC, caret at the start; a
# line typed there, a click on 保存する (left of 閉じる in the bottom-right corner), and
# Enter (Yes) to the overwrite question.
xdotool windowfocus --sync "$dlg" key --delay 150 Tab space
editor=$(wait_window '行マクロ編集')
sleep 0.3
xdotool windowfocus --sync "$editor" type --delay 20 "// e2e"
xdotool key Return
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove --window "$editor" $((WIDTH - 130)) $((HEIGHT - 22)) click 1
# The question box carries the program's title, as the main window does.
question=$(wait_box '^Zelmora！ - Ver' "$main")
xdotool windowfocus --sync "$question" key Return
for _ in $(seq 50); do
  head -c 8 "$prog/Macro/SLOW.LMC" | grep -q e2e && break
  sleep 0.1
done
[ "$(head -1 "$prog/Macro/SLOW.LMC")" = "$(printf '// e2e\r')" ] || fail "SLOW.LMC begins with $(head -1 "$prog/Macro/SLOW.LMC")"
[ "$(sed -n 2p "$prog/Macro/SLOW.LMC" | iconv -f CP932 -t UTF-8)" = "$(printf '// ゆっくり\r')" ] || fail "SLOW.LMC lost its text"
xdotool windowfocus --sync "$editor" key Escape
wait_gone '行マクロ編集'
echo "the editor saved a typed line into SLOW.LMC"
xdotool windowfocus --sync "$dlg" key Escape
wait_gone '一括変換の実行'

# A line that cannot be read: the box says which and why in Japanese, with its number, and
# names no command-line option.
printf 'a\nb\n\xF0\x9F\x98\x80\nc\n' >"$work/bad.txt"
xdotool windowfocus --sync "$main" key --delay 200 alt+m l
dlg=$(wait_window '一括変換の実行')
sleep 0.3
xdotool windowfocus --sync "$dlg" type --delay 20 "$work/bad.txt"
xdotool key --delay 100 Tab Tab
xdotool type --delay 20 "$work/bad-out.txt"
xdotool key --delay 100 Tab Tab Home Return
wait_log "shown box: 3行 でエラーが発生しました！ ファイル $work/bad.txt の 3 行目に、Shift_JIS で表せない文字 (U+1F600) があります。"
! grep -q -- '--encoding' "$work/log" || fail "the window named a command-line option"
box=$(wait_box '^Zelmora！ - Ver' "$main")
xdotool windowfocus --sync "$box" key Return
xdotool windowfocus --sync "$dlg" key Escape
wait_gone '一括変換の実行'
echo "an unreadable line: $(grep -o '3行 でエラー.*' "$work/log" | head -1)"
echo "1 passed, 0 failed"
