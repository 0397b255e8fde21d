#!/usr/bin/env bash
# Installs what building and testing Zelmora needs on Debian 12 (run as root or with sudo).
# The desktop window needs Qt 6 Widgets and a Japanese font; its tests run it offscreen
# and under Xvfb (xvfb-run needs xauth), reading the X11 clipboard with xclip and typing
# with xdotool (x11-utils: xmessage, a window of another program for the auto-search test;
# python3-tk: another program that stays running on the clipboard, to time its answers).
# The fuzz targets are built with clang 14, whose libFuzzer and sanitizer runtimes come in
# libclang-rt-14-dev. ccache keeps compiled objects between builds and clones (CMakeLists.txt
# uses it wherever it is installed). GNU time reports the peak memory of the command-line
# benchmarks (bench/cli_lists_bench.py). The HTTP service is built on cpp-httplib; its
# end-to-end test opens a sheet in LibreOffice Calc (headless) through python3-uno.
# The address matcher's table of variant kanji is generated from the Unihan data of
# unicode-data. Japanese input is tested through IBus and fcitx5 with Mozc (on a session
# bus of the test's own, dbus-run-session; as an ordinary user the test makes with
# useradd), and the window is worked through the accessibility tree (at-spi2-core,
# python3-pyatspi).
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config libc-bin \
  libgtest-dev libgmock-dev libbenchmark-dev libzip-dev unicode-data \
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-ipafont libcurl4-openssl-dev openssl ca-certificates \
  xvfb xauth xclip xdotool x11-utils python3-tk \
  clang-14 libclang-rt-14-dev \
  python3 clang-format groff-base dpkg-dev file lintian desktop-file-utils appstream ccache time \
  libcpp-httplib-dev libreoffice-calc python3-uno \
  dbus-daemon passwd ibus ibus-mozc mozc-server fcitx5 fcitx5-mozc fcitx5-frontend-qt6 \
  at-spi2-core python3-pyatspi
# Room for a few versions of each of the three build trees (normal, sanitizers, fuzzing;
# see docs/testing.md), set for the user running this script. A larger size set before is
# kept.
if ! ccache --get-config max_size 2>/dev/null | grep -Eq '^([6-9]|[1-9][0-9]+)(\.[0-9]+)? ?[GT]'; then
  ccache --max-size 6G >/dev/null
fi
