#!/usr/bin/env bash
# The window starts without libcurl, libzip and the HTTP library: only its plugin
# zelmora-io.so links them, and the window opens that on first use (docs/platform.md). A new
# link of any of them into the window would put its libraries back into every start.
# usage: window_libraries_test.sh WINDOW PLUGIN
set -euo pipefail
window=$1 plugin=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
for library in libcurl libzip libcpp-httplib; do
  ! needed "$window" | grep -q "^$library\." || fail "the window links $library"
  needed "$plugin" | grep -q "^$library\." || fail "the plugin does not link $library"
done
echo "the window links none of libcurl, libzip and libcpp-httplib; its plugin links them"
