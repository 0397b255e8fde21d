#!/usr/bin/env bash
# The Debian package, as a user's machine would get it: built with CPack from the build
# folder, its file list, desktop entry, metainfo and lintian checked, then unpacked into a
# temporary root (never installed on this machine) where the unpacked zelmora-cli builds a
# dictionary into a temporary XDG folder and looks up 100-0001.
#   tests/dist/package_test.sh BUILD_DIR DATA_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb desktop-file-validate appstreamcli lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/zelmora_*.deb)
echo "package: $deb"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files"
for f in /usr/bin/zelmora /usr/bin/zelmora-cli /usr/lib/zelmora/zelmora-io.so \
         /usr/share/applications/org.nimbalt.Zelmora.desktop \
         /usr/share/metainfo/org.nimbalt.Zelmora.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/zelmora.svg \
         /usr/share/icons/hicolor/48x48/apps/zelmora.png \
         /usr/share/man/man1/zelmora.1.gz /usr/share/man/man1/zelmora-cli.1.gz \
         /usr/share/bash-completion/completions/zelmora-cli \
         /usr/lib/systemd/user/zelmora-serve.service \
         /usr/share/zelmora/help/index.html \
         /usr/share/doc/zelmora/copyright /usr/share/doc/zelmora/changelog.Debian.gz; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
! grep -q '^/usr/share/doc/Zelmora' "$work/files" || fail "documentation under a capitalised folder"

dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt library (shlibdeps)"
# fcitx5 users type only romaji into the window without Qt 6's fcitx5 module.
dpkg-deb -f "$deb" Recommends | grep -q 'fcitx5-frontend-qt6' || fail "Recommends lacks fcitx5-frontend-qt6"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.nimbalt.Zelmora.desktop" \
  | { grep -v 'hint:' || true; } | tee "$work/desktop.log"
[ ! -s "$work/desktop.log" ] || fail "desktop entry"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.nimbalt.Zelmora.metainfo.xml" \
  || fail "metainfo"
grep -qx 'ExecStart=zelmora-cli serve' "$work/root/usr/lib/systemd/user/zelmora-serve.service" \
  || fail "the user unit does not start zelmora-cli serve"
lintian --allow-root --suppress-tags initial-upload-closes-no-bugs "$deb" > "$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian reports errors"; fi

# The licence: MIT in the copyright file and the metainfo, and the maintainer named.
grep -qx 'License: Expat' "$work/root/usr/share/doc/zelmora/copyright" || fail "copyright: licence"
grep -q '<project_license>MIT</project_license>' \
  "$work/root/usr/share/metainfo/org.nimbalt.Zelmora.metainfo.xml" || fail "metainfo: licence"
dpkg-deb -f "$deb" Maintainer | grep -qx 'Zelmora developers <zelmora@nimbalt.jp>' || fail "Maintainer"

# One version: the package's, both programs' --version, the changelog's latest entry and
# the metainfo's latest release (the caption and the about box are tested with the window).
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
cli="$work/root/usr/bin/zelmora-cli"
[ "$("$cli" --version)" = "zelmora-cli $upstream" ] || fail "zelmora-cli --version: $("$cli" --version)"
"$work/root/usr/bin/zelmora" --version | grep -qx "zelmora $upstream (Qt .*)" \
  || fail "zelmora --version: $("$work/root/usr/bin/zelmora" --version)"
zcat "$work/root/usr/share/doc/zelmora/changelog.Debian.gz" | head -1 | grep -q "^zelmora ($version) " \
  || fail "the changelog's latest entry is not $version"
grep -o '<release version="[^"]*"' "$work/root/usr/share/metainfo/org.nimbalt.Zelmora.metainfo.xml" \
  | head -1 | grep -qx "<release version=\"$upstream\"" || fail "the metainfo's latest release is not $upstream"

# The unpacked program: a build into the user's XDG folder and a lookup.
before=$(ls -A "$work/root/usr/bin")
export XDG_DATA_HOME="$work/xdg" HOME="$work/home"
if [ -f "$data/ken_all.zip" ]; then
  "$cli" build "$data/ken_all.zip" >/dev/null
  [ -f "$XDG_DATA_HOME/zelmora/Address.DAT" ] || fail "the dictionary is not in the XDG program folder"
  "$cli" code 100-0001 | grep -q $'\t100-0001\t東京都\t千代田区\t千代田' || fail "lookup of 100-0001"
else
  echo "no published data: the build and lookup are skipped"
fi
[ "$(ls -A "$work/root/usr/bin")" = "$before" ] || fail "something was written beside the executables"
echo "package test passed"
