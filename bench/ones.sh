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
. bench/whole_runs.sh

inputs=()
for count in 8 9 10; do inputs+=("$(printf '1 %.0s' $(seq "$count"))1"); done
time_runs 24
