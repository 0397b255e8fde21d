#!/usr/bin/env bash
# Screenshots of every page of the window with real results, taken under Xvfb:
# PNG files in OUTDIR (default BUILD/screenshots). Uses the published data in
# ../shared/data when it is there, else the sample dictionary. Pictures for help/images
# are taken with --sample: the published data is not ours to put in the repository.
# usage: scripts/screenshots.sh [--sample] [OUTDIR]  (BUILD: $ZELMORA_BUILD, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMORA_BUILD:-build}
sample_only=false
if [ "${1:-}" = --sample ]; then
  sample_only=true
  shift
fi
out=$(realpath -m "${1:-$build/screenshots}")
cmake -S . -B "$build" -DZELMORA_GUI=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target zelmora_screenshots zelmora-cli sample_csv >/dev/null
folder=$(mktemp -d /tmp/zelmora-shots-XXXXXX)
trap 'rm -rf "$folder"' EXIT
data=../shared/data
if ! $sample_only && [ -f "$data/ken_all.zip" ] && [ -f "$data/jigyosyo.zip" ]; then
  sources=("$data/ken_all.zip" "$data/jigyosyo.zip")
else
  $sample_only || echo "No published data in $data: the screenshots show the sample dictionary."
  sources=("$build/sample/KEN_ALL.CSV" "$build/sample/JIGYOSYO.CSV")
fi
for source in "${sources[@]}"; do "$build/bin/zelmora-cli" build "$source" --dir "$folder" >/dev/null; done
# (large enough for the window at 1600 x 1000)
xvfb-run -a -s "-screen 0 1680x1050x24 -nolisten tcp" \
  "$build/bin/zelmora_screenshots" "$folder" "$out"
