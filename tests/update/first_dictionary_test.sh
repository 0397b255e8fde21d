#!/usr/bin/env bash
# scripts/first-dictionary.sh, which start.sh runs: the published data from a server on
# 127.0.0.1 when it answers; the sample, with its word on the real data, when the port is
# refused or the server does not answer within the connect time-out; a folder that has a
# dictionary left alone.
#   tests/update/first_dictionary_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin="$(cd "$1" && pwd)"
source_dir="$2"
script="$source_dir/scripts/first-dictionary.sh"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The published files: two lines of each, written as Japan Post writes them (CP932 zip).
mkdir -p "$work/served"
python3 - "$source_dir/data/sample" "$work/served" <<'PY'
import sys, zipfile
src, out = sys.argv[1], sys.argv[2]
for name, zname in (("KEN_ALL", "ken_all.zip"), ("JIGYOSYO", "jigyosyo.zip")):
    lines = open("%s/%s.utf8.csv" % (src, name), encoding="utf-8").read().splitlines()[:2]
    with zipfile.ZipFile("%s/%s" % (out, zname), "w") as z:
        z.writestr(name + ".CSV", ("\r\n".join(lines) + "\r\n").encode("cp932"))
PY

# A port nobody listens on, and a listener that never completes a connection (its queue is
# kept full, so the connect waits), on loopback only.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
start_server() {  # MODE: files | silent; sets port and server_pid
  python3 - "$1" "$work/served" > "$work/port" <<'PY' &
import http.server, functools, socket, sys, time
mode, root = sys.argv[1], sys.argv[2]
if mode == "files":
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    server = http.server.HTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    server.timeout = 1
    end = time.time() + 120
    while time.time() < end:
        server.handle_request()
else:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(0)
    port = s.getsockname()[1]
    held = []
    for _ in range(3):
        c = socket.socket()
        c.setblocking(False)
        try:
            c.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        held.append(c)
    print(port, flush=True)
    time.sleep(120)
PY
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || fail "the local server did not start"
  port=$(cat "$work/port")
}
stop_server() { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; server_pid=""; rm -f "$work/port"; }

# A fresh program folder whose ZELMO.INI points the updates at base.
folder() {
  local dir="$work/$1"
  mkdir -p "$dir"
  printf '[Update]\r\nGeneralUrl=%s/ken_all.zip\r\nBusinessUrl=%s/jigyosyo.zip\r\n' "$2" "$2" > "$dir/ZELMO.INI"
  echo "$dir"
}

expect_sample() {  # DIR LOG
  grep -q "building the sample dictionaries instead" "$2" || fail "$1: no word on the fallback"
  grep -q "sample of a few entries" "$2" || fail "$1: the sample is not called a sample"
  grep -q "zelmora-cli update" "$2" || fail "$1: no word on how to get the real data"
  "$bin/zelmora-cli" code 100 --dir "$1" | grep -q $'\t100-0001\t' || fail "$1: the sample does not answer"
  [ -f "$1/AddressJ.DAT" ] || fail "$1: no business sample"
  ! ls -A "$1" | grep -q '^__#' || fail "$1: scratch files left"
}

echo "== refused port: the sample"
dir=$(folder refused "http://127.0.0.1:$(free_port)")
bash "$script" "$bin" "$dir" > "$work/refused.log" 2>&1 || { cat "$work/refused.log"; fail "refused: status"; }
grep -q "ken_all.zip" "$work/refused.log" || fail "refused: the failed download is not named"
expect_sample "$dir" "$work/refused.log"

echo "== no answer within the connect time-out: the sample"
start_server silent
dir=$(folder silent "http://127.0.0.1:$port")
ZELMORA_CONNECT_TIMEOUT=1 bash "$script" "$bin" "$dir" > "$work/silent.log" 2>&1 \
  || { cat "$work/silent.log"; fail "silent: status"; }
stop_server
grep -qi "timeout\|timed out" "$work/silent.log" || { cat "$work/silent.log"; fail "silent: no time-out reported"; }
expect_sample "$dir" "$work/silent.log"

echo "== the server answers: the published data, no sample"
start_server files
dir=$(folder served "http://127.0.0.1:$port")
bash "$script" "$bin" "$dir" > "$work/served.log" 2>&1 || { cat "$work/served.log"; fail "served: status"; }
! grep -q "sample" "$work/served.log" || { cat "$work/served.log"; fail "served: the sample was built"; }
[ "$("$bin/zelmora-cli" code 060 064 --dir "$dir" | wc -l)" -eq 2 ] || fail "served: not the two served entries"
[ -f "$dir/AddressJ.DAT" ] || fail "served: no business dictionary"
[ ! -f "$dir/Sample.INI" ] || fail "served: marked as the sample"

echo "== a folder with a dictionary is left alone"
before=$(ls -l --time-style=+%s.%N "$dir")
bash "$script" "$bin" "$dir" > "$work/again.log" 2>&1 || fail "again: status"
stop_server
[ ! -s "$work/again.log" ] || fail "again: it said something"
[ "$(ls -l --time-style=+%s.%N "$dir")" = "$before" ] || fail "again: the folder changed"
echo "first-dictionary test passed"
