#!/usr/bin/env bash
# Installs, builds and starts Zelmora's window. Without a dictionary beside the programs it
# first fetches Japan Post's published data (scripts/first-dictionary.sh); offline it builds
# the small sample dictionary and says how to get the real data.
# (The package install asks for sudo when not run as root.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The folder and the configuration of scripts/test.sh (strict warnings included), so that
# the test command afterwards reuses every object built here. ZELMORA_GUI is given
# explicitly: a build folder made before Qt was installed keeps OFF.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_GUI=ON -DZELMORA_STRICT=ON
cmake --build build -j"$(nproc)" --target zelmora zelmora-cli
bin=build/bin
bash scripts/first-dictionary.sh "$bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "No display here (DISPLAY is not set): start $bin/zelmora on a desktop."
  echo "Entries whose postal code begins with 100, from the command-line tool:"
  "$bin/zelmora-cli" code 100
  exit 0
fi
echo "Starting $bin/zelmora"
exec "$bin/zelmora"
