#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each over its seed corpus plus
# SECONDS of fuzzing (default 20). A crash, a sanitizer report or a leak fails the script;
# the input that caused it is kept in build-fuzz/artifacts/.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
build=build-fuzz
cxx="$(command -v clang++-14 || command -v clang++)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DZELMORA_FUZZ=ON -DZELMORA_GUI=OFF -DZELMORA_TESTS=OFF -DZELMORA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder: the seed corpus in the repository stays as it is.
  found="$(mktemp -d)"
  echo "== fuzz_$target: seeds and ${seconds} s"
  log="$build/artifacts/$target.log"
  status=0
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    "$found" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$log" || true
  rm -rf "$found"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$target failed (status $status); the input is in $build/artifacts/" >&2
    exit 1
  fi
done
