#!/usr/bin/env bash
# Checks the includes of src/ against its floors:
#   tests/support/check_layering.sh SRC_DIR FOLDER...
# FOLDER... are src/'s folders from the lowest floor up. A file may include
# its own folder and the folders below it, never one above; no include
# makes a cycle; and only platform/ includes a system header (the C++
# standard headers, <vector> or <cstdio>, have neither ".h" nor a slash).
set -uo pipefail
src=$1
shift
declare -A floor
for ((i = 1; i <= $#; ++i)); do floor[${!i}]=$i; done

faults=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for folder in "$@"; do
  for file in "$src/$folder"/*; do
    name=$folder/$(basename "$file")
    while read -r included; do
      [ -n "$included" ] || continue
      target=${included%%/*}
      if [ -z "${floor[$target]:-}" ]; then
        echo "$name includes \"$included\", in no folder of the floors"
        faults=$((faults + 1))
      elif ((floor[$target] > floor[$folder])); then
        echo "$name includes \"$included\", a floor above its own"
        faults=$((faults + 1))
      fi
      echo "$name $included" >>"$edges"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    if [ "$folder" != platform ]; then
      while read -r header; do
        echo "$name includes the system header <$header>; only platform/ may"
        faults=$((faults + 1))
      done < <(sed -n 's/^#include <\([^>]*[./][^>]*\)>.*/\1/p' "$file")
    fi
  done
done
# A header pair counts as a cycle too: tsort says so of any loop.
if ! tsort "$edges" >/dev/null 2>"$edges.loop"; then
  echo "includes that make a cycle:"
  cat "$edges.loop"
  faults=$((faults + 1))
fi
rm -f "$edges.loop"
((faults == 0)) && echo "every include points down or within its floor; no cycle"
((faults == 0))
