#!/usr/bin/env bash
# Whole runs with -r of eleven and twelve numbers with few distinct orders:
# each order by value where answers are scarce, and the exhaustive search
# taking over where they abound. Wall time and peak memory of each program
# given (default: the release build), side by side, output to /dev/null.
#
#   bench/every_order.sh [program ...]
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/pelloran)
. bench/whole_runs.sh

options=(-r)
inputs=(
  "2 2 2 2 2 2 2 2 2 2 3 1027"
  "1 1 1 1 1 1 1 1 1 1 5 123456"
  "1 1 1 1 1 1 1 1 1 1 1 5 123456"
  "1 1 1 1 1 1 1 1 1 1 5 16"
)
time_runs 34
