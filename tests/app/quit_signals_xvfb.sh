#!/usr/bin/env bash
# The real window under Xvfb ended by SIGTERM (a desktop's logout), SIGHUP and SIGINT: it
# closes as through its exit button (Ctrl key and socket removed, its registry entries
# kept) and exits with 128 + the signal's number.
# usage: quit_signals_xvfb.sh BIN_DIR SAMPLE_DIR
set -euo pipefail
bin=$1
sample=$(realpath "$2")
source "$(dirname "$0")/xvfb_common.sh"
need_tools xvfb-run xdotool
run_under_xvfb "$@"
make_work_folder quit_signals
ctrl=$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Ctrl
sock=$XDG_RUNTIME_DIR/zelmora.dde

"$bin/zelmora-cli" build "$sample/KEN_ALL.CSV" --dir "$prog" >/dev/null
"$bin/zelmora-cli" build "$sample/JIGYOSYO.CSV" --dir "$prog" >/dev/null

for signal in TERM HUP INT; do
  start_zelmora
  wait_log "window usable"
  for _ in $(seq 100); do [ -S "$sock" ] && [ -d "$ctrl" ] && break; sleep 0.05; done
  [ -S "$sock" ] || fail "SIG$signal: no socket before the signal"
  [ -d "$ctrl" ] || fail "SIG$signal: no Ctrl key before the signal"
  kill -s "$signal" "$main_pid"
  status=0
  wait "$main_pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || fail "SIG$signal: status $status, expected $expected"
  [ ! -e "$sock" ] || fail "SIG$signal: socket left behind"
  [ ! -e "$ctrl" ] || fail "SIG$signal: Ctrl key left behind"
  [ -s "$XDG_CONFIG_HOME/Nimbalt/Zelmora！/Path/Exe" ] || fail "SIG$signal: Path/Exe not written"
  echo "ok: SIG$signal closes the window, status $status"
done
echo "passed"
