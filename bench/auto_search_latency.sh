#!/usr/bin/env bash
# Figures of the clipboard auto-search, measured from outside under Xvfb:
#  1. kinds 0 and 1: time from another program's clipboard write (xclip) to the answer
#     being readable on the clipboard, median and worst of 50 copies each; the goal is a
#     median under 50 ms and every answer under 150 ms (xclip's own start included);
#  2. kind 2: 10,000 written addresses on the clipboard through the sample macro
#     ADR2ZIP.LMC (GetZip2), time to the converted clipboard, beside
#     `zelmora-cli convert --macro ADR2ZIP.LMC` on the same lines.
#
#   bench/auto_search_latency.sh [BIN_DIR] [COPIES]   (default: build/bin, 50; data: ../shared/data)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$root/build/bin}" && pwd)"
copies="${2:-50}"
data="${ZELMORA_SHARED_DATA:-$root/../shared/data}"

if [ -z "${DISPLAY:-}" ]; then
  if [ "$copies" != 0 ]; then
    bash "$root/tests/app/auto_search_xvfb.sh" "$bin" "$data" "$copies" | grep -v passed |
      awk '{ print }
        /^kind [01] .*median/ { m = $0; sub(/.*median /, "", m); w = $0; sub(/.*worst /, "", w)
          printf "  goal (median < 50 ms, worst < 150 ms): %s\n", (m + 0 < 50 && w + 0 < 150) ? "met" : "MISSED" }'
  fi
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$bin" "$copies"
fi

source "$root/tests/app/xvfb_common.sh"
need_tools xdotool xclip
make_work_folder autosearch-bench
cli="$bin/zelmora-cli"
"$cli" build "$data/ken_all.zip" --dir "$prog" >/dev/null
"$cli" build "$data/jigyosyo.zip" --dir "$prog" >/dev/null

# 10,000 addresses of random general entries, with a block number (UTF-8, one per line).
"$cli" code $(seq -w 0 999) --dir "$prog" >"$work/rows.txt"
awk -F'\t' 'BEGIN { srand(1) }
  $1 ~ /^0/ { t = $5; sub(/（.*/, "", t); if (t == "以下に掲載がない場合") t = ""; a[n++] = $3 $4 t }
  END { for (i = 0; i < 10000; i++) printf "%s%d-%d\n", a[int(rand() * n)], int(rand() * 9) + 1, int(rand() * 30) + 1 }' \
  "$work/rows.txt" >"$work/in.txt"

cd "$prog"
started=$(now_ms)
"$cli" convert --macro ADR2ZIP.LMC --encoding utf-8 --dir "$prog" "$work/in.txt" "$work/cli.txt"
cli_ms=$(($(now_ms) - started))
# The run above installed the sample macros; only ADR2ZIP.LMC stays, so that it is the
# first entry of the panel's list.
find "$prog/Macro" -type f ! -name ADR2ZIP.LMC -delete
tr -d '\r' <"$work/cli.txt" >"$work/expected.txt"

"$bin/zelmora" 2>"$work/log" &
pids+=($!)
wid=$(wait_main_window)
sleep 1
panel_open() { xdotool search --onlyvisible --name '自動検索の種類を選ぶ' 2>/dev/null | head -1 || true; }
xdotool windowfocus --sync "$wid"
for menu in alt+m alt+a; do
  xdotool key "$menu"
  sleep 0.3
  [ "$(xdotool search --onlyvisible --class zelmora 2>/dev/null | wc -l)" -gt 1 ] || continue
  xdotool key Return
  sleep 0.5
  [ -n "$(panel_open)" ] && break
done
[ -n "$(panel_open)" ] || { echo "the panel did not open"; exit 1; }
xdotool key --delay 150 space Down Down Tab Down Return
sleep 0.5

# xclip keeps serving the copy in the foreground until another program takes the
# clipboard: the window does so when it writes the answer. Waiting for it costs nothing,
# where polling the clipboard took CPU from the window (the command-line run above had
# no such company). Five minutes at most, should the answer never come.
started=$(now_ms)
timeout 300 xclip -quiet -selection clipboard <"$work/in.txt" >/dev/null 2>&1 &
owner=$!
pids+=($owner)
wait "$owner" || true
gui_ms=$(($(now_ms) - started))
xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$work/got.txt" || true
cmp -s "$work/got.txt" <(head -c -1 "$work/expected.txt") || cmp -s "$work/got.txt" "$work/expected.txt" ||
  { echo "the clipboard never held the converted lines (cli: $cli_ms ms)"; cat "$work/log"; diff <(head -3 "$work/got.txt") <(head -3 "$work/expected.txt"); exit 1; }
echo "kind 2, 10,000 addresses through ADR2ZIP.LMC: clipboard converted after ${gui_ms} ms;" \
  "zelmora-cli convert on the same lines: ${cli_ms} ms (ratio $(awk -v g="$gui_ms" -v c="$cli_ms" 'BEGIN { printf "%.2f", g / c }'))"
