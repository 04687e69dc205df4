#!/usr/bin/env bash
# Builds the Debian package (build/quillory_<version>_<arch>.deb) with CPack:
# sets up and builds first (scripts/setup.sh), then packs the installed tree;
# the dependencies come from the binaries (dpkg-shlibdeps) plus the font,
# Qt translations and SVG support the program needs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$here/build}"
source "$here/scripts/setup.sh"
rm -f "$build"/quillory_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/quillory_*.deb
