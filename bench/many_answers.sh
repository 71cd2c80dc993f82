#!/usr/bin/env bash
# Whole runs with answers by the million, searched by value in windows:
# wall time, peak memory, answer lines and the time to the first answer
# line of each program given (default: the release build), output to a
# pipe. The first three inputs run side by side; the others take hours
# without the windows, so they run with the first program alone.
#
#   bench/many_answers.sh [program ...]
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/pelloran)
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fourteen="941786 -776654 -989152 485168 361341 4 205818 777380 -722021 8 587318 -655597 639072 1 723507182702278144"

# run PROGRAM OPTIONS LINE: prints seconds, MiB, answer lines, seconds to
# the first answer line.
run() {
  local program=$1 options=$2 line=$3
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%e %M' -o "$scratch/time" sh -c "echo '$line' | '$program' $options" | {
    first=-
    while IFS= read -r text; do
      case $text in *=*) first=$EPOCHREALTIME; break ;; esac
    done
    rest=$(grep -c = || true)
    if [ "$first" != - ]; then rest=$((rest + 1)); fi
    echo "$first $rest" >"$scratch/lines"
  }
  read -r seconds kilobytes <"$scratch/time"
  read -r first lines <"$scratch/lines"
  local to_first=0
  [ "$first" = - ] || to_first=$(echo "$first - $start" | bc -l)
  printf ' | %8.2f s %7.1f MiB %10d lines, first after %6.2f s' \
    "$seconds" "$(echo "$kilobytes / 1024" | bc -l)" "$lines" "$to_first"
}

table() {
  local options=$1 line=$2
  shift 2
  printf '%-32s' "$options ${line:0:24}"
  for p in "$@"; do run "$p" "$options" "$line"; done
  printf '\n'
}

printf '%-32s' input
for p in "${programs[@]}"; do printf ' | %-62s' "$p"; done
printf '\n'
table "" "$(seq -s ' ' 1 12) 100" "${programs[@]}"
table "-r" "$(seq -s ' ' 1 9) 2027" "${programs[@]}"
table "200000" "$(seq -s ' ' 1 14) 100" "${programs[@]}"
table "-c" "$fourteen" "${programs[0]}"
table "-c 5000" "$fourteen" "${programs[0]}"
table "" "$(seq -s ' ' 1 13) 100" "${programs[0]}"
table "1000000" "$(seq -s ' ' 1 16) 100" "${programs[0]}"
