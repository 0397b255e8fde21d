#!/usr/bin/env bash
# Installs, builds and starts Zelmora's window. Without a real dictionary beside the
# programs it builds the small sample dictionary first, so that lookups answer at once.
# (The package install asks for sudo when not run as root.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# ZELMORA_GUI is given explicitly: a build folder made before Qt was installed keeps OFF.
# The same build type as scripts/test.sh, so that the two share one build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_GUI=ON
cmake --build build -j"$(nproc)" --target zelmora zelmora-cli sample_csv
bin=build/bin
if [ ! -f "$bin/Address.DAT" ]; then
  echo "No dictionary in $bin yet: building the sample dictionary."
  "$bin/zelmora-cli" build build/sample/KEN_ALL.CSV --dir "$bin"
  "$bin/zelmora-cli" build build/sample/JIGYOSYO.CSV --dir "$bin"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "No display here (DISPLAY is not set): start $bin/zelmora on a desktop."
  echo "Entries whose postal code begins with 100, from the command-line tool:"
  "$bin/zelmora-cli" code 100
  exit 0
fi
echo "Starting $bin/zelmora"
exec "$bin/zelmora"
