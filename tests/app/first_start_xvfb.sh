#!/usr/bin/env bash
# End-to-end run of the real zelmora under Xvfb on its first start in an empty program
# folder while Japan Post's server cannot be reached (the download pointed at a refused
# loopback port): the sample dictionaries are built, a message box says it is a sample and
# how to get the real data, and after Enter the sample answers a typed postal code. Then a
# first start against a loopback server that takes the connection and never answers: 取消
# of the progress window, clicked while nothing arrives, ends the wait and the sample
# follows.
# usage: first_start_xvfb.sh BIN_DIR [SCREENSHOT.png]
set -euo pipefail
bin=$1
shot=${2:-}
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool python3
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
echo "refused download: the sample, its message, and 100 answered"

kill "$main_pid"
wait "$main_pid" 2>/dev/null || true
prog=$work/prog-silent
mkdir -p "$prog"
export ZELMORA_PROGRAM_FOLDER=$prog
# Takes connections on the loopback and never answers them (for 60 s at most).
python3 -c '
import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(4)
s.settimeout(1)
print(s.getsockname()[1], flush=True)
held, end = [], time.time() + 60
while time.time() < end:
    try:
        held.append(s.accept()[0])
    except socket.timeout:
        pass
' >"$work/port" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
[ -n "$port" ] || fail "the silent server did not start"
printf '[Update]\r\nGeneralUrl=http://127.0.0.1:%s/ken_all.zip\r\n' "$port" >"$prog/ZELMO.INI"
"$bin/zelmora" 2>"$work/log" &
main_pid=$!
pids+=($main_pid)
# The progress window (350 x 100, its 取消 in the bottom-right corner).
progress=""
for _ in $(seq 200); do
  for w in $(xdotool search --onlyvisible --class '' 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 350 ] && [ "$HEIGHT" = 100 ] && { progress=$w; break 2; }
  done
  sleep 0.1
done
[ -n "$progress" ] || fail "no progress window while the server is silent"
sleep 1  # the download is waiting for the server now
xdotool mousemove $((X + WIDTH - 47)) $((Y + HEIGHT - 18)) click 1
wait_log "shown box: 郵便番号データをダウンロードできなかったため、サンプル辞書を作成しました。"
grep -q "理由: ken_all.zip: ダウンロードを中止しました" "$work/log" || fail "the reason is not the cancel"
[ -f "$prog/Sample.INI" ] || fail "no sample dictionary after 取消"
echo "silent server: 取消 ended the wait, the sample followed"
echo "1 passed, 0 failed"
