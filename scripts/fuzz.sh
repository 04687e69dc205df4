#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each on its seed
# corpus for a bounded time; any crash, leak or finding fails the run.
#
#   scripts/fuzz.sh [SECONDS]   per target, default 60
#
# The runs start from a fixed random seed (QUILLORY_FUZZ_SEED, default 1),
# so that CI repeats the exploration a developer ran before committing;
# set another seed to explore further.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${QUILLORY_FUZZ_BUILD_DIR:-$here/build-fuzz}"

packages=(clang libclang-rt-14-dev qt6-base-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_FUZZ=ON
targets=(fuzz_archive_strings fuzz_encoded_slices fuzz_hier_csv fuzz_hier_text fuzz_history_files fuzz_native_file
         fuzz_text_detection)
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

corpus_of() {
  case "$1" in
    fuzz_native_file|fuzz_archive_strings|fuzz_history_files) echo native ;;
    fuzz_hier_text) echo hier_text ;;
    fuzz_hier_csv) echo hier_csv ;;
    *) echo text ;;
  esac
}
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder; the checked-in seeds stay as they are.
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== $target: ${seconds} s"
  "$build/fuzz/$target" -seed="${QUILLORY_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=70000 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "$here/fuzz/corpus/$(corpus_of "$target")"
done
