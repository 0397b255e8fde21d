#!/usr/bin/env bash
# Load on the HTTP service: builds the real dictionaries into a private folder, starts
# `zelmora-cli serve` on 127.0.0.1 (a free port) and runs bench_serve against it, then
# times `zelmora-cli address --jobs 2` on the same addresses for comparison, and prints
# whether the goals are met. Each case is bounded (3 seconds, 300,000 requests); only
# 127.0.0.1 is used. The machine's load is printed with the figures: on a shared machine
# compare the CPU time per request, or run again when it is quiet.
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

echo "load: $(uptime | sed 's/.*load average/load average/')"
ZELMORA_SERVE_PORT=$port ZELMORA_SERVE_PID=$server ZELMORA_SERVE_CODES=$work/codes.txt \
  ZELMORA_SERVE_ADDRESSES=$work/addresses.url "$build/bin/bench_serve" \
  --benchmark_out="$work/serve.json" --benchmark_out_format=json "${@:3}"

# The same addresses through the command line, repeated to run about as long; its start
# (reading the dictionary, which the service did before the clients came) is timed on an
# empty list and left out.
for _ in $(seq 200); do cat "$work/addresses.txt"; done > "$work/many.txt"
echo "load: $(uptime | sed 's/.*load average/load average/')"
python3 - "$cli" "$work" <<'EOF'
import json, os, resource, subprocess, sys, time
cli, work = sys.argv[1], sys.argv[2]
command = [cli, "address", "--jobs", "2", "--code", "--dir", work]
def run(path):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    with open(path, "rb") as given:
        subprocess.run(command, stdin=given, stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    return time.monotonic() - start, cpu
lines = sum(1 for _ in open(f"{work}/many.txt", "rb"))
empty_wall, empty_cpu = run("/dev/null")
wall, cpu = run(f"{work}/many.txt")
rate = lines / max(wall - empty_wall, 1e-6)
cli_cpu_us = (cpu - empty_cpu) * 1e6 / lines
print(f"zelmora-cli address --jobs 2: {rate:,.0f} addresses/s ({lines} in {wall:.2f} s, "
      f"start {empty_wall:.2f} s left out), CPU {cli_cpu_us:.1f} us/address")

cases = {b["name"].split("/iterations")[0]: b
         for b in json.load(open(f"{work}/serve.json"))["benchmarks"]}
def line(goal, met, text):
    print(f"goal {goal}: {text}: {'met' if met else 'MISSED'}")
code = cases.get("BM_CodeKeepAlive/16")
if code:
    rps, p99 = code["requests_per_s"], code["p99_us"] / 1000
    line("/v1/code at 16 clients >= 20,000 requests/s, p99 < 5 ms", rps >= 20000 and p99 < 5,
         f"{rps:,.0f} requests/s, p99 {p99:.2f} ms")
address = cases.get("BM_AddressKeepAlive/16")
if address:
    rps = address["requests_per_s"]
    line("/v1/address at 16 clients >= 80% of address --jobs 2", rps >= 0.8 * rate,
         f"{rps:,.0f} requests/s = {100 * rps / rate:.0f}% of {rate:,.0f}/s")
    if "service_cpu_us" in address:
        print(f"CPU per address: service {address['service_cpu_us']:.0f} us + client "
              f"{address['client_cpu_us']:.0f} us vs command line {cli_cpu_us:.1f} us")
load = os.getloadavg()[0]
if load > 1.5:
    print(f"note: load average {load:.1f}: other work shares the cores, and the service's many "
          "threads get more of them than the command line's two; run again on a quiet machine")
EOF
