#!/usr/bin/env bash
# Eight, nine and ten 1s with the answer 1: millions of lines, most of them
# texts that several groupings write alike. Prints the wall time and peak
# memory of whole runs of each program given (default: the release build),
# side by side, output to /dev/null.
#
#   bench/ones.sh [program ...]
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/pelloran)
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)"; exit 1; }

printf '%-8s' ones
for p in "${programs[@]}"; do printf ' | %-28s' "$p"; done
printf '\n'
for count in 8 9 10; do
  line="$(printf '1 %.0s' $(seq "$count"))1"
  printf '%-8s' "$count"
  for p in "${programs[@]}"; do
    figures=$( { /usr/bin/time -f '%e %M' sh -c "echo '$line' | '$p' >/dev/null"; } 2>&1 | tail -1)
    read -r seconds kilobytes <<<"$figures"
    printf ' | %9.2f s %9.1f MiB      ' "$seconds" "$(echo "$kilobytes / 1024" | bc -l)"
  done
  printf '\n'
done
