#!/usr/bin/env bash
# Times `zelmora-cli address --code` on a list of written addresses made from the
# published data: bench/address_cli_bench.sh [BUILD_DIR] [COUNT] [DATA_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
count="${2:-100000}"
data="${3:-$here/../../shared/data}"
cli="$build/bin/zelmora-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$cli" build "$data/ken_all.zip" --dir "$work" >/dev/null
"$cli" build "$data/jigyosyo.zip" --dir "$work" >/dev/null

# Every general entry as prefecture + city + town name, then with a block number from
# its notation or a made-up one, repeated until count lines.
python3 "$(dirname "$0")/make_address_list.py" "$data/ken_all.zip" "$count" > "$work/addresses.txt"

"$cli" address --dir "$work" --code < "$work/addresses.txt" >/dev/null  # installs the rule files
# Wall time and the CPU time of the command (user + system): on a shared machine the CPU
# time is the figure for one core. One job, then every core.
TIMEFORMAT='%R %U %S'
for jobs in 1 "$(nproc)"; do
  times=$( { time "$cli" address --dir "$work" --code --jobs "$jobs" < "$work/addresses.txt" > "$work/codes.txt"; } 2>&1 )
  python3 - "$times" "$count" "$work/codes.txt" "$jobs" <<'PY'
import sys
real, user, system = (float(x) for x in sys.argv[1].split())
count, jobs = int(sys.argv[2]), sys.argv[4]
codes = open(sys.argv[3], encoding="utf-8").read().split("\n")[:-1]
one = sum(1 for c in codes if c and c != "*")
print(f"zelmora-cli address --code --jobs {jobs}: {count} addresses, {real:.2f} s wall = {count / real:,.0f} per second; "
      f"{user + system:.2f} s CPU = {count / (user + system):,.0f} per second of CPU "
      f"(one code {one}, several {codes.count('*')}, none {codes.count('')})")
PY
done
# The library on the same machine in the same run and on the same list: split + match,
# per second of CPU (the command's figure to compare with is its CPU figure with one job),
# and telling the list's encoding and line ends, whose share of the command is the ratio
# of the two per-line CPU times.
if [ -x "$build/bin/bench_address" ]; then
  ZELMORA_ADDRESS_LIST="$work/addresses.txt" "$build/bin/bench_address" \
    --benchmark_filter='BM_SplitAndMatchWholeList|BM_DetectTextFormWholeList' 2>/dev/null |
    grep -E 'BM_SplitAndMatch|BM_DetectTextForm'
fi
