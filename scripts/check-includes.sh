#!/usr/bin/env bash
# Prints the folder-level include graph of src/, one "from -> to" edge a line
# (a folder is a file's folder under src/, "platform/qt" apart from
# "platform"), and fails when folders include each other in a cycle.
#
#   scripts/check-includes.sh          # the checkout's own src/
#   scripts/check-includes.sh some/src # another tree
set -euo pipefail

src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
[[ -d $src ]] || { echo "no such folder: $src" >&2; exit 2; }
cd "$src"

# "from to" per include of a project header that lives in another folder.
edges=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 awk '
    FNR == 1 { from = FILENAME; sub(/^\.\//, "", from); if (from !~ /\//) from = "."; else sub(/\/[^\/]*$/, "", from) }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      target = $0
      sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      if (target !~ /\//) next            # resources and same-folder headers
      to = target; sub(/\/[^\/]*$/, "", to)
      if (to != from) print from, to
    }' | sort -u)

# Only folders that exist under src/ count (an include of <QtCore/...> in
# quotes would be nobody's folder).
edges=$(while read -r from to; do
  [[ -z $from ]] && continue
  [[ -d $to ]] && printf '%s %s\n' "$from" "$to"
done <<<"$edges")

printf '%s\n' "$edges" | awk 'NF { printf "%s -> %s\n", ($1 == "." ? "(src)" : $1), $2 }'

# Depth-first search; a grey folder met again closes a cycle.
printf '%s\n' "$edges" | awk '
  NF { next_[$1] = next_[$1] " " $2; nodes[$1]; nodes[$2] }
  function visit(n,    i, k, parts, m) {
    colour[n] = 1; stack[++depth] = n
    k = split(next_[n], parts, " ")
    for (i = 1; i <= k; i++) {
      m = parts[i]
      if (colour[m] == 1) {
        path = m
        for (j = depth; j >= 1 && stack[j] != m; j--) path = stack[j] " -> " path
        path = m " -> " path
        print "cycle: " path > "/dev/stderr"
        found = 1
      } else if (colour[m] == 0) {
        visit(m)
      }
    }
    colour[n] = 2; depth--
  }
  END {
    for (n in nodes) if (colour[n] == 0) visit(n)
    if (found) exit 1
    print "no cycle between folders"
  }'
