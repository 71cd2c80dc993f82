#!/usr/bin/env bash
# The Windows program under Wine beside the Linux program: whole runs,
# standard output to /dev/null, the median wall time of each over a few
# runs and their ratio. The first row is the help screen, the cost of
# starting a process under Wine.
#
#   bench/windows.sh [linux program] [windows program] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build/release/pelloran}
windows=${2:-build/windows/pelloran.exe}
runs=${3:-5}
WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wine}
source tests/platform/wine.sh

inputs=(
  "/?|1 2 3 6"
  "|$(seq -s ' ' 1 11) 100"
  "|$(seq -s ' ' 1 12) 100"
  "|$(seq -s ' ' 1 14) 123456789"
  "-r|1 2 3 4 5 6 7 8 2027"
)

# median_seconds OPTIONS LINE PROGRAM...: the median wall time of the runs.
median_seconds() {
  local options=$1 line=$2
  shift 2
  for _ in $(seq "$runs"); do
    local start=$EPOCHREALTIME
    printf '%s\n\n' "$line" | "$@" $options >/dev/null 2>&1
    echo "$EPOCHREALTIME - $start" | bc -l
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

start_wine "$windows"
printf '%-44s | %9s | %9s | %s\n' input linux wine ratio
for entry in "${inputs[@]}"; do
  options=${entry%%|*} line=${entry#*|}
  on_linux=$(median_seconds "$options" "$line" "$linux")
  on_wine=$(median_seconds "$options" "$line" "$wine" "$windows")
  printf '%-44s | %7.2f s | %7.2f s | %.2f\n' "$options $line" "$on_linux" "$on_wine" \
    "$(echo "$on_wine / $on_linux" | bc -l)"
done
stop_wine
