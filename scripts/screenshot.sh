#!/usr/bin/env bash
# Starts the program as a new user would, on a 1280x900 virtual screen with
# the welcome outline of a fresh user folder, draws its window into a PNG
# (docs/screenshot.png unless given) and quits. Nothing of the real user's
# settings or folders is touched: HOME is a temporary folder for the run.
#
#   scripts/screenshot.sh [OUT.png] [LOOK]   LOOK: the ApplicationLook number (216 is black)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$here/build}"
# Set up and build only when there is no program yet.
if [ ! -x "$build/src/quillory" ] || ! command -v xvfb-run >/dev/null; then
  source "$here/scripts/setup.sh"
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Morvi" "$home/run"
chmod 700 "$home/run"
out="${1:-$here/docs/screenshot.png}"
if [ -n "${2:-}" ]; then
  printf '[Workspace]\nApplicationLook=%s\n' "$2" > "$home/.config/Morvi/Quillory.conf"
fi

mkdir -p "$(dirname "$out")"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" \
  LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1280x900x24" \
  "$build/src/quillory" \
  --screenshot "$out" \
  "$home/Documents/Quillory/User/Data/ようこそ.qlo"
