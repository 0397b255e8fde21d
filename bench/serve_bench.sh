#!/usr/bin/env bash
# Load on the HTTP service: builds the real dictionaries into a private folder, starts
# `zelmora-cli serve` on 127.0.0.1 (a free port) and runs bench_serve against it, then
# times `zelmora-cli address --jobs 2` on the same addresses for comparison. Each case is
# bounded (3 seconds, 300,000 requests); only 127.0.0.1 is used.
# usage: bench/serve_bench.sh [BUILD_DIR] [DATA_DIR] [bench_serve arguments...]
set -euo pipefail
build=${1:-build}
data=${2:-$(dirname "$0")/../../shared/data}
work=$(mktemp -d /tmp/zelmora-serve-bench-XXXXXX)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cli="$build/bin/zelmora-cli"
"$cli" build "$data/ken_all.zip" --dir "$work" >/dev/null
"$cli" build "$data/jigyosyo.zip" --dir "$work" >/dev/null

# Codes and addresses of entries spread over the country (the towns as the data writes them,
# with a block number).
"$cli" code 100 060 150 220 330 460 530 600 730 810 900 --dir "$work" > "$work/rows.tsv"
cut -f2 "$work/rows.tsv" | awk 'NR % 3 == 0' > "$work/codes.txt"
awk -F'\t' '$1 ~ /^0/ && $5 !~ /（|以下に掲載/ && NR % 2 == 0 { print $3 $4 $5 "1-2" }' \
  "$work/rows.tsv" > "$work/addresses.txt"
python3 -c 'import sys, urllib.parse
for line in sys.stdin: print(urllib.parse.quote(line.rstrip("\n")))' \
  < "$work/addresses.txt" > "$work/addresses.url"
echo "codes: $(wc -l < "$work/codes.txt"), addresses: $(wc -l < "$work/addresses.txt")"

"$cli" serve --listen 127.0.0.1:0 --dir "$work" > "$work/serve.out" &
server=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/serve.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/serve.out")

ZELMORA_SERVE_PORT=$port ZELMORA_SERVE_CODES=$work/codes.txt \
  ZELMORA_SERVE_ADDRESSES=$work/addresses.url "$build/bin/bench_serve" "${@:3}"

# The same addresses through the command line, repeated to run about as long.
for _ in $(seq 60); do cat "$work/addresses.txt"; done > "$work/many.txt"
lines=$(wc -l < "$work/many.txt")
start=$(date +%s.%N)
"$cli" address --jobs 2 --code --dir "$work" < "$work/many.txt" > /dev/null
end=$(date +%s.%N)
python3 -c "print(f'zelmora-cli address --jobs 2: {$lines / ($end - $start):.0f} addresses/s ($lines in {$end - $start:.2f} s)')"
