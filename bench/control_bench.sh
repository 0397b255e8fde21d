#!/usr/bin/env bash
# Times the window's external channels: starts the real zelmora on the real dictionaries
# (offscreen, private XDG folders) and runs bench_control against its socket and its
# registry command channel.
# usage: bench/control_bench.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
build=${1:-build}
data=${2:-$(dirname "$0")/../../shared/data}
work=$(mktemp -d /tmp/zelmora-control-bench-XXXXXX)
window=""
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/prog" "$work/run" "$work/config"
chmod 700 "$work/run"
"$build/bin/zelmora-cli" build "$data/ken_all.zip" --dir "$work/prog" >/dev/null
"$build/bin/zelmora-cli" build "$data/jigyosyo.zip" --dir "$work/prog" >/dev/null
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
ZELMORA_PROGRAM_FOLDER=$work/prog QT_QPA_PLATFORM=offscreen "$build/bin/zelmora" 2>/dev/null &
window=$!
for _ in $(seq 100); do [ -S "$work/run/zelmora.dde" ] && break; sleep 0.1; done
ZELMORA_CONTROL_SOCKET=$work/run/zelmora.dde "$build/bin/bench_control" "${@:3}"
