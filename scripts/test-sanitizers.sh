#!/usr/bin/env bash
# Sets everything up, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer (Debug, into build-sanitize/) and runs every
# test; any finding of the sanitizers fails the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The packages (and a normal build, which the sanitized one does not need
# but which keeps the set-up in one place).
source "$here/scripts/setup.sh"
build="${QUILLORY_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
