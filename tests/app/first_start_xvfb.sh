#!/usr/bin/env bash
# End-to-end run of the real zelmora under Xvfb on its first start in an empty program
# folder while Japan Post's server cannot be reached (the download pointed at a refused
# loopback port): the sample dictionaries are built, a message box says it is a sample and
# how to get the real data, and after Enter the sample answers a typed postal code.
# usage: first_start_xvfb.sh BIN_DIR [SCREENSHOT.png]
set -euo pipefail
bin=$1
shot=${2:-}
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool
run_under_xvfb "$@"
make_work_folder first-start
unset ZELMORA_FIRST_FETCH  # this test is about the fetch (make_work_folder turns it off)
# Nothing listens on port 1 of the loopback: the connection is refused at once.
printf '[Update]\r\nGeneralUrl=http://127.0.0.1:1/ken_all.zip\r\nBusinessUrl=http://127.0.0.1:1/jigyosyo.zip\r\n' \
  >"$prog/ZELMO.INI"

xdotool getdisplaygeometry >/dev/null
start_zelmora
wait_log "shown box: 郵便番号データをダウンロードできなかったため、サンプル辞書を作成しました。"
grep -o "shown box: .*" "$work/log" | head -1
grep -q "shown box: .*zelmora-cli update" "$work/log" || fail "the message does not name zelmora-cli update"
grep -q "shown box: .*「ファイル」-「辞書データの生成」" "$work/log" || fail "the message does not name the menu item"
[ -f "$prog/Address.DAT" ] && [ -f "$prog/Sample.INI" ] || fail "no sample dictionary built"
# The main window and the message box over it (the later window, on top).
for _ in $(seq 200); do
  windows=$(xdotool search --onlyvisible --name 'Zelmora' 2>/dev/null || true)
  [ "$(echo "$windows" | grep -c .)" -ge 2 ] && break
  sleep 0.1
done
[ "$(echo "$windows" | grep -c .)" -ge 2 ] || fail "no message box over the window"
main=$(echo "$windows" | head -1)
box=$(echo "$windows" | tail -1)
if [ -n "$shot" ] && command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null; then
  sleep 1.5  # drawn by then on a loaded machine
  xwd -id "$box" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
  echo "screenshot: $shot"
fi
# Without a window manager the box gets the keys once it is given the input focus.
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name 'Zelmora' 2>/dev/null | grep -qvx "$main" || break
  sleep 0.05
done

# The sample answers: the six entries (general and business) whose codes begin with 100.
wait_log "window usable"
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 100 93 click 1
xdotool type --delay 150 100
wait_log "postal search 100: 6 rows"
wait_log "count 6"
echo "1 passed, 0 failed"
