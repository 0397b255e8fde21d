#!/usr/bin/env bash
# Builds everything and runs every test (unit, command-line and real-data tests).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_GUI=ON -DZELMORA_STRICT=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The unit and command-line tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (no window, no benchmarks), then every fuzz target over its seeds plus 20 s (docs/testing.md).
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_SANITIZE=ON \
  -DZELMORA_GUI=OFF -DZELMORA_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
bash scripts/fuzz.sh 20
