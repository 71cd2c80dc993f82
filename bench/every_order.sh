#!/usr/bin/env bash
# Whole runs with -r: every order at once by value (eight to ten numbers,
# and eleven with many orders), each order by value (eleven and twelve
# numbers with few distinct orders),
# and the exhaustive search where it is as fast (six and seven numbers) or
# where answers are so many that writing them costs as much as scanning
# for them (eight numbers with the answer 36).
# Wall time and peak memory of each program given (default: the release
# build), side by side, output to /dev/null. The last inputs take hours
# without the search of every order, so they run with the first program
# alone; --tens adds ten distinct numbers with large values, twelve
# numbers in pairs and eleven distinct small ones, minutes each.
#
#   bench/every_order.sh [--tens] [program ...]
set -euo pipefail
cd "$(dirname "$0")/.."
tens=0
if [ "${1:-}" = --tens ]; then tens=1; shift; fi
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/pelloran)
. bench/whole_runs.sh

options=(-r)
inputs=(
  "1 2 3 4 5 6 24"
  "1 2 3 4 5 6 7 28"
  "1 2 3 4 5 6 7 8 2027"
  "37 82 15 64 23 91 48 7 1000"
  "2 2 2 2 2 2 2 2 2 2 3 1027"
  "1 1 1 1 1 1 1 1 1 1 5 123456"
  "1 1 1 1 1 1 1 1 1 1 1 5 123456"
  "1 1 1 1 1 1 1 1 1 1 5 16"
  "1 1 2 2 3 3 4 5 36"
  "1 2 3 4 5 6 7 8 36"
  "1 1 1 1 1 1 1 1 2 3 4 100"
)
time_runs 34

programs=("${programs[0]}")
inputs=(
  "1 2 3 4 5 6 7 8 9 123456789"
  "1 2 3 4 5 6 7 8 9 10 123456789"
  "1 2 3 4 5 6 7 8 9 2027"
  "1 1 2 2 3 3 4 4 5 5 6 123456789"
  "1 1 2 2 3 3 4 4 5 5 6 86399"
)
time_runs 34

if [ "$tens" = 1 ]; then
  inputs=(
    "37 82 15 64 23 91 48 7 56 29 123456789"
    "941786 776654 989152 485168 361341 205818 777380 722021 587318 655597 123456789"
    "1 1 2 2 3 3 4 4 5 5 6 6 123456789"
    "$(seq -s ' ' 1 11) 123456789"
  )
  time_runs 88
fi
