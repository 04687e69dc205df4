#!/usr/bin/env bash
# Installs a built tree into a throwaway prefix and checks what the desktop
# needs there: every expected file, a valid desktop entry and MIME type that
# recognises a native document by name and by content, manual pages that
# render, and an installed tool that converts a file.
# Usage: check-install.sh BUILD_DIR MIME_OF_HELPER
set -euo pipefail

build="$1"
mime_of="$2"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/quillory bin/quillory-tool
  share/applications/quillory.desktop
  share/mime/packages/quillory.xml
  share/icons/hicolor/scalable/apps/quillory.svg
  share/man/man1/quillory.1.gz share/man/man1/quillory-tool.1.gz
  share/doc/quillory/copyright share/doc/quillory/README.md
  "share/doc/quillory/examples/ようこそ.qlo"
  "share/doc/quillory/examples/ユーザーフォルダについて.qlo"
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/quillory.png")
done
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 48 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/quillory.png"
  if [ -s "$png" ] && ! file -b "$png" | grep -q "PNG image data, $size x $size"; then
    fail "$png is not a $size px PNG: $(file -b "$png")"
  fi
done
[ -x "$prefix/bin/quillory" ] || fail "quillory is not executable"

desktop-file-validate "$prefix/share/applications/quillory.desktop" || fail "desktop entry"
grep -q '^Exec=quillory %f$' "$prefix/share/applications/quillory.desktop" || fail "Exec line"
grep -q '^MimeType=application/x-quillory;$' "$prefix/share/applications/quillory.desktop" || fail "MimeType line"
grep -q '^Name\[ja\]=' "$prefix/share/applications/quillory.desktop" || fail "Name[ja]"
xmllint --noout "$prefix/share/mime/packages/quillory.xml" || fail "MIME XML"

# A native document from the installed tool, under its own name and without
# one (the magic rule), and a text file that must not pass for one.
tool="$prefix/bin/quillory-tool"
printf '.見出し\n本文\n..下の項目\n' > "$work/plan.txt"
"$tool" convert "$work/plan.txt" "$work/plan.qlo" || fail "the installed tool does not convert"
[ "$("$tool" list "$work/plan.qlo" 2>/dev/null | wc -l)" -ge 1 ] || fail "the converted file lists no item"
cp "$work/plan.qlo" "$work/no-extension"
cp "$work/plan.txt" "$work/plain"
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
got="$(XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share" \
  "$mime_of" "$work/plan.qlo" "$work/no-extension" "$work/plain" | tr '\n' ' ')"
[ "$got" = "application/x-quillory application/x-quillory text/plain " ] || fail "MIME types: $got"

for page in quillory quillory-tool; do
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err")" \
    || fail "man -l $page"
  [ -s "$work/man.err" ] && fail "man $page warns: $(cat "$work/man.err")"
  for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$out" || fail "$page.1 has no $section"
  done
done

for program in quillory quillory-tool; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --version | grep -q "^$program [0-9]" \
    || fail "$program --version"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures problem(s) in the installed tree"
  exit 1
fi
echo "installed tree complete under $prefix"
