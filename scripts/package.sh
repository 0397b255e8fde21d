#!/usr/bin/env bash
# Builds Zelmora's Debian package: a Release build in build-package/, packed by CPack with
# the libraries' packages found by dpkg-shlibdeps. Prints the path of the .deb last.
# (Needs what scripts/install-deps.sh installs.)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DZELMORA_GUI=ON \
  -DZELMORA_TESTS=OFF -DZELMORA_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/zelmora_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/zelmora_*.deb
