#!/usr/bin/env bash
# Builds everything and runs every test (unit, command-line, real-data and window tests),
# then the core libraries' tests again under the sanitizers, then the fuzz targets. Ends
# with the wall and CPU time of each phase (docs/testing.md says where the time goes).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
times_file="$(mktemp)"
# The times of the phases that ran, also when one fails.
summary() {
  if [ -s "$times_file" ]; then
    echo
    printf '%-34s %10s %10s\n' "phase" "wall" "CPU"
    cat "$times_file"
  fi
  rm -f "$times_file"
}
trap summary EXIT
# phase NAME COMMAND...: runs the command and notes its wall and CPU (user + sys) seconds,
# children included; CPU time says more than wall time on a machine shared with other work.
phase() {
  local name="$1" TIMEFORMAT="%R %U %S"
  shift
  echo "== $name"
  { time "$@" 2>&3; } 3>&2 2>"$times_file.one"
  read -r wall user sys < "$times_file.one"
  rm -f "$times_file.one"
  awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN { printf "%-34s %8.0f s %8.0f s\n", n, w, u + s }' >> "$times_file"
}

# build/ with the configuration scripts/start.sh uses (strict warnings included), so that
# nothing start.sh compiled is compiled again. ccache, where installed, serves both.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_GUI=ON -DZELMORA_STRICT=ON
phase "compile build/" cmake --build build -j"$jobs"
# A test that hangs fails by name after 15 minutes instead of holding the whole run.
phase "tests in build/ (Xvfb included)" ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900
# The core libraries, zelmora-cli and their tests under AddressSanitizer and
# UndefinedBehaviorSanitizer at -O1 (no window, no benchmarks). The style and package
# checks look at files, not at the program: they ran above already.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_SANITIZE=ON \
  -DZELMORA_GUI=OFF -DZELMORA_BENCH=OFF
phase "compile build-asan/" cmake --build build-asan -j"$jobs"
phase "tests in build-asan/" ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 -LE 'style|dist'
phase "fuzz: build and 20 s a target" bash scripts/fuzz.sh 20
