#!/usr/bin/env bash
# Installs what building and testing Zelmora needs on Debian 12 (run as root or with sudo).
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config libc-bin \
  libgtest-dev libgmock-dev libbenchmark-dev libzip-dev
