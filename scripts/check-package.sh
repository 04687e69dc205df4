#!/usr/bin/env bash
# Builds the Debian package and checks it: its control data and files, the
# desktop entry and MIME type inside it. As root with CI=true it also
# installs the package on this machine and checks that both programs run
# and that the menu entry, icon, MIME type and manual pages are where the
# desktop finds them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$here/build}"
bash "$here/scripts/package.sh"
deb="$(ls "$build"/quillory_*.deb)"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for needed in libqt6widgets6 libc6 fonts-noto-cjk qt6-translations-l10n libqt6svg6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed"
done

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for f in usr/bin/quillory usr/bin/quillory-tool usr/share/applications/quillory.desktop \
         usr/share/mime/packages/quillory.xml usr/share/icons/hicolor/scalable/apps/quillory.svg \
         usr/share/icons/hicolor/48x48/apps/quillory.png usr/share/man/man1/quillory.1.gz \
         usr/share/man/man1/quillory-tool.1.gz usr/share/doc/quillory/copyright; do
  [ -s "$unpacked/$f" ] || fail "not in the package: $f"
done
desktop-file-validate "$unpacked/usr/share/applications/quillory.desktop" || fail "desktop entry"
xmllint --noout "$unpacked/usr/share/mime/packages/quillory.xml" || fail "MIME XML"

if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ]; then
  # --reinstall: a package of the same version installed before is replaced by this build.
  (cd "$build" && DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "./$(basename "$deb")")
  /usr/bin/quillory-tool --version || fail "quillory-tool --version"
  env -u DISPLAY -u WAYLAND_DISPLAY quillory --version || fail "quillory --version"
  [ "$(command -v quillory)" = /usr/bin/quillory ] || fail "quillory is not on the PATH"
  desktop-file-validate /usr/share/applications/quillory.desktop || fail "installed desktop entry"
  [ -s /usr/share/icons/hicolor/scalable/apps/quillory.svg ] || fail "installed icon"
  [ -s /usr/share/icons/hicolor/256x256/apps/quillory.png ] || fail "installed 256 px icon"
  # The dpkg triggers have updated the shared databases.
  grep -q 'application/x-quillory' /usr/share/mime/globs2 || fail "MIME database lacks the type"
  if [ -f /usr/share/applications/mimeinfo.cache ]; then
    grep -q 'application/x-quillory=.*quillory.desktop' /usr/share/applications/mimeinfo.cache \
      || fail "the menu does not offer quillory for .qlo"
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man quillory-tool | grep -q 'quillory-tool convert' || fail "man quillory-tool"
  printf '.見出し\n本文\n' > "$unpacked/t.txt"
  /usr/bin/quillory-tool convert "$unpacked/t.txt" "$unpacked/t.qlo" || fail "installed tool converts"
  echo "installed: $(dpkg-query -W -f='${Package} ${Version}' quillory)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures problem(s) in the package"
  exit 1
fi
echo "package checked: $deb"
