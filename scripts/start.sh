#!/usr/bin/env bash
# Installs, builds and starts Zelmora. Without a real dictionary beside the programs it
# builds the small sample dictionary first, so that lookups answer at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target zelmora-cli sample_csv
bin=build/bin
if [ ! -f "$bin/Address.DAT" ]; then
  echo "No dictionary in $bin yet: building the sample dictionary."
  "$bin/zelmora-cli" build build/sample/KEN_ALL.CSV --dir "$bin"
  "$bin/zelmora-cli" build build/sample/JIGYOSYO.CSV --dir "$bin"
fi
echo
echo "Entries whose postal code begins with 100:"
"$bin/zelmora-cli" code 100
