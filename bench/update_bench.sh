#!/usr/bin/env bash
# Times `zelmora-cli update` of both dictionaries from a local HTTP server beside what it
# does by hand: copying the two zip files and building from them.
#   bench/update_bench.sh [BUILD_DIR] [RUNS] [DATA_DIR]
# Prints the median wall time of each over RUNS runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
runs="${2:-7}"
data="${3:-$here/../../shared/data}"
cli="$build/bin/zelmora-cli"
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT

port=$((20000 + RANDOM % 20000))
(cd "$data" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port)).close()" 2>/dev/null && break
  sleep 0.1
done
url="http://127.0.0.1:$port"

now() { date +%s.%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Both sides replace a dictionary already there, as a monthly update does. A new query
# string each run keeps the update from being answered "not modified".
mkdir "$work/update" "$work/build"
for dir in "$work/update" "$work/build"; do
  "$cli" build "$data/ken_all.zip" --dir "$dir" >/dev/null
  "$cli" build "$data/jigyosyo.zip" --dir "$dir" >/dev/null
done
for i in $(seq "$runs"); do
  dir="$work/update"
  t0=$(now)
  "$cli" update --dir "$dir" --url-general "$url/ken_all.zip?run=$i" --url-business "$url/jigyosyo.zip?run=$i" >/dev/null
  t1=$(now)
  echo "$t0 $t1" | awk '{ print $2 - $1 }' >> "$work/update.times"

  dir="$work/build"
  t0=$(now)
  cp "$data/ken_all.zip" "$data/jigyosyo.zip" "$dir/"
  "$cli" build "$dir/ken_all.zip" --dir "$dir" >/dev/null
  "$cli" build "$dir/jigyosyo.zip" --dir "$dir" >/dev/null
  t1=$(now)
  echo "$t0 $t1" | awk '{ print $2 - $1 }' >> "$work/build.times"
done
u=$(median < "$work/update.times")
b=$(median < "$work/build.times")
printf 'update of both dictionaries from a local server: %.3f s (median of %d)\n' "$u" "$runs"
printf 'copy of the zip files + two builds:              %.3f s\n' "$b"
awk -v u="$u" -v b="$b" 'BEGIN { printf "ratio: %.2f\n", u / b }'
