#!/usr/bin/env bash
# Twelve numbers under limits of the address space (ulimit -v) with 1, 2, 4
# and 8 threads: how each run ends (complete, or "Not enough memory."), its
# lines and its wall time.
#
#   bench/memory_limit.sh [program]      default: the release build
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/pelloran}
input="37 82 15 64 23 91 48 7 56 29 73 11 1000"

printf '%-10s %-8s %-20s %8s %9s\n' KiB threads ended lines seconds
for kib in 80000 100000 125000 150000 200000; do
  for threads in 1 2 4 8; do
    start=$(date +%s.%N)
    out=$( (ulimit -v "$kib"; echo "$input" | PELLORAN_THREADS=$threads timeout 120 "$program") || true)
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    ended=complete
    if grep -q "Not enough memory." <<<"$out"; then ended="not enough memory"; fi
    if ! grep -q "Calculation complete\|Not enough memory." <<<"$out"; then ended="stopped at 120 s"; fi
    printf '%-10s %-8s %-20s %8s %9.2f\n' "$kib" "$threads" "$ended" "$(grep -c '=1000$' <<<"$out" || true)" "$seconds"
  done
done
