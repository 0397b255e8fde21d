#!/usr/bin/env bash
# Times `zelmora-cli convert` over 100,000 CSV lines with a macro that calls GetZip2 on one
# field, beside `zelmora-cli address --code` on the same addresses (the floor), and with a
# macro that only edits text. The addresses are made from the published KEN_ALL data.
#
#   bench/bench_linemacro.sh [BIN_DIR]        (default: build/bin; data: ../shared/data)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/bin}"
data="${ZELMORA_SHARED_DATA:-$root/../shared/data}"
cli="$bin/zelmora-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$cli" build "$data/ken_all.zip" --dir "$work" >/dev/null
# Prefecture, city and town of random general entries, with a block number.
"$cli" code $(seq -w 0 999) --dir "$work" >"$work/rows.txt"
awk -F'\t' 'BEGIN { srand(1) }
  $1 ~ /^0/ { t = $5; sub(/（.*/, "", t); if (t == "以下に掲載がない場合") t = ""; a[n++] = $3 $4 t }
  END { for (i = 0; i < 100000; i++)
          printf "N%d,%s%d-%d\n", i, a[int(rand() * n)], int(rand() * 9) + 1, int(rand() * 30) + 1 }' \
  "$work/rows.txt" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$work/in.csv"
cut -d, -f2- "$work/in.csv" >"$work/addresses.txt"
echo "BEGIN Line := Line + ',' + GetZip2(LineField(',', 2), 1); END." >"$work/getzip2.pas"
echo "BEGIN Line := IntToStr(LINENO) + TAB + Copy(LineField(',', 2), 1, 6) + TAB + Line; END." \
  >"$work/edit.pas"

# Runs a command and prints its lines per second for 100,000 lines.
rate() {
  local name="$1"; shift
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  local ms=$(((end - start) / 1000000))
  echo "$name: ${ms} ms, $((100000 * 1000 / (ms > 0 ? ms : 1))) lines/s"
}

rate "address --general --code (floor)" \
  "$cli" address --general --code --encoding cp932 --dir "$work" <"$work/addresses.txt"
rate "convert, GetZip2 macro" \
  "$cli" convert --dir "$work" --macro-file "$work/getzip2.pas" "$work/in.csv" "$work/out1.csv"
rate "convert, text-only macro" \
  "$cli" convert --dir "$work" --macro-file "$work/edit.pas" "$work/in.csv" "$work/out2.csv"
