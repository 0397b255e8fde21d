#!/usr/bin/env bash
# Gives a program folder its first dictionaries: Japan Post's published data through
# `zelmora-cli update` when the server answers, otherwise the built-in sample, with a word
# on how to get the real data later. Does nothing when a general dictionary is there.
#   scripts/first-dictionary.sh BIN_DIR [DICTIONARY_DIR]
# ZELMORA_CONNECT_TIMEOUT: seconds to wait for the server to answer (default 10), so that
# an offline machine is not kept waiting.
set -euo pipefail
bin="$1"
dir="${2:-$1}"
cli="$bin/zelmora-cli"
[ -f "$dir/Address.DAT" ] && exit 0
echo "No dictionary in $dir yet: fetching Japan Post's published data ($cli update)."
if "$cli" update --dir "$dir" --connect-timeout "${ZELMORA_CONNECT_TIMEOUT:-10}"; then
  exit 0
fi
if [ -f "$dir/Address.DAT" ]; then
  # The general dictionary came; the business one failed and can be fetched alone.
  echo "The business dictionary could not be fetched now: \`$cli update --business --dir $dir\` tries again."
  exit 0
fi
echo
echo "The published data could not be fetched (the line above says why): building the sample dictionaries instead."
"$cli" sample --dir "$dir"
