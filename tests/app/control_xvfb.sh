#!/usr/bin/env bash
# End-to-end run of the external control channels under Xvfb on the real dictionaries:
# the real window runs, and other processes ask it through the registry command channel
# (files written as a shell script would) and through its socket (zelmora-cli ask, the
# Python client of docs/control.md, raw frames). Hostile clients (another user, oversized
# frames, garbage, stalls, 20 at once) must not keep the window from answering, nor from
# filling its grid for a code typed meanwhile.
# usage: control_xvfb.sh BIN_DIR DATA_DIR SOURCE_DIR   (exit 77 = skipped: no published data)
set -euo pipefail
bin=$1
data=$2
source_dir=$3
if [ ! -f "$data/ken_all.zip" ] || [ ! -f "$data/jigyosyo.zip" ]; then
  echo "skipped: no ken_all.zip and jigyosyo.zip in $data"
  exit 77
fi
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool iconv python3
run_under_xvfb "$@"
make_work_folder control
ctrl=$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Ctrl
sock=$XDG_RUNTIME_DIR/zelmora.dde

"$bin/zelmora-cli" build "$data/ken_all.zip" --dir "$prog" >/dev/null
"$bin/zelmora-cli" build "$data/jigyosyo.zip" --dir "$prog" >/dev/null
# The user's own layout: 〒 <TAB> 県 市 町.
printf '[Copy]\r\nCopyitem0=郵便番号\r\nCopyitem1=TABキー(Excel等で有効)\r\nCopyitem2=都道府県名\r\nCopyitem3=市町村名\r\nCopyitem4=町域\r\n' |
  iconv -f UTF-8 -t CP932 >"$prog/ZELMO.INI"
# The Python client exactly as the docs show it.
sed -n '/^```python$/,/^```$/p' "$source_dir/docs/control.md" | sed '1d;$d' >"$work/doc_client.py"

last_control() { grep 'zelmora trace: control' "$work/log" | tail -1 | sed 's/^zelmora trace: //' || true; }
# The layout panel after the last answer.
layout_shown() {
  local line
  line=$(last_control)
  [[ "$line" == *"layout shown '$1'" ]] || fail "$2: $line"
}
# expect WHAT STATUS OUTPUT COMMAND...: runs the command, checks its status and output.
expect() {
  local what=$1 status=$2 output=$3 got=0 out
  shift 3
  out=$("$@" 2>"$work/err") || got=$?
  [ "$got" = "$status" ] || fail "$what: status $got, expected $status ($(cat "$work/err"))"
  [ "$out" = "$output" ] || fail "$what: answer '$out', expected '$output'"
  echo "ok: $what"
}
put() { printf '%s' "$2" | iconv -f UTF-8 -t CP932 >"$ctrl/.$1.new" && mv "$ctrl/.$1.new" "$ctrl/$1"; }
# A caller of the command channel written as a shell script: No and Format before Cmd.
registry_ask() {
  put No "$1"
  put Format "$2"
  : >"$ctrl/Return"
  put Cmd "$3"
  for _ in $(seq 100); do
    [ -s "$ctrl/Cmd" ] || [ ! -s "$ctrl/Return" ] || break
    sleep 0.05
  done
  iconv -f CP932 -t UTF-8 "$ctrl/Return"
}

"$bin/zelmora" 2>"$work/log" &
pids+=($!)
main_pid=$!
wait_log "window usable"
for _ in $(seq 100); do [ -S "$sock" ] && [ -d "$ctrl" ] && break; sleep 0.05; done
[ -S "$sock" ] || fail "no socket $sock"
[ "$(stat -c %a "$sock")" = 600 ] || fail "socket mode $(stat -c %a "$sock")"
wid=$(xdotool search --onlyvisible --name 'Zelmora' | head -1)

# --- The command channel, written by hand and through ask.
expect "registry: lower-case yfind, 100-0001 with 〒 県 市 町" 0 "100-0001東京都千代田区千代田" \
  registry_ask 100-0001 '〒 県 市 町' yfind
layout_shown '〒 県 市 町' "the caller's layout is not shown"
expect "registry: a code of several entries" 2 "*" \
  "$bin/zelmora-cli" ask 452-0034 --layout '町' --channel registry
wait_log "control registry: answer '\*', 2 rows"
expect "registry: a code that does not exist" 1 "なし" \
  "$bin/zelmora-cli" ask 999-9999 --layout '町' --channel registry

# --- The socket.
expect "socket: one entry" 0 "東京都千代田区千代田ﾁﾖﾀﾞｸ" \
  "$bin/zelmora-cli" ask 100-0001 --layout '県 市 町 (市)'
layout_shown '町' "the layout panel changed after a poke"
expect "socket: several entries" 2 "*" "$bin/zelmora-cli" ask 452-0034 --layout '町'
expect "socket: a code that does not exist" 1 "" "$bin/zelmora-cli" ask 999-9999 --layout '町'
expect "socket: the Python client of the docs" 0 "100-0001東京都千代田区千代田" \
  python3 "$work/doc_client.py" 100-0001

cat >"$work/raw.py" <<'PY'
import os, socket, struct, sys, threading, time
SOCK = os.path.join(os.environ["XDG_RUNTIME_DIR"], "zelmora.dde")
def frame(kind, body=b""):
    return struct.pack(">I", len(body) + 1) + kind + body
def connect():
    conn = socket.socket(socket.AF_UNIX)
    conn.settimeout(5)
    conn.connect(SOCK)
    return conn
def read(conn):
    head = b""
    while len(head) < 4:
        part = conn.recv(4 - len(head))
        if not part:
            return None
        head += part
    length = struct.unpack(">I", head)[0]
    body = b""
    while len(body) < length:
        body += conn.recv(length - len(body))
    return body[:1], body[1:]
def closed(conn):  # answers to its whole frames are read and dropped
    try:
        while conn.recv(4096):
            pass
        return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False
def poke(data):
    conn = connect()
    conn.sendall(frame(b"O", b"YBFind") + frame(b"P", b"YBNo\0" + data) + frame(b"R", b"YBNo"))
    replies = [read(conn) for _ in range(3)]
    return replies[2][1].split(b"\0", 1)[1]
what = sys.argv[1]
if what == "nobar":
    print(poke(b"100-0001").decode("cp932") or "<empty>")
elif what == "hostile":
    # Each kind of bad client, left connected while the window is asked and typed into.
    bad = []
    for data in [struct.pack(">I", 10 ** 6) + b"P" + b"x" * 1000, b"\x16\x03\x01 garbage",
                 frame(b"O", b"YBFind") + frame(b"P", b"YBNo\0100-0001")[:9], b""]:
        conn = connect()
        conn.sendall(data)
        bad.append(conn)
    half = connect()
    half.sendall(frame(b"O", b"YBFind")[:6])
    half.close()  # gone in the middle of a frame
    open(sys.argv[2], "w").close()  # ready: the test types meanwhile
    time.sleep(float(sys.argv[3]))
    print("closed %d of %d" % (sum(closed(c) for c in bad), len(bad)))
elif what == "many":
    answers = []
    def one():
        answers.append(poke("100-0001|〒 県".encode("cp932")).decode("cp932"))
    threads = [threading.Thread(target=one) for _ in range(20)]
    for t in threads: t.start()
    for t in threads: t.join()
    print("%d answers: %s" % (len(answers), sorted(set(answers))))
PY
expect "socket: a poke without |" 0 "<empty>" python3 "$work/raw.py" nobar
layout_shown '町' "the layout panel changed after a poke without |"

# Hostile clients connect; meanwhile a user types a code and another program asks.
python3 "$work/raw.py" hostile "$work/ready" 7 >"$work/hostile.out" &
hostile=$!
pids+=($hostile)
for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.05; done
xdotool windowfocus --sync "$wid"
xdotool key --delay 100 ctrl+a BackSpace
xdotool type --delay 150 060
wait_log "postal search 060:"
expect "socket: answered beside hostile clients" 0 "千代田" "$bin/zelmora-cli" ask 100-0001 --layout '町'
wait "$hostile" || fail "hostile clients: $(cat "$work/hostile.out")"
[ "$(cat "$work/hostile.out")" = "closed 4 of 4" ] || fail "hostile clients: $(cat "$work/hostile.out")"
echo "ok: hostile clients closed, the grid filled for 060 meanwhile"
expect "socket: 20 clients at once" 0 "20 answers: ['100-0001東京都']" python3 "$work/raw.py" many

# Another user: kept out by the socket's mode, and by the peer check once the way is open.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  cp "$bin/zelmora-cli" "$work/cli"
  chmod 755 "$work/cli"
  chmod 711 "$work"
  nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$work/cli" ask 100-0001 --layout '町' --socket "$sock" --timeout 2; }
  expect "another user: refused by the socket's mode" 3 "" nobody
  grep -q "Permission denied" "$work/err" || fail "another user: $(cat "$work/err")"
  chmod 711 "$XDG_RUNTIME_DIR"
  chmod 666 "$sock"
  expect "another user: closed by the peer check" 3 "" nobody
  grep -qE "closed the connection|not of this user" "$work/err" || fail "another user: $(cat "$work/err")"
  chmod 700 "$XDG_RUNTIME_DIR" "$work"
  chmod 600 "$sock"
  expect "socket: still answering" 0 "千代田" "$bin/zelmora-cli" ask 100-0001 --layout '町'
else
  echo "skipped: the other-user client needs root and setpriv"
fi

# Exit: Ctrl and the socket go, Path/Exe stays.
xdotool windowfocus --sync "$wid" key --delay 200 alt+f x
wait "$main_pid" || fail "the window did not close cleanly"
[ ! -e "$ctrl" ] || fail "Ctrl left behind"
[ ! -e "$sock" ] || fail "socket left behind"
[ -s "$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Path/Exe" ] || fail "Path/Exe gone"
expect "no window: socket" 3 "" "$bin/zelmora-cli" ask 100-0001
echo "ok: Ctrl and the socket gone, Path/Exe kept"
echo "passed"
