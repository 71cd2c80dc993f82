#!/usr/bin/env bash
# Whole runs of eleven to sixteen numbers, searched by value: wall time and
# peak memory of each program given (default: the release build), side by
# side, output to /dev/null.
#
#   bench/long_runs.sh [--long] [program ...]    --long adds 15 and 16 numbers
set -euo pipefail
cd "$(dirname "$0")/.."
long=0
if [ "${1:-}" = --long ]; then long=1; shift; fi
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/pelloran)
. bench/whole_runs.sh

inputs=(
  "$(seq -s ' ' 1 11) 100"
  "$(seq -s ' ' 1 12) 123456789"
  "37 82 15 64 23 91 48 7 56 29 73 11 1000"
  "$(seq -s ' ' 1 12) 100"
  "$(seq -s ' ' 1 13) 123456789"
  "$(seq -s ' ' 1 14) 123456789"
)
if [ "$long" = 1 ]; then
  inputs+=("$(seq -s ' ' 1 15) 123456789" "$(seq -s ' ' 1 16) 123456789")
fi

time_runs 44
