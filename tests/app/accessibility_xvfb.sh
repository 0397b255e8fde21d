#!/usr/bin/env bash
# The real zelmora under Xvfb worked as a screen-reader user does: through the
# accessibility tree (AT-SPI) only. Every showing field and result cell has a name; a
# postal code set through the field's accessible text is searched; the コピー button's
# action opens the copy menu (its item taken by keys, as pop-up menus are reached); the
# auto-search is switched on by the actions of 自動検索, its kind radio and ＯＫ, and answers
# another program's copy.
# usage: accessibility_xvfb.sh BIN_DIR SAMPLE_DIR
set -euo pipefail
bin=$(realpath "$1")
sample=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_common.sh"
need_tools xvfb-run xdotool xclip dbus-run-session python3
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "missing python3-pyatspi (scripts/install-deps.sh installs it)"; exit 1; }
run_under_xvfb "$@"
if [ -z "${ZELMORA_A11Y_SESSION:-}" ]; then
  # A session bus of our own: the accessibility bus and its registry live on it and end
  # with it.
  export ZELMORA_A11Y_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
make_work_folder e2e-a11y
"$bin/zelmora-cli" build "$sample/KEN_ALL.CSV" --dir "$prog" >/dev/null
"$bin/zelmora-cli" build "$sample/JIGYOSYO.CSV" --dir "$prog" >/dev/null
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
atspi() { timeout -k 5 60 /usr/bin/python3 "$here/tools/atspi_control.py" "$@"; }
clip() { xclip -o -selection clipboard 2>/dev/null || true; }

start_zelmora
wid=$(wait_main_window)
wait_log "window usable"

# A search through the field's accessible text.
atspi settext text "郵便番号" 1000001
[ "$(atspi text text "郵便番号")" = "100-0001" ] || fail "the postal field does not show 100-0001"
wait_log "^zelmora trace: count 1$"
atspi wait "table cell" "100-0001"
atspi wait "table cell" "千代田‥ﾁﾖﾀﾞ"  # 町域等: its text is drawn, not held by the cell
missing=$(atspi unnamed)
[ -z "$missing" ] || fail "controls without a name: $missing"
echo "a search set through the accessible text; every field and cell has a name"

# The copy menu from the コピー button's action. A pop-up menu is not in the application's
# tree (Qt lists its windows but not pop-ups; a screen reader follows the focus into it):
# its first item, まとめてコピー, is taken by keys as a screen-reader user takes it.
printf 'old' | xclip -selection clipboard
atspi do "push button" "コピー"
wait_log "shown menu"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --delay 150 Down Return
copied=old
for _ in $(seq 100); do copied=$(clip); [ "$copied" != old ] && break; sleep 0.05; done
case $copied in *東京都千代田区千代田*) ;; *) fail "the copy menu gave '$copied'" ;; esac
echo "copy menu by the button's action: $copied"

# The auto-search: the switch, the kind and ＯＫ by their actions.
atspi do "push button" "自動検索"
atspi do "radio button" "郵便番号 → 住所"
# The action clicks a moment later, as a click is animated.
checked() {
  for _ in $(seq 20); do atspi state "$1" "$2" | grep -x checked >/dev/null && return 0; sleep 0.1; done
  return 1
}
checked "radio button" "郵便番号 → 住所" || fail "the kind radio is not checked"
atspi do "push button" "ＯＫ"
for _ in $(seq 50); do xdotool search --onlyvisible --name '自動検索の種類' >/dev/null 2>&1 || break; sleep 0.1; done
checked "push button" "自動検索" || fail "the switch is not on after ＯＫ"
grep -q "自動検索の種類を選んでください" "$work/log" && fail "ＯＫ said no kind was chosen"
printf '100-0001' | xclip -selection clipboard
answer=100-0001
for _ in $(seq 100); do answer=$(clip); [ "$answer" != 100-0001 ] && break; sleep 0.05; done
case $answer in *東京都千代田区千代田*) ;; *) fail "the auto-search answered '$answer'" ;; esac
echo "auto-search switched on by actions answered: $answer"
echo "accessibility: all passed"
